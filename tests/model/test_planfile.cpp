// Reading and writing the plan file format in its four modes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/dates.h"
#include "base/gbk.h"
#include "base/prompter.h"
#include "fixtures.h"
#include "legacy_writer.h"
#include "model/planjson.h"

namespace varuno {
namespace {

using testing::FillSamplePlan;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Shared setup for every test here: each test gets a fresh temporary folder that also serves as
// the program folder, a pinned today so dates written into settings files are fixed, and a
// scripted prompter that records each message instead of showing it.
class PlanFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Files looked up in the program folder, such as the resource list read after loading, then
    // come from the same temporary folder the tests write to.
    SetProgramFolder(dir.path().string());
    // Pinned so that header dates filled from today, checked as "2026-12-12" below, do not depend
    // on the day the suite runs.
    PinToday(Date{2026, 12, 12});
  }
  // Unpins today so later suites see the real date again.
  void TearDown() override { PinToday(std::nullopt); }

  std::string Json(const TPlan& p) { return PlanToJson(p); }

  TempDir dir;
  // Every message the code under test shows lands in prompter->shown, so tests check its size to
  // tell silent loads from ones that showed a notice.
  std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
  // Declared after prompter, so it is built from the already-made prompter and keeps it installed
  // for the whole test.
  PrompterScope scope{prompter};
};

TEST_F(PlanFile, WrittenFileStartsWithKindTextAndFirstOffset) {
  TPlan plan;
  FillSamplePlan(plan);
  ASSERT_TRUE(plan.SaveToFile(dir / "a.spt", fmPlan)) << plan.LastError();
  std::string bytes = ReadBytes(dir / "a.spt");
  // Compared with the first 20 bytes of the file: the leading bytes hold the kind and version
  // text, and the final four are the first entry of the block offset table, stored little-endian.
  const unsigned char expected[] = {0x0F, 0x73, 0x70, 0x74, 0x30, 0x30, 0x2E, 0x30, 0x30, 0x30,
                                    0x30, 0x2E, 0x30, 0x30, 0x30, 0x35, 88,   0,    0,    0};
  // Checked first so that memcmp never reads past the end of a short file.
  ASSERT_GE(bytes.size(), sizeof expected);
  EXPECT_EQ(0, std::memcmp(bytes.data(), expected, sizeof expected));
}

TEST_F(PlanFile, PlanReadsBackFieldForField) {
  TPlan plan;
  FillSamplePlan(plan);
  ASSERT_TRUE(plan.SaveToFile(dir / "a.spt", fmPlan));
  TPlan loaded;
  ASSERT_TRUE(loaded.LoadFromFile(dir / "a.spt", fmPlan)) << loaded.LastError();
  // The JSON text compares the exported fields in one step; the password, settings and calendar
  // are also checked directly below.
  EXPECT_SAME_TEXT(Json(plan), Json(loaded));
  EXPECT_EQ(loaded.Header.Password, "secret");
  EXPECT_EQ(loaded.Settings, plan.Settings);
  EXPECT_EQ(loaded.Calendar, plan.Calendar);
  EXPECT_TRUE(prompter->shown.empty()) << "a current file opens without a message";
  // The version the reader recorded for plan mode; 5 matches the version text this writer puts in
  // its head.
  EXPECT_EQ(loaded.VersionRead(fmPlan).Version, 5);
  // The reader leaves the plan navigable.
  ASSERT_EQ(loaded.Works.size(), 3u);
  // The reader turns each work's start node into a pointer to the node object and fills each
  // node's list of incoming works, so the loaded plan can be walked at once.
  EXPECT_EQ(loaded.Works[1]->StartNodeRef, loaded.Nodes[1].get());
  EXPECT_EQ(loaded.Nodes[1]->InWorks.size(), 1u);
  // Saving again gives the same bytes.
  ASSERT_TRUE(loaded.SaveToFile(dir / "b.spt", fmPlan));
  // Byte equality shows that loading drops nothing the writer stores and that saving is
  // repeatable.
  EXPECT_EQ(ReadBytes(dir / "a.spt"), ReadBytes(dir / "b.spt"));
}

