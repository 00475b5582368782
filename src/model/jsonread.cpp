/*
 * A pull reader: the caller asks Peek for the next value's type, enters containers with
 * OpenObject/NextKey or OpenArray/NextEntry, reads scalars with the Read calls and ends with
 * Finish. Bad text throws JsonSyntaxError at the current offset, and a breached limit throws
 * JsonLimitError. The levels_ stack keeps each open container's entry count, whether a comma is
 * due and, at the top levels, the key it sits under; lastKey_ carries a key from NextKey to the
 * container opened as its value, and every scalar read clears it.
 */
#include "model/jsonread.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

#include "base/utf8.h"

namespace varuno {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// strtod in the C locale, whatever the program's locale says.
double StrtodC(const std::string& text) {
  // Created on the first call and kept for the rest of the program.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return strtod_l(text.c_str(), nullptr, c);
}

}  // namespace

JsonCursor::JsonCursor(std::string_view text, JsonLimits limits)
    : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), limits_(limits) {
  // A byte order mark may open the text; a first byte 0xEF that does not
  // start one is not JSON.
  if (p_ < end_ && static_cast<unsigned char>(*p_) == 0xEF) {
    // The three bytes EF BB BF are skipped; anything else starting with EF fails at offset 0.
    if (end_ - p_ >= 3 && static_cast<unsigned char>(p_[1]) == 0xBB &&
        static_cast<unsigned char>(p_[2]) == 0xBF)
      p_ += 3;
    else
      Fail();
  }
}

void JsonCursor::Fail() const { throw JsonSyntaxError{Offset()}; }

void JsonCursor::SkipSpace() {
  while (p_ < end_ && IsSpace(*p_)) ++p_;
}

JsonType JsonCursor::Peek() {
  SkipSpace();
  if (p_ == end_) Fail();
  switch (*p_) {
    case '{':
      return JsonType::Object;
    case '[':
      return JsonType::Array;
    case '"':
      return JsonType::String;
    case 't':
      return JsonType::True;
    case 'f':
      return JsonType::False;
    case 'n':
      return JsonType::Null;
    default:
      // Only the first byte is looked at; the rest of a literal or number is checked when it is
      // read.
      if (*p_ == '-' || IsDigit(*p_)) return JsonType::Number;
      Fail();
  }
}

std::string JsonCursor::Where() const {
  std::string path;
  for (std::size_t d = 0; d < depth_; ++d) {
    const std::string& key = levels_[d].key;
    // Levels without a key (list entries, values below the top levels) are skipped, so inside the
    // list of {"plan":{"works":[…]}} this gives plan.works.
    if (key.empty()) continue;
    if (!path.empty()) path += '.';
    path += key;
  }
  return path.empty() ? std::string("the document") : path;
}

void JsonCursor::Count() {
  if (++values_ > limits_.values)
    throw JsonLimitError("the document holds more than " + std::to_string(limits_.values) + " values");
  // Count runs before Open deepens the stack, so a container counts toward the entries of the
  // level holding it.
  if (depth_ > 0 && ++levels_[depth_ - 1].entries > limits_.entries)
    throw JsonLimitError(Where() + " has more than " + std::to_string(limits_.entries) + " entries");
}

void JsonCursor::Open() {
  Count();
  if (depth_ >= limits_.depth)
    throw JsonLimitError("the document is nested more than " + std::to_string(limits_.depth) +
                         " levels deep");
  // Level objects are kept after Close and reused, so their key strings keep their storage.
  if (levels_.size() <= depth_) levels_.emplace_back();
  Level& level = levels_[depth_++];
  level.entries = 0;
  level.first = true;
  // The swap hands the pending key to the new level; the level's previous key goes to lastKey_,
  // which is then cleared.
  level.key.swap(lastKey_);
  lastKey_.clear();
}

void JsonCursor::Close() { --depth_; }

void JsonCursor::OpenObject() {
  if (Peek() != JsonType::Object) Fail();
  ++p_;
  Open();
}

void JsonCursor::OpenArray() {
  if (Peek() != JsonType::Array) Fail();
  ++p_;
  Open();
}

