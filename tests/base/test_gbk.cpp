// GBK conversion and byte-limit cuts.
#include <gtest/gtest.h>

#include <random>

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

// Decoding character by character gives what iconv gives over the whole
// text, on texts of every kind of byte: valid and undefined two-byte codes,
// lead bytes before bytes that cannot follow them, lead bytes at the end,
// 0x80 and 0xFF, and ASCII between them.
TEST(Gbk, DecodesAsTheWholeTextConversion) {
  std::mt19937 rnd(2026);
  auto byte = [&]() -> char {
    switch (rnd() % 6) {
      case 0:
        return static_cast<char>(rnd() % 0x80);  // ASCII
      case 1:
        return static_cast<char>(0x80 + rnd() % 2 * 0x7F);  // 0x80 or 0xFF
      case 2:
        return static_cast<char>(0x40 + rnd() % 0x40);  // a trail byte that is also ASCII
      default:
        return static_cast<char>(0x81 + rnd() % 0x7E);  // a lead or trail byte
    }
  };
  for (int round = 0; round < 20000; ++round) {
    std::string text(rnd() % 12, '\0');
    for (char& c : text) c = byte();
    ASSERT_EQ(FromGbk(text), FromGbkWholeText(text)) << "round " << round;
  }
  // Every lead byte with every byte after it, and alone at the end.
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int next = 0; next <= 0xFF; ++next) {
      const std::string text{static_cast<char>(lead), static_cast<char>(next), 'a'};
      ASSERT_EQ(FromGbk(text), FromGbkWholeText(text)) << lead << " " << next;
    }
    const std::string alone{'a', static_cast<char>(lead)};
    ASSERT_EQ(FromGbk(alone), FromGbkWholeText(alone)) << lead;
  }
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
