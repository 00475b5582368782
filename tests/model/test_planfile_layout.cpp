// The record layouts of the plan file: every stored field of every record
// kind survives a save and a read, and the writer keeps producing the very
// bytes earlier builds wrote for the example plans and the defaults file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "base/dates.h"
#include "base/prompter.h"
#include "fixtures.h"

namespace varuno {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Path to the source tree, used to find the example files and the fixtures.
const std::string kSource = VARUNO_SOURCE_DIR;
const std::string kFixtures = kSource + "/tests/model/data/";

// One stored field of a record: how to give it a value other than its
// default, and how to compare it between two records.
template <class R>
struct FieldCase {
  // Used in failure messages to name the field.
  const char* name;
  // Gives the record a value other than its default for this field.
  std::function<void(R&)> set;
  // True when this field is equal in both records.
  std::function<bool(const R&, const R&)> same;
};
// Builds a FieldCase whose name is the field's spelling, whose setter assigns v, and whose
// comparison uses == on that field; f may be a nested path such as Note.NoteHeight.
#define FIELD(R, f, v)                                                            \
  FieldCase<R> {                                                                  \
#f, [](R & r) { r.f = v; }, [](const R& a, const R& b) { return a.f == b.f; } \
  }

// Builds a font whose parts all vary with salt, so fonts in different slots can be told apart
// after a round trip; salt 2 gives size 12, colour 0x00A0B0C2, charset 2 and style bold |
// underline | 2.
TFontRec OddFont(const char* face, uint8_t salt) {
  TFontRec f;
  f.name = face;
  f.size = static_cast<uint8_t>(10 + salt);
  f.colour = 0x00A0B0C0u + salt;
  f.charset = static_cast<uint8_t>(salt);
  // The low four bits of salt are ORed into the style.
  f.style = static_cast<uint8_t>(kFontBold | kFontUnderline | (salt & 0x0F));
  return f;
}

const std::vector<FieldCase<TProjectHeader>>& HeaderFields() {
  using R = TProjectHeader;
  // Static, so the table is built once; numbers such as 0xB1C2 have two different bytes, so a
  // swapped or cut field shows up.
  static const std::vector<FieldCase<R>> cases = {
      FIELD(R, ProjName, "综合楼工程"),     FIELD(R, StartDate, "2027-04-05"),
      FIELD(R, EndDate, "2027-09-30"),      FIELD(R, ProjDays, 0xB1C2),
      FIELD(R, ProjLeader, "赵工"),         FIELD(R, Construct, "施工单位甲"),
      FIELD(R, Design, "设计单位乙"),       FIELD(R, Owner, "建设单位丙"),
      FIELD(R, Scout, "勘察单位丁"),        FIELD(R, Investment, "3.5亿元"),
      FIELD(R, Describe, "说明\r\n第二行"), FIELD(R, Authorized, "审批人"),
      FIELD(R, Password, "pw-0042"),        FIELD(R, NetTitle, "网络计划图"),
      FIELD(R, BarTitle, "横道计划图"),
  };
  return cases;
}

// Built anew on each call, since the loops below append cases for each slot.
std::vector<FieldCase<TPlanSettings>> SettingsFields() {
  using R = TPlanSettings;
  // Numbers use distinct byte pairs, negative values check signed storage, and PrintScale has many
  // digits so a narrowing conversion would show; flags take the non-default value, which
  // ExpectFieldsKept checks.
  std::vector<FieldCase<R>> cases = {
      // General options.
      FIELD(R, LineSpacing, 51),
      FIELD(R, PrintLineSpacing, 52),
      FIELD(R, AddWorkDialog, false),
      FIELD(R, HolidayValid, true),
      FIELD(R, DrawEndFlag, false),
      FIELD(R, DrawVanguard, true),
      FIELD(R, AutoSave, true),
      FIELD(R, AutoSaveMinutes, 53),
      FIELD(R, TitleFrame, true),
      FIELD(R, TitleDistance, 0x1234),
      FIELD(R, TitleHeight, 0x2345),
      FIELD(R, SectionNameWidth, 0x3456),
      FIELD(R, ResFrameHeight, 0x4567),
      FIELD(R, StateStandard, true),
      FIELD(R, StaggerStyle, 2),
      FIELD(R, ExtraRows, 0x5678),
      // Time options.
      FIELD(R, FreezeDay, 0x6789),
      FIELD(R, CalendarLine, 3),
      FIELD(R, ProjectRuler, 2),
      FIELD(R, RulerStep, 15),
      FIELD(R, NaturalRuler, 3),
      // Legend (the remark and labels are stored by version-1 files only).
      FIELD(R, Note.NoteHeight, 0x789A),
      FIELD(R, Note.NoteWidth, 0x89AB),
      FIELD(R, Note.NotePlace, 1),
      FIELD(R, Note.DescLeftSpace, 61),
      FIELD(R, Note.DescRightSpace, 62),
      FIELD(R, Note.DescTopSpace, 63),
      FIELD(R, Note.DescLineSpace, 64),
      FIELD(R, Note.NoteText, "图注说明\r\n第二行"),
      // Network options.
      FIELD(R, WorkNoCode, 1),
      FIELD(R, NodeNoCode, 1),
      FIELD(R, NodeRx1, 21),
      FIELD(R, NodeRy1, 22),
      FIELD(R, NodeRx2, 23),
      FIELD(R, NodeRy2, 24),
      FIELD(R, ArrowStyle, 2),
      FIELD(R, WorkNamePos, 2),
      // Bar chart options.
      FIELD(R, RowsPerPage, 71),
      FIELD(R, ShowSeparator, false),
      FIELD(R, WorkMark, false),
      FIELD(R, EndMark, false),
      FIELD(R, ShowLinks, false),
      FIELD(R, NumberWidth, 72),
      FIELD(R, TimeShow, 1),
      FIELD(R, BarHeight, -0x1234),
      FIELD(R, KeyBarHeight, 0x2468),
      FIELD(R, ShowAuxWorks, true),
      FIELD(R, ShowSuspendWorks, false),
      // Print options.
      FIELD(R, PrintKeep1, 0x9ABC),
      FIELD(R, PrintKeep2, 0xABCD),
      FIELD(R, TopMargin, 81),
      FIELD(R, LeftMargin, 82),
      FIELD(R, RightMargin, 83),
      FIELD(R, BottomMargin, 84),
      FIELD(R, HeadText, "页眉文字"),
      FIELD(R, HeadFont, OddFont("楷体", 1)),
      FIELD(R, HeadDistance, 85),
      FIELD(R, HeadAlign, 0),
      FIELD(R, FootText, "页脚文字"),
      FIELD(R, FootFont, OddFont("仿宋", 2)),
      FIELD(R, FootDistance, 86),
      FIELD(R, FootAlign, 1),
      FIELD(R, PageSize, 9),
      FIELD(R, DrawBorder, false),
      FIELD(R, PrintFlag, true),
      FIELD(R, Landscape, false),
      FIELD(R, PageWidth, 0xBCDE),
      FIELD(R, PageHeight, 0xCDEF),
      // View state.
      FIELD(R, WithRuler, false),
      FIELD(R, ViewMode, 3),
      FIELD(R, ResMode, 2),
      FIELD(R, BarSort, 3),
      FIELD(R, CanvasWidth, 0xDEF0),
      FIELD(R, CanvasHeight, 0xEF01),
      FIELD(R, DayWidth, 26),
      FIELD(R, PrintDayWidth, 91),
      FIELD(R, PrintScale, 0.123456789),
  };
  // One case per font slot, shown and printed, with the slot index captured by value.
  for (int i = 0; i < kFontCount; ++i) {
    // Salts 0 onwards for shown fonts and 20 onwards for printed ones keep every slot's font
    // different.
    cases.push_back({"ShowFonts", [i](R& r) { r.ShowFonts[i] = OddFont("黑体", static_cast<uint8_t>(i)); },
                     [i](const R& a, const R& b) { return a.ShowFonts[i] == b.ShowFonts[i]; }});
    cases.push_back({"PrintFonts",
                     [i](R& r) { r.PrintFonts[i] = OddFont("宋体", static_cast<uint8_t>(20 + i)); },
                     [i](const R& a, const R& b) { return a.PrintFonts[i] == b.PrintFonts[i]; }});
  }
  for (int i = 0; i < kStyleCount; ++i) {
    cases.push_back({"ShowStyles",
                     [i](R& r) {
                       // Both the colour's low byte and the second part vary with i.
                       r.ShowStyles[i] = {0x01020300u + i, static_cast<uint8_t>(2 + i)};
                     },
                     [i](const R& a, const R& b) { return a.ShowStyles[i] == b.ShowStyles[i]; }});
    cases.push_back({"PrintStyles",
                     [i](R& r) {
                       r.PrintStyles[i] = {0x04050600u + i, static_cast<uint8_t>(30 + i)};
                     },
                     [i](const R& a, const R& b) { return a.PrintStyles[i] == b.PrintStyles[i]; }});
  }
  for (int i = 0; i < kBarColumnCount; ++i) {
    cases.push_back({"BarColumns",
                     [i](R& r) {
                       // Odd slots get true, even ones false.
                       r.BarColumns[i] = {i % 2 == 0 ? false : true, static_cast<uint16_t>(700 + i)};
                     },
                     [i](const R& a, const R& b) { return a.BarColumns[i] == b.BarColumns[i]; }});
  }
  return cases;
}

const std::vector<FieldCase<Twork>>& WorkFields() {
  using R = Twork;
  // Covers negative numbers, a very small Rate and the fields stored as text, including a two-line
  // memo.
  static const std::vector<FieldCase<R>> cases = {
      FIELD(R, WorkID, 0x0101),
      FIELD(R, WorkCode, 0x0202),
      FIELD(R, WorkName, "主体结构施工"),
      FIELD(R, RunTime, 0x0303),
      FIELD(R, CalStart, 0x0404),
      FIELD(R, CalEnd, 0x0505),
      FIELD(R, StartNodeTime, 0x0606),
      FIELD(R, EndNodeTime, 0x0707),
      FIELD(R, RealStart, 0x0808),
      FIELD(R, RealEnd, 0x0909),
      FIELD(R, PlanStart, 0x0A0A),
      FIELD(R, PlanEnd, 0x0B0B),
      FIELD(R, ForceStart, 0x0C0C),
      FIELD(R, ForceEnd, -0x0D0D),
      FIELD(R, Rate, 3.0e-7),
      FIELD(R, Holiday, true),
      FIELD(R, WorkType, kAuxiliaryWork),
      FIELD(R, Leader, "负责人"),
      FIELD(R, Address, "二号楼三层"),
      FIELD(R, Memo, "备注\r\n第二行"),
      FIELD(R, ES, 0x1111),
      FIELD(R, LS, 0x1212),
      FIELD(R, EF, 0x1313),
      FIELD(R, LF, 0x1414),
      FIELD(R, FF, 0x1515),
      FIELD(R, TF, 0x1616),
      FIELD(R, UsedFloat, 0x1717),
      FIELD(R, UsedTotalFloat, 0x1818),
      FIELD(R, RestFloat, 0x1919),
      FIELD(R, RestTotalFloat, -0x1A1A),
      FIELD(R, StartNode, 0x1B1B),
      FIELD(R, EndNode, 0x1C1C),
      FIELD(R, StartNodeCode, -0x1D1D),
      FIELD(R, EndNodeCode, 0x1E1E),
      FIELD(R, Critical, true),
      FIELD(R, VertPos, 0x2020),
      FIELD(R, VertPos1, 0x2121),
      FIELD(R, VertPos2, 0x2222),
      FIELD(R, UseCustomColor, true),
      FIELD(R, UseCustomWidth, true),
      FIELD(R, UseNameFont, true),
      FIELD(R, UseCodeFont, true),
      FIELD(R, UseNamePos, true),
      FIELD(R, CustomColor, 0x00123456u),
      FIELD(R, CustomWidth, 7),
      FIELD(R, NameFont, OddFont("隶书", 3)),
      FIELD(R, CodeFont, OddFont("Arial", 4)),
      FIELD(R, NamePosStyle, 2),
      FIELD(R, UseBarColor, true),
      FIELD(R, BarColor, 0x00654321u),
      FIELD(R, BarPattern, 5),
      FIELD(R, AsComponentA, 6),
      FIELD(R, AsComponentB, 7),
      FIELD(R, WorkLoad, "88.25"),
      FIELD(R, WorkLoadUnit, "立方米"),
  };
  return cases;
}

const std::vector<FieldCase<TNodeRec>>& NodeFields() {
  using R = TNodeRec;
  // Several node fields are negative, so signed storage is checked.
  static const std::vector<FieldCase<R>> cases = {
      FIELD(R, NodeID, 0x3131),   FIELD(R, NodeCode, -0x3232), FIELD(R, NodeTime, 0x3333),
      FIELD(R, Earliest, 0x3434), FIELD(R, Latest, -0x3535),   FIELD(R, Xpos, -0x3636),
      FIELD(R, VertPos, 0x3737),  FIELD(R, Holiday, -0x3838),
  };
  return cases;
}

const std::vector<FieldCase<TSectionDiv>>& SectionFields() {
  using R = TSectionDiv;
  // Negative distances and widths check signed storage.
  static const std::vector<FieldCase<R>> cases = {
      FIELD(R, SectionID, 0x4141),     FIELD(R, SectionName, "地下室"), FIELD(R, TextDistance, -0x4242),
      FIELD(R, ShowLine, false),       FIELD(R, VertPos, 0x4343),       FIELD(R, NameWidth, -0x4444),
      FIELD(R, SectionHeight, 0x4545),
  };
  return cases;
}

const std::vector<FieldCase<TChartNote_CellDesc>>& CellFields() {
  using R = TChartNote_CellDesc;
  // The text holds a line break, so it is stored as written.
  static const std::vector<FieldCase<R>> cases = {
      FIELD(R, Row, 11),
      FIELD(R, Col, 12),
      FIELD(R, TopRow, 13),
      FIELD(R, LeftCol, 14),
      FIELD(R, BottomRow, 15),
      FIELD(R, RightCol, 16),
      FIELD(R, Height, -170),
      FIELD(R, Width, 180),
      FIELD(R, HAlign, 19),
      FIELD(R, VAlign, 20),
      FIELD(R, Text, "关键线路\r\n图例"),
  };
  return cases;
}

const std::vector<FieldCase<Treschart>>& ResChartFields() {
  using R = Treschart;
  // LinePara is kept as an opaque string and compared as text.
  static const std::vector<FieldCase<R>> cases = {
      FIELD(R, RecNo, 201),
      FIELD(R, ResCode, "JX-07"),
      FIELD(R, ResName, "塔式起重机"),
      FIELD(R, ResUnit, "台班"),
      FIELD(R, DisKind, 2),
      FIELD(R, ProgKind, 1),
      FIELD(R, SSKind, 1),
      FIELD(R, FillType, 4),
      FIELD(R, FillColor, 0x00ABCDEFu),
      FIELD(R, CustomPara, true),
      FIELD(R, DisFont, OddFont("幼圆", 5)),
      FIELD(R, DisColor, 0x00111111u),
      FIELD(R, DisWidth, 3),
      FIELD(R, ProgFont, OddFont("新宋体", 6)),
      FIELD(R, ProgColor, 0x00222222u),
      FIELD(R, ProgWidth, 4),
      FIELD(R, SSFont, OddFont("Courier", 7)),
      FIELD(R, SSColor, 0x00333333u),
      FIELD(R, SSWidth, 5),
      FIELD(R, FrameHeight, -123),
      FIELD(R, LinePara, "#0#5#10#5#20#7"),
  };
  return cases;
}

const std::vector<FieldCase<TOutlineEntry>>& OutlineFields() {
  using R = TOutlineEntry;
  // Large and negative 32-bit values check all four bytes of each index.
  static const std::vector<FieldCase<R>> cases = {
      FIELD(R, Caption, "主体工程"),     FIELD(R, Data, 0x7A7B7C7D),  FIELD(R, Index, -0x10203040),
      FIELD(R, ParentIndex, 0x55667788), FIELD(R, NextIndex, 123456),
  };
  return cases;
}

template <class R>
void SetAll(R& record, const std::vector<FieldCase<R>>& cases) {
  // Applies each setter in table order, so a later case for the same field wins.
  for (const auto& c : cases) c.set(record);
}

// Each field of `loaded` equals the one of `saved`, and differs from the
// default, so no field can pass by keeping its default.
template <class R>
void ExpectFieldsKept(const char* kind, const R& saved, const R& loaded,
                      const std::vector<FieldCase<R>>& cases) {
  // A value-initialised record: the default each table value must differ from.
  const R fresh{};
  for (const auto& c : cases) {
    // Catches a table entry that sets the default value, which would let a field the writer drops
    // still pass.
    EXPECT_FALSE(c.same(fresh, saved)) << kind << "." << c.name << " keeps its default in the table";
    EXPECT_TRUE(c.same(saved, loaded)) << kind << "." << c.name << " changed in the round trip";
  }
}

// A plan holding one record of each kind with every stored field set.
void FillEveryField(TPlan& plan) {
  // The legend remark and labels are left out, since the tables hold only fields every current
  // file stores.
  SetAll(plan.Header, HeaderFields());
  SetAll(plan.Settings, SettingsFields());
  // Unused 8 bytes of the print options carry the foot alignment back.
  plan.Settings.FootAlignAsRead = plan.Settings.FootAlign;
  plan.NoteCells.push_back(std::make_unique<TChartNote_CellDesc>());
  SetAll(*plan.NoteCells.back(), CellFields());
  plan.ResCharts.push_back(std::make_unique<Treschart>());
  SetAll(*plan.ResCharts.back(), ResChartFields());
  plan.Works.push_back(std::make_unique<Twork>());
  SetAll(*plan.Works.back(), WorkFields());
  plan.Nodes.push_back(std::make_unique<TNodeRec>());
  SetAll(*plan.Nodes.back(), NodeFields());
  plan.Sections.push_back(std::make_unique<TSectionDiv>());
  SetAll(*plan.Sections.back(), SectionFields());
  plan.Outline.push_back(std::make_unique<TOutlineEntry>());
  SetAll(*plan.Outline.back(), OutlineFields());
  // Marks the first, second, a middle and the last day, so both ends of the day array are stored.
  for (int day : {0, 1, 4000, kCalendarDays - 1}) plan.Calendar.Days[day] = 1;
  // Called once every record is in place.
  LinkPlan(plan);
}

// Same folder, date and prompter setup as the PlanFile tests.
class PlanFileLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramFolder(dir.path().string());
    // Defaults and parameter files carry today's date in their header.
    PinToday(Date{2026, 12, 12});
  }
  void TearDown() override { PinToday(std::nullopt); }

  TempDir dir;
  std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
  PrompterScope scope{prompter};
};

