/*
 * Splits and builds "#" parameter strings and converts their fields with from_chars and to_chars,
 * which ignore the C locale. Reading goes from the text through ParamFields to ParamToDouble or
 * ParamToInt; writing goes through AppendParamField, which every MakeParamString overload uses,
 * with doubles formatted by FormatParamNumber.
 */
#include "base/paramstring.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace varuno {

ParamConvertError::ParamConvertError(const std::string& text)
    : std::invalid_argument("'" + text + "' is not a valid number") {}

std::vector<std::string> ParamFields(std::string_view text) {
  std::vector<std::string> fields;
  std::size_t pos = text.find('#');
  // "x#1##2" gives "1", "" and "2": the "x" before the first '#' is skipped, and two '#' in a row
  // make an empty field.
  while (pos != std::string_view::npos) {
    const std::size_t next = text.find('#', pos + 1);
    const std::size_t end = next == std::string_view::npos ? text.size() : next;
    fields.emplace_back(text.substr(pos + 1, end - pos - 1));
    pos = next;
  }
  return fields;
}

// Counts every '#', matching ParamFields, which starts one field at each '#'.
std::size_t ParamFieldCount(std::string_view text) {
  std::size_t n = 0;
  for (char c : text)
    if (c == '#') ++n;
  return n;
}

// Walks the fields without building a vector; an index past the last field and an empty field both
// give an empty text.
std::string ParamField(std::string_view text, std::size_t index) {
  std::size_t pos = text.find('#');
  for (std::size_t i = 0; pos != std::string_view::npos; ++i) {
    const std::size_t next = text.find('#', pos + 1);
    if (i == index) {
      const std::size_t end = next == std::string_view::npos ? text.size() : next;
      return std::string(text.substr(pos + 1, end - pos - 1));
    }
    pos = next;
  }
  return {};
}

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

double ParamToDouble(std::string_view field) {
  std::string_view s = Trim(field);
  // from_chars does not take a leading '+', so one is removed here first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double value = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // A blank field, trailing text ("1.5x"), a value out of range, and "inf" or "nan", which
  // from_chars parses but isfinite refuses, all throw.
  if (s.empty() || ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(value))
    throw ParamConvertError(std::string(field));
  return value;
}

int ParamToInt(std::string_view field) {
  std::string_view s = Trim(field);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int value = 0;
  // In "1.5" parsing stops at the '.', so the end check makes a decimal throw; an int overflow
  // sets ec.
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || ptr != s.data() + s.size())
    throw ParamConvertError(std::string(field));
  return value;
}

std::vector<double> ParamDoubles(std::string_view text) {
  std::vector<double> out;
  // The first bad field throws and the partly filled vector is discarded.
  for (const std::string& f : ParamFields(text)) out.push_back(ParamToDouble(f));
  return out;
}

std::vector<int> ParamInts(std::string_view text) {
  std::vector<int> out;
  for (const std::string& f : ParamFields(text)) out.push_back(ParamToInt(f));
  return out;
}

std::string FormatParamNumber(double value) {
  // Without this, -0 would be written as "-0".
  if (value == 0) return "0";  // also folds -0
  char buf[400];
  // Fixed format without a precision gives the shortest digits that read back to the same value;
  // the largest doubles need over 300 digits, hence the buffer size.
  const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return std::string(buf, ptr);
}

std::string MakeParamString(const std::vector<std::string>& fields) {
  std::string out;
  for (const std::string& f : fields) AppendParamField(out, f);
  return out;
}

std::string MakeParamString(const std::vector<double>& values) {
  std::string out;
  for (double v : values) AppendParamField(out, v);
  return out;
}

std::string MakeParamString(const std::vector<int>& values) {
  std::string out;
  for (int v : values) AppendParamField(out, std::to_string(v));
  return out;
}

void AppendParamField(std::string& text, std::string_view field) {
  text += '#';
  text += field;
}

void AppendParamField(std::string& text, double value) {
  // Numbers go through the text overload so that they are written with the same '#' rule as text
  // fields.
  AppendParamField(text, std::string_view(FormatParamNumber(value)));
}

}  // namespace varuno