TEST_F(PlanFile, EmptyPlanHasEmptyLists) {
  TPlan plan;
  ASSERT_TRUE(plan.SaveToFile(dir / "e.spt", fmPlan));
  TPlan loaded;
  // The target is filled first, so the test shows that loading replaces the lists rather than
  // appending to them.
  FillSamplePlan(loaded);
  ASSERT_TRUE(loaded.LoadFromFile(dir / "e.spt", fmPlan));
  EXPECT_TRUE(loaded.Works.empty());
  EXPECT_TRUE(loaded.Nodes.empty());
  EXPECT_TRUE(loaded.Sections.empty());
}

TEST_F(PlanFile, DescriptionOfExactly2048BytesSurvives) {
  TPlan plan;
  // 2048 bytes ending in a different letter, so a read that drops or shifts the final byte fails
  // the comparison.
  plan.Header.Describe = std::string(2047, 'x') + "y";
  ASSERT_TRUE(plan.SaveToFile(dir / "d.spt", fmPlan));
  TPlan loaded;
  ASSERT_TRUE(loaded.LoadFromFile(dir / "d.spt", fmPlan));
  EXPECT_EQ(loaded.Header.Describe, plan.Header.Describe);
}

TEST_F(PlanFile, TextsAreCutToTheirLimitWithoutSplittingACharacter) {
  TPlan plan;
  Twork* w = plan.NewWork();
  // 41 two-byte characters: 82 GBK bytes, two more than a work name holds.
  std::string name;
  for (int i = 0; i < 41; ++i) name += "工";
  w->WorkName = name;
  w->Leader = "a" + std::string(30, 'b');  // 31 bytes into 20
  plan.Header.ProjLeader =
      "x工程师工程师工程师工程";  // 1 + 11*2 = 23 bytes into 20: the cut falls mid-character
  ASSERT_TRUE(plan.SaveToFile(dir / "c.spt", fmPlan));
  TPlan loaded;
  ASSERT_TRUE(loaded.LoadFromFile(dir / "c.spt", fmPlan));
  std::string expected;
  for (int i = 0; i < 40; ++i) expected += "工";
  // Only the last whole character is dropped: 40 characters, 80 bytes.
  EXPECT_EQ(loaded.Works[0]->WorkName, expected);
  EXPECT_EQ(loaded.Works[0]->Leader, "a" + std::string(19, 'b'));
  // Twenty bytes would end inside the tenth character, so that character is dropped entirely,
  // leaving 1 + 9*2 = 19 bytes.
  EXPECT_EQ(loaded.Header.ProjLeader, "x工程师工程师工程师");
}

TEST_F(PlanFile, DefaultsAndParameterFilesCarryOnlySettings) {
  TPlan plan;
  FillSamplePlan(plan);
  // Both settings-only modes are written and then read back as a plan, so anything beyond the
  // settings in the file would show up in the lists and header.
  for (FileMode mode : {fmDefaults, fmParams}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(plan.SaveToFile(dir / "s.ss", mode));
    TPlan loaded;
    ASSERT_TRUE(loaded.LoadFromFile(dir / "s.ss", fmPlan));
    EXPECT_TRUE(loaded.Works.empty());
    EXPECT_TRUE(loaded.Nodes.empty());
    EXPECT_TRUE(loaded.Sections.empty());
    EXPECT_TRUE(loaded.ResCharts.empty());
    EXPECT_EQ(loaded.Header.ProjName, "");
    // The start date comes from the pinned today, not from the sample plan.
    EXPECT_EQ(loaded.Header.StartDate, "2026-12-12");
    EXPECT_EQ(loaded.Header.Password, "");
    EXPECT_EQ(loaded.Calendar, TRestCalendar{});
    // These settings come back as zero or empty rather than the sample's values, so a settings
    // file is expected to omit them.
    EXPECT_EQ(loaded.Settings.FreezeDay, 0);
    EXPECT_EQ(loaded.Settings.PrintScale, 0);
    EXPECT_EQ(loaded.Settings.Note.NoteText, "");
    EXPECT_EQ(loaded.Settings.LineSpacing, 33);
    // Only the defaults file brings back the two outline entries; the parameter file brings none.
    EXPECT_EQ(loaded.Outline.size(), mode == fmDefaults ? 2u : 0u);
    // Both modes come back with a full legend of 33 cells.
    EXPECT_EQ(loaded.NoteCells.size(), 33u);
  }
}