TEST_F(PlanFileLayout, EveryFieldOfEveryRecordSurvivesARoundTrip) {
  TPlan plan;
  FillEveryField(plan);
  std::string bytes;
  // SaveToBytes and LoadFromBytes keep the round trip in memory, with no file involved.
  ASSERT_TRUE(plan.SaveToBytes(bytes, fmPlan)) << plan.LastError();
  TPlan loaded;
  ASSERT_TRUE(loaded.LoadFromBytes(bytes, fmPlan)) << loaded.LastError();
  ASSERT_EQ(loaded.NoteCells.size(), 1u);
  ASSERT_EQ(loaded.ResCharts.size(), 1u);
  ASSERT_EQ(loaded.Works.size(), 1u);
  ASSERT_EQ(loaded.Nodes.size(), 1u);
  ASSERT_EQ(loaded.Sections.size(), 1u);
  ASSERT_EQ(loaded.Outline.size(), 1u);
  ExpectFieldsKept("header", plan.Header, loaded.Header, HeaderFields());
  ExpectFieldsKept("settings", plan.Settings, loaded.Settings, SettingsFields());
  ExpectFieldsKept("cell", *plan.NoteCells[0], *loaded.NoteCells[0], CellFields());
  ExpectFieldsKept("resource line", *plan.ResCharts[0], *loaded.ResCharts[0], ResChartFields());
  ExpectFieldsKept("work", *plan.Works[0], *loaded.Works[0], WorkFields());
  ExpectFieldsKept("node", *plan.Nodes[0], *loaded.Nodes[0], NodeFields());
  ExpectFieldsKept("section", *plan.Sections[0], *loaded.Sections[0], SectionFields());
  ExpectFieldsKept("outline", *plan.Outline[0], *loaded.Outline[0], OutlineFields());
  EXPECT_EQ(loaded.Calendar, plan.Calendar);
  // The whole records agree too, so the table misses no stored field.
  EXPECT_EQ(loaded.Header, plan.Header);
  EXPECT_EQ(loaded.Settings, plan.Settings);
  EXPECT_EQ(*loaded.NoteCells[0], *plan.NoteCells[0]);
  EXPECT_EQ(*loaded.ResCharts[0], *plan.ResCharts[0]);
  // Works and nodes are compared with SameStoredFields instead of ==.
  EXPECT_TRUE(SameStoredFields(*loaded.Works[0], *plan.Works[0]));
  EXPECT_TRUE(SameStoredFields(*loaded.Nodes[0], *plan.Nodes[0]));
  EXPECT_EQ(*loaded.Sections[0], *plan.Sections[0]);
  EXPECT_EQ(*loaded.Outline[0], *plan.Outline[0]);
  // And a second save writes the same bytes.
  std::string again;
  ASSERT_TRUE(loaded.SaveToBytes(again, fmPlan));
  // A second save of the loaded plan must give the same bytes.
  EXPECT_TRUE(again == bytes);
}

