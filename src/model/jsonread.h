#pragma once
// A strict JSON reader (RFC 8259) that hands out a document's values one at
// a time, so a caller reads them straight into its own records without a
// document tree. Every value is checked as it is read (strings with their
// escapes, surrogate pairs and UTF-8; numbers; literals), and the limits are
// held as the values come: nesting depth, entries of one list or object and
// values in all. A document breaching a limit is refused at the breach, so
// the memory a caller spends on it stays within what the limits allow.
//
// It reads what nlohmann's parser reads and refuses what it refuses: a byte
// order mark may open the text, a NUL byte outside strings ends it, numbers
// are whole (unsigned when written without a minus sign, signed with one)
// while they fit 64 bits and doubles otherwise, and a number too large for
// a double is refused.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varuno {

// The text is not JSON; `offset` is the byte where the reader stopped.
struct JsonSyntaxError {
  std::size_t offset;
};
// A limit was breached; what() says which, naming where in the document.
struct JsonLimitError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct JsonLimits {
  std::size_t depth;    // containers nested in one another
  std::size_t entries;  // values in one list or object
  std::size_t values;   // values in the whole document, containers included
};

enum class JsonType { Object, Array, String, Number, True, False, Null };

// A number as written: a whole number that fits 64 bits keeps its kind
// (Unsigned when written without a minus sign), anything else is a double.
struct JsonNumber {
  enum Kind { Unsigned, Integer, Float } kind = Unsigned;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double f = 0;
};

class JsonCursor {
 public:
  JsonCursor(std::string_view text, JsonLimits limits);

  // The type of the value that starts next (after white space). Throws
  // JsonSyntaxError when no value starts there.
  JsonType Peek();

  // Enters the object that starts next; then NextKey until it gives false.
  void OpenObject();
  // Moves to the next member of the open object and gives its key (valid
  // until the next string is read); false, leaving the object, at its end.
  bool NextKey(std::string_view& key);
  // Enters the list that starts next; then NextEntry until it gives false.
  void OpenArray();
  // True when another entry of the open list follows (read it next); false,
  // leaving the list, at its end.
  bool NextEntry();

  // The scalar values. Each throws JsonSyntaxError when the value next is
  // not of its kind. The view is valid until the next string is read.
  std::string_view ReadString();
  JsonNumber ReadNumber();
  bool ReadBool();
  void ReadNull();

  // Reads (checks and counts) the value that starts next, whatever it is.
  void Skip();
  // After the document's value: only white space may follow (or a NUL byte,
  // which ends the text).
  void Finish();

  std::size_t Offset() const { return static_cast<std::size_t>(p_ - begin_); }

 private:
  struct Level {
    std::size_t entries = 0;
    std::string key;  // of the member that holds this level (top levels only), for messages
    bool first = true;
  };
  [[noreturn]] void Fail() const;
  void SkipSpace();
  std::string_view LexString();
  void LexUtf8();
  unsigned LexHex4();
  JsonNumber LexNumber();
  void LexLiteral(std::string_view word);
  void Count();
  void Open();
  void Close();
  bool NextMember(char close);
  std::string Where() const;

  const char* begin_;
  const char* p_;
  const char* end_;
  JsonLimits limits_;
  std::vector<Level> levels_;
  std::size_t depth_ = 0;
  std::size_t values_ = 0;
  std::string lastKey_;  // the key read last at the top levels, until its value comes
  std::string scratch_;  // a string with escapes, unescaped
};

}  // namespace varuno