TEST_F(PlanFile, LoadingParametersChangesSettingsButNotThePlan) {
  TPlan source;
  source.Settings.LineSpacing = 55;
  source.Settings.ShowFonts[0].name = "楷体";
  source.Settings.FreezeDay = 9;
  source.Settings.ViewMode = 3;
  source.Settings.Note.NoteWidth = 500;
  ASSERT_TRUE(source.SaveToFile(dir / "p.ss", fmParams));

  TPlan plan;
  FillSamplePlan(plan);
  std::string before = Json(plan);
  ASSERT_TRUE(plan.LoadFromFile(dir / "p.ss", fmParams));
  EXPECT_EQ(plan.Settings.LineSpacing, 55);
  EXPECT_EQ(plan.Settings.ShowFonts[0].name, "楷体");
  EXPECT_EQ(plan.Settings.FreezeDay, 4) << "a parameter file never changes the freeze day";
  EXPECT_EQ(plan.Settings.ViewMode, 2) << "nor the view";
  EXPECT_EQ(plan.Settings.Note.NoteWidth, 288) << "nor the legend";
  EXPECT_EQ(plan.Works.size(), 3u);
  EXPECT_EQ(plan.Header.ProjName, "住宅楼基础工程");
  // Apart from the settings, the document is unchanged.
  TPlan reference;
  FillSamplePlan(reference);
  reference.Settings = plan.Settings;
  EXPECT_SAME_TEXT(Json(plan), Json(reference));
}

TEST_F(PlanFile, ImportReadsOnlyWorksAndNodes) {
  TPlan source;
  FillSamplePlan(source);
  // Written in plan mode under an import name; import reads the same format.
  ASSERT_TRUE(source.SaveToFile(dir / "x.spex", fmPlan));
  TPlan plan;
  // Set to a value the source does not hold, to show that import leaves the settings alone.
  plan.Settings.LineSpacing = 77;
  ASSERT_TRUE(plan.LoadFromFile(dir / "x.spex", fmImport));
  EXPECT_EQ(plan.Works.size(), 3u);
  EXPECT_EQ(plan.Nodes.size(), 4u);
  EXPECT_EQ(plan.Settings.LineSpacing, 77);
  // The header project name is not taken from the source, whose name is "住宅楼基础工程".
  EXPECT_EQ(plan.Header.ProjName, "**工程");
  EXPECT_TRUE(plan.Sections.empty());
}

// A bool byte marked "0/1" keeps its old value for 2..255.
TEST_F(PlanFile, OutOfRangeFlagBytesLeaveTheSetting) {
  TPlan plan;
  ASSERT_TRUE(plan.SaveToFile(dir / "f.spt", fmPlan));
  std::string bytes = ReadBytes(dir / "f.spt");
  uint32_t block6 = 0;
  // Entry six of the offset table, which follows the 16-byte head, gives the file position where
  // block 6 starts.
  std::memcpy(&block6, bytes.data() + 16 + 4 * 5, 4);
  // AddWorkDialog is the third byte of the general options; AutoSave the seventh.
  bytes[block6 + 2] = static_cast<char>(2);
  bytes[block6 + 6] = static_cast<char>(255);
  WriteBytes(dir / "f.spt", bytes);
  // Run with both starting values, so a reader that forced the flag to false or to true would fail
  // one of the passes.
  for (bool before : {false, true}) {
    TPlan loaded;
    loaded.Settings.AddWorkDialog = before;
    loaded.Settings.AutoSave = !before;
    ASSERT_TRUE(loaded.LoadFromFile(dir / "f.spt", fmPlan));
    EXPECT_EQ(loaded.Settings.AddWorkDialog, before);
    EXPECT_EQ(loaded.Settings.AutoSave, !before);
  }
}

TEST_F(PlanFile, ZeroValuesTakeTheirDefaults) {
  TPlan plan;
  // Each zero written here is replaced on load by the value asserted below.
  plan.Settings.DayWidth = 0;
  plan.Settings.TitleDistance = 0;
  plan.Settings.SectionNameWidth = 0;
  plan.Settings.TitleHeight = 0;
  ASSERT_TRUE(plan.SaveToFile(dir / "z.spt", fmPlan));
  TPlan loaded;
  ASSERT_TRUE(loaded.LoadFromFile(dir / "z.spt", fmPlan));
  EXPECT_EQ(loaded.Settings.DayWidth, 10);
  EXPECT_EQ(loaded.Settings.TitleDistance, 10);
  EXPECT_EQ(loaded.Settings.SectionNameWidth, 70);
  EXPECT_EQ(loaded.Settings.TitleHeight, 60);
}