// --- Byte-for-byte comparison with files written by earlier builds -----------

struct Golden {
  const char* source;  // file read, relative to the source folder; empty: the every-field plan
  FileMode readAs;
  FileMode writeAs;
  const char* fixture;  // file under tests/model/data; empty: the source file itself
};

// Finds the first index where the strings differ, or the shorter length if one is a prefix of the
// other; "abc" and "abd" report byte 2.
std::string DescribeDifference(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
         ", first difference at byte " + std::to_string(i);
}

class GoldenBytes : public PlanFileLayout, public ::testing::WithParamInterface<Golden> {};

TEST_P(GoldenBytes, WriterRepeatsTheBytesOfEarlierBuilds) {
  const Golden g = GetParam();
  TPlan plan;
  // An empty source string means: build the every-field plan instead of reading a file.
  if (*g.source) {
    ASSERT_TRUE(plan.LoadFromFile(kSource + "/" + g.source, g.readAs)) << plan.LastError();
  } else {
    FillEveryField(plan);
  }
  std::string bytes;
  ASSERT_TRUE(plan.SaveToBytes(bytes, g.writeAs)) << plan.LastError();
  // Cases without a fixture compare against the source file they were read from, so reading and
  // then writing must reproduce that file.
  const std::string expectedPath = *g.fixture ? kFixtures + g.fixture : kSource + "/" + g.source;
  // With VARUNO_WRITE_GOLDEN set, fixtures are rewritten from the current writer and the case is
  // skipped; source files are never overwritten.
  if (std::getenv("VARUNO_WRITE_GOLDEN") && *g.fixture) {
    WriteBytes(expectedPath, bytes);
    GTEST_SKIP() << "wrote " << expectedPath;
  }
  const std::string expected = ReadBytes(expectedPath);
  // A missing or empty expected file fails here rather than as a size difference.
  ASSERT_FALSE(expected.empty()) << expectedPath;
  // Plain == with a short summary, since printing two binary files in full would be unreadable.
  EXPECT_TRUE(bytes == expected) << DescribeDifference(bytes, expected);
}