// Steps to the next member of the open object or list: false (and the level
// left) at `close`, else past the comma that must part it from the one
// before, onto the member's first character.
bool JsonCursor::NextMember(char close) {
  Level& level = levels_[depth_ - 1];
  SkipSpace();
  if (p_ == end_) Fail();
  if (*p_ == close) {
    ++p_;
    Close();
    return false;
  }
  // A comma is required before every member but the first; a comma before the first member or
  // before the close is left for the value read to reject, as in [,1] or [1,].
  if (!level.first) {
    if (*p_ != ',') Fail();
    ++p_;
    SkipSpace();
    if (p_ == end_) Fail();
  }
  level.first = false;
  return true;
}

bool JsonCursor::NextKey(std::string_view& key) {
  if (!NextMember('}')) return false;
  if (*p_ != '"') Fail();
  key = LexString();
  SkipSpace();
  if (p_ == end_ || *p_ != ':') Fail();
  ++p_;
  // Only the keys of the top two levels name a level in messages.
  if (depth_ <= 2) lastKey_.assign(key);
  return true;
}

bool JsonCursor::NextEntry() { return NextMember(']'); }

// One UTF-8 sequence of two to four bytes, as RFC 3629 allows it (no
// overlong forms, no surrogates, nothing past U+10FFFF).
void JsonCursor::LexUtf8() {
  const auto byte = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
  const unsigned char c = byte(0);
  int more = 0;
  // lo and hi bound the second byte: E0 needs A0 or more and F0 needs 90 or more to refuse
  // overlong forms, ED stops at 9F to refuse surrogates, and F4 stops at 8F to stay within
  // U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    more = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    more = 2;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    more = 3;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    Fail();
  }
  // The lead byte and all its continuations must lie in the text; a three-byte lead with only one
  // byte after it fails at the end.
  if (end_ - p_ <= more) {
    p_ = end_;
    Fail();
  }
  ++p_;
  if (byte(0) < lo || byte(0) > hi) Fail();
  ++p_;
  for (int i = 1; i < more; ++i, ++p_)
    if (byte(0) < 0x80 || byte(0) > 0xBF) Fail();
}

unsigned JsonCursor::LexHex4() {
  unsigned value = 0;
  for (int i = 0; i < 4; ++i, ++p_) {
    if (p_ == end_) Fail();
    const char c = *p_;
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else
      Fail();
    value = value * 16 + digit;
  }
  return value;
}

// A string from its opening quote to past its closing one. Without escapes
// the text is a view into the document; with them it is unescaped into
// scratch_.
std::string_view JsonCursor::LexString() {
  ++p_;
  const char* start = p_;
  while (true) {
    if (p_ == end_) Fail();
    const unsigned char c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      // No escape was met, so the view points into the document text itself.
      std::string_view text(start, static_cast<std::size_t>(p_ - start));
      ++p_;
      return text;
    }
    if (c == '\\') break;
    if (c < 0x20) Fail();
    if (c < 0x80)
      ++p_;
    else
      LexUtf8();
  }
  // The escape-free prefix is copied, then the rest is unescaped from the backslash on.
  scratch_.assign(start, p_);
  while (true) {
    if (p_ == end_) Fail();
    const unsigned char c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      ++p_;
      return scratch_;
    }
    if (c < 0x20) Fail();
    if (c >= 0x80) {
      const char* from = p_;
      LexUtf8();
      scratch_.append(from, p_);
      continue;
    }
    if (c != '\\') {
      scratch_ += static_cast<char>(c);
      ++p_;
      continue;
    }
    ++p_;
    if (p_ == end_) Fail();
    const char e = *p_++;
    switch (e) {
      case '"':
      case '\\':
      case '/':
        scratch_ += e;
        break;
      case 'b':
        scratch_ += '\b';
        break;
      case 'f':
        scratch_ += '\f';
        break;
      case 'n':
        scratch_ += '\n';
        break;
      case 'r':
        scratch_ += '\r';
        break;
      case 't':
        scratch_ += '\t';
        break;
      case 'u': {
        unsigned cp = LexHex4();
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          // A high surrogate must be followed by an escaped low one.
          if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') Fail();
          p_ += 2;
          const unsigned low = LexHex4();
          if (low < 0xDC00 || low > 0xDFFF) Fail();
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
          // A low surrogate without a high one before it is refused.
          Fail();
        }
        AppendUtf8(scratch_, cp);
        break;
      }
      default:
        // Steps back so the offset names the bad escape letter.
        --p_;
        Fail();
    }
  }
}