TEST_F(PlanFile, RulerRowHeightFollowsTheTimeScaleFont) {
  TPlan plan;
  plan.Settings.ShowFonts[kFontTimeScale].size = 11;
  ASSERT_TRUE(plan.SaveToFile(dir / "r.spt", fmPlan));
  TPlan loaded;
  ASSERT_TRUE(loaded.LoadFromFile(dir / "r.spt", fmPlan));
  // Not stored in the file: worked out on reading from the time-scale font size, and the four-row
  // height is four single rows, 4 * 22 = 88.
  EXPECT_EQ(loaded.RulerRowHeight, 14 + 8);
  EXPECT_EQ(loaded.RulerRowHeight4, 4 * 22);
}

// --- Older and newer versions ---------------------------------------------------

struct LegacyCase {
  // Format version the legacy writer produces.
  int version;
  // Passed to WriteLegacyPlan as the space left between blocks; 0 writes them back to back.
  int gap;
};

// Reuses PlanFile's folder, date and prompter setup, adding the version and gap parameter.
class LegacyFile : public PlanFile, public ::testing::WithParamInterface<LegacyCase> {};

TEST_P(LegacyFile, OpensWithConversionMessageAndSavesAsCurrentVersion) {
  const LegacyCase c = GetParam();
  TPlan source;
  FillSamplePlan(source);
  // Version 1 files carry the legend remark, labels and place, so they are filled only there to
  // check that the reader takes them.
  if (c.version <= 1) {
    source.Settings.Note.NoteRemark = "备注";
    for (int i = 1; i <= 19; ++i) source.Settings.Note.NoteLabels[i] = "标签" + std::to_string(i);
    source.Settings.Note.NotePlace = 2;
  }
  WriteBytes(dir / "old.spt", testing::WriteLegacyPlan(source, c.version, c.gap));

  TPlan plan;
  ASSERT_TRUE(plan.LoadFromFile(dir / "old.spt", fmPlan)) << plan.LastError();
  // Exactly one message: the conversion notice.
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0], "您所打开的工程是老版本软件所创建，系统自动转换成新版本格式！");
  // VersionRead reports the version found in the file, not the one a save will write.
  EXPECT_EQ(plan.VersionRead(fmPlan).Version, c.version);
  ASSERT_EQ(plan.Works.size(), 3u);
  for (const auto& w : plan.Works) {
    // Every work is expected to come back with these load values, whatever version it was read
    // from.
    EXPECT_EQ(w->WorkLoad, "0");
    EXPECT_EQ(w->WorkLoadUnit, "土方");
    // Versions 3 and later give 1 here; older ones give 0.
    EXPECT_EQ(w->AsComponentA, c.version >= 3 ? 1 : 0);
  }
  EXPECT_EQ(plan.Works[0]->WorkName, "土方开挖");
  EXPECT_EQ(plan.Header.ProjName, "住宅楼基础工程");
  EXPECT_EQ(plan.Nodes.size(), 4u);
  EXPECT_EQ(plan.Sections.size(), 1u);
  EXPECT_EQ(plan.Outline.size(), c.version >= 4 ? 2u : 0u) << "version 3 and older carry no outline";
  // The print scale is read from version 2 on; version 1 files give zero.
  EXPECT_EQ(plan.Settings.PrintScale, c.version >= 2 ? 0.75 : 0.0);
  EXPECT_EQ(plan.Settings.ExtraRows, 1) << "files before version 5 have no extra rows";
  if (c.version <= 1) {
    EXPECT_TRUE(plan.NoteCells.empty());
    EXPECT_EQ(plan.Settings.Note.NotePlace, 2);
    EXPECT_EQ(plan.Settings.Note.NoteRemark, "备注");
    // With the labels kept, the default legend shows the plan's own labels.
    plan.BuildDefaultLegend(true, 18);
    ASSERT_EQ(plan.NoteCells.size(), 33u);
    EXPECT_EQ(plan.NoteCells[0]->Text, "标签1");
    EXPECT_EQ(plan.NoteCells[14]->Text, "备注");
    EXPECT_EQ(plan.NoteCells[26]->Text, "标签19");
  } else {
    EXPECT_EQ(plan.NoteCells.size(), 33u);
  }

  ASSERT_TRUE(plan.SaveToFile(dir / "new.spt", fmPlan));
  // Bytes 1 to 15 hold the kind and version text; the converted plan is written as version 5.
  EXPECT_EQ(ReadBytes(dir / "new.spt").substr(1, 15), "spt00.0000.0005");
  TPlan again;
  ASSERT_TRUE(again.LoadFromFile(dir / "new.spt", fmPlan));
  // Still one message: the only one came from the first load.
  EXPECT_EQ(prompter->shown.size(), 1u) << "the converted file opens without a message";
}