// Example plans are read and written back in plan mode; the residential copy and pert.dat are also
// written as defaults and parameters, and the every-field plan in all three modes.
INSTANTIATE_TEST_SUITE_P(
    Files, GoldenBytes,
    ::testing::Values(Golden{"examples/foundation.spt", fmPlan, fmPlan, ""},
                      Golden{"examples/residential.spt", fmPlan, fmPlan, ""},
                      Golden{"examples/large.spt", fmPlan, fmPlan, ""},
                      // Without works, sections and outline both settings files come out the same.
                      // A copy of an earlier residential example, so that the example may change.
                      Golden{"tests/model/data/residential-source.spt", fmPlan, fmDefaults,
                             "residential-settings.dat"},
                      Golden{"tests/model/data/residential-source.spt", fmPlan, fmParams,
                             "residential-settings.dat"},
                      Golden{"data/pert.dat", fmDefaults, fmDefaults, ""},
                      Golden{"data/pert.dat", fmDefaults, fmParams, ""},
                      Golden{"", fmPlan, fmPlan, "every-field.spt"},
                      Golden{"", fmPlan, fmDefaults, "every-field-defaults.dat"},
                      Golden{"", fmPlan, fmParams, "every-field-params.ss"}),
    [](const ::testing::TestParamInfo<Golden>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace varuno