JsonNumber JsonCursor::LexNumber() {
  const char* start = p_;
  const bool negative = *p_ == '-';
  if (negative) ++p_;
  if (p_ == end_) Fail();
  // A leading zero is the whole integer part by itself, so in 01 the reader stops after the 0 and
  // the 1 then fails whatever read comes next.
  if (*p_ == '0') {
    ++p_;
  } else if (IsDigit(*p_)) {
    while (p_ < end_ && IsDigit(*p_)) ++p_;
  } else {
    Fail();
  }
  const char* digitsEnd = p_;
  bool decimal = false;
  if (p_ < end_ && *p_ == '.') {
    decimal = true;
    ++p_;
    if (p_ == end_ || !IsDigit(*p_)) Fail();
    while (p_ < end_ && IsDigit(*p_)) ++p_;
  }
  if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
    decimal = true;
    ++p_;
    if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    if (p_ == end_ || !IsDigit(*p_)) Fail();
    while (p_ < end_ && IsDigit(*p_)) ++p_;
  }
  JsonNumber n;
  if (!decimal) {
    // Whole numbers that fit 64 bits stay whole; larger ones become doubles.
    std::uint64_t magnitude = 0;
    bool fits = true;
    for (const char* d = start + (negative ? 1 : 0); d < digitsEnd; ++d) {
      const unsigned digit = static_cast<unsigned>(*d - '0');
      // magnitude * 10 + digit exceeds the maximum exactly when magnitude exceeds (max - digit) /
      // 10, so this test finds the overflow before it happens.
      if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
        fits = false;
        break;
      }
      magnitude = magnitude * 10 + digit;
    }
    if (fits && !negative) {
      n.kind = JsonNumber::Unsigned;
      n.u = magnitude;
      return n;
    }
    constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63;
    // A magnitude of 2^63 is the most negative int64 and cannot be negated as one, so it is
    // assigned directly; -9223372036854775809, one more, becomes a double.
    if (fits && magnitude <= kMinMagnitude) {
      n.kind = JsonNumber::Integer;
      n.i = magnitude == kMinMagnitude ? std::numeric_limits<std::int64_t>::min()
                                       : -static_cast<std::int64_t>(magnitude);
      return n;
    }
  }
  n.kind = JsonNumber::Float;
  const auto result = std::from_chars(start, p_, n.f);
  // strtod in the C locale is the fallback when from_chars does not take the whole text.
  if (result.ec != std::errc() || result.ptr != p_) n.f = StrtodC(std::string(start, p_));
  // A number beyond the doubles is refused, not read as infinity.
  if (!std::isfinite(n.f)) {
    // Rewound so the error offset names the number's first byte, as for 1e400.
    p_ = start;
    Fail();
  }
  return n;
}

void JsonCursor::LexLiteral(std::string_view word) {
  for (char c : word) {
    if (p_ == end_ || *p_ != c) Fail();
    ++p_;
  }
}

std::string_view JsonCursor::ReadString() {
  if (Peek() != JsonType::String) Fail();
  std::string_view text = LexString();
  Count();
  // Clearing the key here keeps a key whose value was a scalar from naming a later container.
  lastKey_.clear();
  return text;
}

JsonNumber JsonCursor::ReadNumber() {
  if (Peek() != JsonType::Number) Fail();
  JsonNumber n = LexNumber();
  Count();
  lastKey_.clear();
  return n;
}

bool JsonCursor::ReadBool() {
  const JsonType type = Peek();
  if (type == JsonType::True)
    LexLiteral("true");
  else if (type == JsonType::False)
    LexLiteral("false");
  else
    Fail();
  Count();
  lastKey_.clear();
  return type == JsonType::True;
}

void JsonCursor::ReadNull() {
  if (Peek() != JsonType::Null) Fail();
  LexLiteral("null");
  Count();
  lastKey_.clear();
}

void JsonCursor::Skip() {
  switch (Peek()) {
    case JsonType::Object: {
      OpenObject();
      std::string_view key;
      while (NextKey(key)) Skip();
      break;
    }
    case JsonType::Array:
      OpenArray();
      while (NextEntry()) Skip();
      break;
    case JsonType::String:
      ReadString();
      break;
    case JsonType::Number:
      ReadNumber();
      break;
    case JsonType::True:
    case JsonType::False:
      ReadBool();
      break;
    case JsonType::Null:
      ReadNull();
      break;
  }
}

void JsonCursor::Finish() {
  SkipSpace();
  // A NUL byte ends the text, so nothing after it is read.
  if (p_ != end_ && *p_ != '\0') Fail();
}

}  // namespace varuno
