// The segments of a work line read from its segment text agree with the
// plain reading (every inserted part checked against every segment, every
// shift applied to everything after it) on random texts, in order and not.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "base/paramstring.h"
#include "chartshapes/workline.h"

namespace varuno {
namespace {

std::vector<TWorkSegment> PlainSegments(const std::vector<std::array<int, 3>>& fields) {
  struct Span {
    int kind, start, end;
  };
  std::vector<Span> spans;
  for (const auto& f : fields) spans.push_back({f[0], f[1], f[1] + f[2]});
  const std::size_t count = spans.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (spans[i].kind != 2) continue;
    const int at = spans[i].start;
    const std::size_t n = spans.size();
    for (std::size_t j = 0; j < n; ++j) {
      if (spans[j].kind != 1 || spans[j].start > at || at > spans[j].end) continue;
      spans.push_back({1, at, spans[j].end});
      spans[j].end = at;
    }
  }
  std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (spans[i].kind != 2) continue;
    const int shift = spans[i].end - spans[i].start;
    for (std::size_t j = i + 1; j < spans.size(); ++j) {
      spans[j].start += shift;
      spans[j].end += shift;
    }
  }
  std::vector<TWorkSegment> out;
  for (const Span& s : spans) out.push_back({s.kind, s.start, s.end - s.start});
  return out;
}

TEST(WorkSegments, AgreeWithThePlainReading) {
  std::mt19937 rng(5);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::array<int, 3>> fields;
    const bool ordered = round % 2 == 0;
    int at = 0;
    // Now and then a long line: many inserted parts over long waves.
    const int n = round % 10 == 9 ? pick(50, 300) : pick(0, 12);
    for (int k = 0; k < n; ++k) {
      const int kind = pick(1, 3);
      int start = pick(0, 60);
      if (kind == 2 && ordered) start = at += pick(0, 8);  // equal starts too
      fields.push_back({kind, start, pick(kind == 1 ? -3 : 0, 40)});
    }
    std::string text;
    for (const auto& f : fields)
      text += "#" + std::to_string(f[0]) + "#" + std::to_string(f[1]) + "#" + std::to_string(f[2]);
    EXPECT_EQ(ParseWorkSegments(text), PlainSegments(fields)) << text;
  }
}

// Every way of writing a field reads as the general field reading does:
// the same number, or the same refusal.
TEST(WorkSegments, FieldsReadAsParamNumbers) {
  const char* fields[] = {"0",           "7",          "-3",          "007",        " 12",
                          "12 ",         "+5",         "-0",          "999999999",  "-999999999",
                          "1000000000",  "2147483647", "-2147483648", "2147483648", "-2147483649",
                          "99999999999", "",           "-",           "+",          "1.5",
                          "12a",         "a",          "1 2",         "--1",        "\t4"};
  for (const char* field : fields) {
    const std::string text = "#1#0#" + std::string(field);
    int expected = 0;
    bool valid = true;
    try {
      expected = ParamToInt(field);
    } catch (const ParamConvertError&) {
      valid = false;
    }
    if (valid) {
      EXPECT_EQ(ParseWorkSegments(text), (std::vector<TWorkSegment>{{1, 0, expected}}))
          << "[" << field << "]";
      // In the kind and start places too.
      EXPECT_EQ(ParseWorkSegments("#" + std::string(field) + "#" + field + "#4").front().Start, expected);
    } else {
      EXPECT_THROW(ParseWorkSegments(text), ParamConvertError) << "[" << field << "]";
    }
  }
}

TEST(WorkSegments, TextOutsideWholeTriplesIsNotRead) {
  // Before the first "#" and an incomplete last triple, even a bad one.
  EXPECT_EQ(ParseWorkSegments("x#1#0#5#2#zz"), (std::vector<TWorkSegment>{{1, 0, 5}}));
  EXPECT_EQ(ParseWorkSegments("#1#0#5#q"), (std::vector<TWorkSegment>{{1, 0, 5}}));
  EXPECT_EQ(ParseWorkSegments("#1#0#5#q#3"), (std::vector<TWorkSegment>{{1, 0, 5}}));
  // A bad field of a whole triple is refused wherever it stands in it.
  EXPECT_THROW(ParseWorkSegments("#1#0#5#2#x#3"), ParamConvertError);
  EXPECT_THROW(ParseWorkSegments("#x#0#5"), ParamConvertError);
  EXPECT_TRUE(ParseWorkSegments("").empty());
  EXPECT_TRUE(ParseWorkSegments("#1#2").empty());
}

}  // namespace
}  // namespace varuno
