// GBK conversion and byte-limit cuts.
#include <gtest/gtest.h>

#include "base/gbk.h"

namespace varuno {
namespace {

TEST(Gbk, RoundTripsChineseAndAscii) {
  for (const char* text : {"", "abc", "工程名称", "混合 mixed 文本 123", "（全角）：；"}) {
    EXPECT_EQ(FromGbk(ToGbk(text)), text);
  }
  EXPECT_EQ(ToGbk("工"), "\xB9\xA4");
  EXPECT_EQ(GbkLength("工程a"), 5u);
}

TEST(Gbk, UnmappableAndInvalidInputIsReplacedNotDropped) {
  EXPECT_EQ(ToGbk("a😀b"), "a?b");
  EXPECT_EQ(FromGbk("a\xFF"), "a\xEF\xBF\xBD");
  EXPECT_EQ(FromGbk("\xB9"), "\xEF\xBF\xBD") << "a lone lead byte at the end";
}

TEST(Gbk, CutsNeverSplitATwoByteCharacter) {
  const struct {
    const char* text;
    std::size_t limit;
    const char* expected;
  } cases[] = {
      {"工程", 4, "工程"}, {"工程", 3, "工"},     {"工程", 1, ""}, {"a工程", 4, "a工"},
      {"ab工", 3, "ab"},   {"abcdef", 4, "abcd"}, {"", 5, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.limit));
    EXPECT_EQ(CutToGbkBytes(c.text, c.limit), c.expected);
    EXPECT_EQ(CutGbkBytes(ToGbk(c.text), c.limit), ToGbk(c.expected));
  }
}

}  // namespace
}  // namespace varuno
