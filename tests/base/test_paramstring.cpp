/*
 * Tests the '#'-separated parameter strings: splitting them into fields, reading fields as numbers
 * whatever the C numeric locale, and writing numbers and fields back so that they parse again. As
 * the cases show, text before the first '#' is dropped and each '#' opens a field, even an empty
 * one, so the field count equals the number of '#' characters.
 */
#include "base/paramstring.h"

#include <clocale>
#include <gtest/gtest.h>

namespace varuno {
namespace {

struct FieldCase {
  const char* text;
  std::vector<std::string> fields;
};

TEST(ParamString, SplitsFieldsAtEveryHash) {
  const FieldCase cases[] = {
      {"", {}},    {"no hash at all", {}},  {"#1#14#0.1", {"1", "14", "0.1"}},      {"ignored#5", {"5"}},
      {"#", {""}}, {"##3#", {"", "3", ""}}, {"#2024-01-05#x", {"2024-01-05", "x"}},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParamFields(c.text), c.fields);
    EXPECT_EQ(ParamFieldCount(c.text), c.fields.size());
    for (std::size_t i = 0; i < c.fields.size(); ++i) EXPECT_EQ(ParamField(c.text, i), c.fields[i]);
    // An index just past the last field gives an empty string instead of throwing.
    EXPECT_EQ(ParamField(c.text, c.fields.size()), "");
  }
}

TEST(ParamString, ConvertsNumbersWithDotWhateverTheLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied because the pointer setlocale returns may be overwritten by the next call.
  std::string saved = old ? old : "C";
  // If this locale is not installed, the call fails and the checks below run in the current
  // locale.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // comma locale, if installed
  EXPECT_DOUBLE_EQ(ParamToDouble("0.1"), 0.1);
  EXPECT_DOUBLE_EQ(ParamToDouble(" -2.5 "), -2.5);
  EXPECT_DOUBLE_EQ(ParamToDouble("+3"), 3.0);
  EXPECT_EQ(FormatParamNumber(0.1), "0.1");
  // Restored before the remaining checks, so that later tests see the old locale.
  std::setlocale(LC_NUMERIC, saved.c_str());

  EXPECT_EQ(ParamInts("#1#160#300"), (std::vector<int>{1, 160, 300}));
  EXPECT_EQ(ParamDoubles("#1#14#0.1"), (std::vector<double>{1, 14, 0.1}));
}

TEST(ParamString, RejectsFieldsThatAreNotNumbers) {
  // "1,5" fails even under a comma locale, and "12x" fails because the whole field must be a
  // number.
  for (const char* bad : {"", "abc", "1,5", "12x", "1.5.2", "--1"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParamToDouble(bad), ParamConvertError);
  }
  EXPECT_THROW(ParamToInt("1.5"), ParamConvertError);
  // A value too large for int throws instead of wrapping.
  EXPECT_THROW(ParamToInt("99999999999"), ParamConvertError);
  EXPECT_THROW(ParamInts("#1#x#3"), ParamConvertError);
}

TEST(ParamString, WritesPlainDecimalsThatReadBack) {
  EXPECT_EQ(FormatParamNumber(1), "1");
  EXPECT_EQ(FormatParamNumber(-0.0), "0");
  // Large values are written in plain digits, with no exponent.
  EXPECT_EQ(FormatParamNumber(1e20), "100000000000000000000");
  EXPECT_EQ(FormatParamNumber(0.000001), "0.000001");
  EXPECT_EQ(MakeParamString(std::vector<int>{1, 0, 40}), "#1#0#40");
  EXPECT_EQ(MakeParamString(std::vector<std::string>{"a", "", "b"}), "#a##b");

  const std::vector<double> values{1, 14, 0.1, -7.25, 1.0 / 3.0};
  // The exact equality for 1/3 needs FormatParamNumber to write enough digits to round-trip.
  EXPECT_EQ(ParamDoubles(MakeParamString(values)), values);

  std::string s = "#x";
  AppendParamField(s, 2.5);
  AppendParamField(s, std::string_view("y"));
  EXPECT_EQ(s, "#x#2.5#y");
}

}  // namespace
}  // namespace varuno