// Each version is tried both with contiguous blocks and with a gap between them.
INSTANTIATE_TEST_SUITE_P(Versions, LegacyFile,
                         ::testing::Values(LegacyCase{1, 0}, LegacyCase{1, 5}, LegacyCase{3, 0},
                                           LegacyCase{3, 3}, LegacyCase{4, 0}, LegacyCase{4, 7}),
                         [](const auto& info) {
                           // Names such as v3_gap3 identify each case in the test output.
                           return "v" + std::to_string(info.param.version) + "_gap" +
                                  std::to_string(info.param.gap);
                         });

TEST_F(PlanFile, BlocksWithGapsReadLikeContiguousOnes) {
  TPlan source;
  FillSamplePlan(source);
  source.ResCharts.clear();  // the legacy layout writer leaves them out
  WriteBytes(dir / "a.spt", testing::WriteLegacyPlan(source, 5, 0));
  // The same plan with 11 bytes between blocks instead of none.
  WriteBytes(dir / "b.spt", testing::WriteLegacyPlan(source, 5, 11));
  TPlan a, b;
  ASSERT_TRUE(a.LoadFromFile(dir / "a.spt", fmPlan));
  ASSERT_TRUE(b.LoadFromFile(dir / "b.spt", fmPlan));
  EXPECT_SAME_TEXT(Json(a), Json(b));
  // Both also match the source, so neither layout loses data.
  EXPECT_SAME_TEXT(Json(a), Json(source));
}

// One load attempt: the mode used, the version written into the file, whether the load should
// succeed, and the single message expected.
struct MessageCase {
  FileMode mode;
  int version;
  bool accepted;
  const char* message;
};

class VersionMessages : public PlanFile, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(VersionMessages, EachModeHasItsOwnMessage) {
  const MessageCase c = GetParam();
  TPlan source;
  FillSamplePlan(source);
  // The legacy writer goes up to version 5; newer numbers reuse the version 5 layout, and the next
  // line changes only the version text.
  std::string bytes = testing::WriteLegacyPlan(source, c.version >= 5 ? 5 : c.version, 0);
  // Overwrites the 15-byte kind and version text, which ends in the one-digit version.
  bytes.replace(1, 15, "spt00.0000.000" + std::to_string(c.version));
  WriteBytes(dir / "v.spt", bytes);
  TPlan plan;
  std::string before = Json(plan);
  EXPECT_EQ(plan.LoadFromFile(dir / "v.spt", c.mode), c.accepted);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0], c.message);
  // A refused file must leave the plan exactly as it was before the attempt.
  if (!c.accepted) {
    EXPECT_SAME_TEXT(Json(plan), before);
  }
}

// Versions newer than the program are refused with a message per mode; older ones load with a
// notice that also depends on the mode.
INSTANTIATE_TEST_SUITE_P(
    Modes, VersionMessages,
    ::testing::Values(
        MessageCase{fmPlan, 6, false, "工程版本比软件版本更新！请升级新程序"},
        MessageCase{fmDefaults, 7, false, "系统支持文件Pert.dat版本与软件版本不匹配！"},
        MessageCase{fmParams, 6, false, "设置文件版本比软件版本更新，不能使用！"},
        MessageCase{fmImport, 9, false, "导入文件版本比软件版本更新，不能使用！"},
        MessageCase{fmDefaults, 4, true,
                    "您的系统文件Pert.dat是老版本软件所创建，请保存为默认设置，来转换成新版本格式！"},
        MessageCase{fmParams, 3, true, "您所打开的设置文件是老版本软件所创建，系统将用新版本格式打开！"},
        MessageCase{fmImport, 2, true, "您所导入的文件是老版本软件所创建，系统将用新版本格式打开！"}));

