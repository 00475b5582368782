// The resource database file.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "model/resfile.h"

namespace varuno {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Order is kept, lower-case codes and empty names included, and the written file ends with byte 4.
TEST(ResFile, RoundTripsRecordsInOrder) {
  TempDir dir;
  std::vector<TResRecord> records = {
      {"RG01", "普工", "工日"}, {"JX01", "塔式起重机", "台班"}, {"rg01", "", "m3"}};
  ASSERT_TRUE(WriteResFile(dir / "res.kys", records));
  std::vector<TResRecord> back;
  ASSERT_TRUE(ReadResFile(dir / "res.kys", back));
  EXPECT_EQ(back, records);
  EXPECT_EQ(ReadBytes(dir / "res.kys").back(), '\x04');
}

// An empty list still writes three empty fields and the end byte. Reading it back gives one record
// of empty strings, not an empty list.
TEST(ResFile, EmptyDatabaseIsOneRecordOfEmptyStrings) {
  TempDir dir;
  ASSERT_TRUE(WriteResFile(dir / "res.kys", {}));
  EXPECT_EQ(ReadBytes(dir / "res.kys"), std::string("\0\0\0\4", 4));
  std::vector<TResRecord> back;
  ASSERT_TRUE(ReadResFile(dir / "res.kys", back));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].ResCode, "");
}

// Each field is a length byte followed by its bytes, three fields to a record, with 0 between
// records and 4 ending the file. A code longer than 20 is cut to 20, yet all its bytes are
// skipped. A record cut short is dropped. An empty file reads as no records, while a missing file
// fails.
TEST(ResFile, ReadingCases) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<TResRecord> expected;
  };
  const std::string longCode = std::string(1, 25) + std::string(25, 'C');
  const Case cases[] = {
      {"last separator 0", std::string("\1A\1B\1C\0\1D\1E\1F\0", 14), {{"A", "B", "C"}, {"D", "E", "F"}}},
      {"no separator at the end", std::string("\1A\1B\1C", 6), {{"A", "B", "C"}}},
      {"stops after 4", std::string("\1A\1B\1C\4\1D\1E\1F\0", 14), {{"A", "B", "C"}}},
      {"code longer than 20 stays in step",
       longCode + std::string("\1N\1U\0\1X\1Y\1Z\4", 12),
       {{std::string(20, 'C'), "N", "U"}, {"X", "Y", "Z"}}},
      {"cut short inside a record", std::string("\1A\1B\1C\0\1D\5E", 11), {{"A", "B", "C"}}},
      {"empty file", std::string(), {}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(dir / "res.kys", c.bytes);
    std::vector<TResRecord> back;
    ASSERT_TRUE(ReadResFile(dir / "res.kys", back));
    EXPECT_EQ(back, c.expected);
  }
  std::vector<TResRecord> none;
  EXPECT_FALSE(ReadResFile(dir / "missing.kys", none));
}

}  // namespace
}  // namespace varuno