// --- Damaged and foreign files --------------------------------------------------

TEST_F(PlanFile, ForeignFileIsRefusedSilently) {
  // A wrong kind text, a file too short to hold the head, and an empty file.
  for (std::string bytes :
       {std::string("\x0fXYZ00.0000.0005") + std::string(100, '\0'), std::string("abc"), std::string()}) {
    WriteBytes(dir / "n.spt", bytes);
    TPlan plan;
    EXPECT_FALSE(plan.LoadFromFile(dir / "n.spt", fmPlan));
  }
  TPlan plan;
  // A missing file also fails, sets an error text, and shows no message.
  EXPECT_FALSE(plan.LoadFromFile(dir / "missing.spt", fmPlan));
  EXPECT_FALSE(plan.LastError().empty());
  // None of these failed loads showed a message.
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(PlanFile, KindTextIsComparedWithoutCase) {
  TPlan plan;
  ASSERT_TRUE(plan.SaveToFile(dir / "k.spt", fmPlan));
  std::string bytes = ReadBytes(dir / "k.spt");
  // Replaces the three-letter kind with mixed case.
  bytes.replace(1, 3, "SpT");
  WriteBytes(dir / "k.spt", bytes);
  TPlan loaded;
  EXPECT_TRUE(loaded.LoadFromFile(dir / "k.spt", fmPlan));
}

// Every prefix of a good plan file is refused as a plan, and a refused read
// leaves the document as it was. Modes that read fewer blocks may accept a
// prefix that holds all of theirs.
TEST_F(PlanFile, TruncatedFileIsRefusedAndChangesNothing) {
  TPlan source;
  FillSamplePlan(source);
  ASSERT_TRUE(source.SaveToFile(dir / "t.spt", fmPlan));
  std::string bytes = ReadBytes(dir / "t.spt");
  TPlan plan;
  FillSamplePlan(plan);
  plan.Settings.LineSpacing = 99;
  const std::string before = Json(plan);
  // Every length up to 400 covers the head, the offset table and the early blocks byte by byte;
  // beyond that, steps of 97 bytes keep the run short. The full length is excluded by the < test.
  for (std::size_t len = 0; len < bytes.size(); len += (len < 400 ? 1 : 97)) {
    WriteBytes(dir / "cut.spt", bytes.substr(0, len));
    ASSERT_FALSE(plan.LoadFromFile(dir / "cut.spt", fmPlan)) << "length " << len;
    // Compared as whole strings so that the failure message can report just the first difference.
    ASSERT_TRUE(Json(plan) == before) << testing::FirstDifference(Json(plan), before) << " length " << len;
    for (FileMode mode : {fmDefaults, fmParams, fmImport}) {
      TPlan other;
      FillSamplePlan(other);
      const std::string otherBefore = Json(other);
      // Other modes may accept a cut file that still holds all of their blocks; only a refusal
      // must leave the plan unchanged.
      if (!other.LoadFromFile(dir / "cut.spt", mode)) {
        ASSERT_TRUE(Json(other) == otherBefore) << "length " << len << " mode " << mode;
      }
    }
  }
}

TEST_F(PlanFile, HostileCountsAndOffsetsAreRefused) {
  TPlan source;
  FillSamplePlan(source);
  ASSERT_TRUE(source.SaveToFile(dir / "h.spt", fmPlan));
  const std::string good = ReadBytes(dir / "h.spt");
  // Reads entry `block`, counted from 1, of the offset table that follows the 16-byte head.
  auto blockOffset = [&](int block) {
    uint32_t v;
    std::memcpy(&v, good.data() + 16 + 4 * (block - 1), 4);
    return v;
  };
  struct Damage {
    const char* what;
    std::size_t at;
    std::string bytes;
  };
  // Each case overwrites a few bytes of a good file; the legend cell count sits 19 bytes into
  // block 8, past its leading fields, and the description length is the two bytes just before the
  // description text.
  const Damage cases[] = {
      {"offset past the end", 16 + 4 * 11, std::string("\xff\xff\xff\x7f", 4)},
      {"offset of 4 GiB", 16, std::string("\xff\xff\xff\xff", 4)},
      {"work count far beyond the file", blockOffset(12), std::string("\xff\xff", 2)},
      {"node count far beyond the file", blockOffset(13), std::string("\xff\xff", 2)},
      {"section count far beyond the file", blockOffset(17), std::string("\xff\xff", 2)},
      {"outline count far beyond the file", blockOffset(18), std::string("\xff\xff", 2)},
      {"legend cell count far beyond the file", blockOffset(8) + 1 + 10 + 2 + 2 + 4,
       std::string("\xff\xff", 2)},
      {"description length beyond the file", good.find(ToGbk("第一行")) - 2, std::string("\xff\xff", 2)},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    std::string bytes = good;
    bytes.replace(d.at, d.bytes.size(), d.bytes);
    WriteBytes(dir / "bad.spt", bytes);
    TPlan plan;
    EXPECT_FALSE(plan.LoadFromFile(dir / "bad.spt", fmPlan));
    // A refused load adds no works to the plan.
    EXPECT_TRUE(plan.Works.empty());
  }
}

// --- Safe saving ----------------------------------------------------------------

TEST_F(PlanFile, FailedSaveLeavesTheOldFileByteForByte) {
  if (geteuid() == 0) {
    // root ignores folder permissions: make the save fail another way, by
    // asking for more works than the format can hold.
    TPlan good;
    FillSamplePlan(good);
    ASSERT_TRUE(good.SaveToFile(dir / "keep.spt", fmPlan));
    const std::string before = ReadBytes(dir / "keep.spt");
    TPlan big;
    // 65536 works; the cast wraps the ids into 0..65535.
    for (int i = 0; i < 65536; ++i) big.AddWork()->WorkID = static_cast<uint16_t>(i);
    EXPECT_FALSE(big.SaveToFile(dir / "keep.spt", fmPlan));
    EXPECT_FALSE(big.LastError().empty());
    // The failed save leaves the existing file unchanged.
    EXPECT_EQ(ReadBytes(dir / "keep.spt"), before);
  }
  // A folder that cannot be written (as root: a path under a regular file).
  TPlan plan;
  FillSamplePlan(plan);
  // A regular file named "file" makes "file/inside.spt" impossible to create, even for root.
  WriteBytes(dir / "file", "x");
  EXPECT_FALSE(plan.SaveToFile(dir / "file/inside.spt", fmPlan));
  EXPECT_FALSE(plan.LastError().empty());

  std::filesystem::create_directories(dir.path() / "ro");
  ASSERT_TRUE(plan.SaveToFile(dir / "ro/p.spt", fmPlan));
  const std::string before = ReadBytes(dir / "ro/p.spt");
  if (geteuid() != 0) {
    // Removes write permission from the folder, so the save can neither create nor replace files
    // in it.
    chmod((dir / "ro").c_str(), 0555);
    plan.Header.ProjName = "changed";
    EXPECT_FALSE(plan.SaveToFile(dir / "ro/p.spt", fmPlan));
    // Restored before the check below reads the file back.
    chmod((dir / "ro").c_str(), 0755);
    EXPECT_EQ(ReadBytes(dir / "ro/p.spt"), before);
  }
  // No temporary files are left behind.
  int files = 0;
  // is_regular_file converts to 0 or 1, so this counts the regular files in the folder.
  for (const auto& e : std::filesystem::directory_iterator(dir.path() / "ro")) files += e.is_regular_file();
  // Only p.spt remains: the failed save left no temporary file beside it.
  EXPECT_EQ(files, 1);
}

TEST_F(PlanFile, ResourceListIsReloadedAfterReading) {
  TPlan source;
  ASSERT_TRUE(source.SaveToFile(dir / "p.spt", fmPlan));
  // A resource list written into the temporary folder, which is also the program folder; the
  // explicit length keeps all 14 bytes.
  WriteBytes(dir / "res.kys", std::string("\x04RG01\x04\xC6\xD5\xB9\xA4\x02\xB9\xA4\x04", 14));
  TPlan plan;
  ASSERT_TRUE(plan.LoadFromFile(dir / "p.spt", fmPlan));
  // Reading the plan reloads ResBase from that list, giving one entry.
  ASSERT_EQ(plan.ResBase.size(), 1u);
  EXPECT_EQ(plan.ResBase[0]->ResName, "普工");
}

}  // namespace
}  // namespace varuno
