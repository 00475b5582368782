// Reading and writing schedule tables: CSV in its encodings and forms, MS
// Project XML, hostile files, and whole imports that must change nothing on
// bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "base/gbk.h"
#include "interchange/csvtable.h"
#include "interchange/interchange.h"
#include "interchange/msproject.h"
#include "interchange/xmlparse.h"
#include "tabletools.h"

namespace varuno {
namespace {

namespace fs = std::filesystem;

// TempDir makes a directory per instance and removes it with everything in it on destruction.
// Write stores bytes and returns the full path; Path only builds a path.
class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() /
            ("varuno-interchange-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string p = (path_ / name).string();
    // Binary mode makes the file hold exactly the given bytes: BOMs, GBK text and invalid bytes
    // reach the readers unaltered.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
  // The counter is an inline static, shared by all instances and advanced on every construction.
  static inline int counter_ = 0;
};

TEST(CsvTable, ColumnsFoundByHeaderInAnyOrderAndEncoding) {
  // The header puts the known columns in shuffled order among unrecognised ones. The quoted field
  // "A1,A2FS+2" carries two predecessors, the second with an FS lag of 2. 、 also separates
  // predecessors. The blank fifth line is skipped but still counted, so the milestone row is 第6行.
  const std::string text =
      "备注,紧前工作,工期（天）,名称,代号,负责人,完成率,分部\n"
      "x,,5,挖土,A1,张三,50%,基础/土方\n"
      "y,\"A1\",3,垫层,A2,,,基础\n"
      "z,\"A1,A2FS+2\",4,钢筋,A3,李四,,\n"
      "\n"
      "w,A3、A1,0,验收,M,,,\n";
  for (const bool gbk : {false, true}) {
    SCOPED_TRACE(gbk ? "GBK" : "UTF-8");
    TScheduleTable t;
    std::string error;
    // The same text is read once as UTF-8 with a byte-order mark and once converted to GBK, and
    // both must give identical works.
    ASSERT_TRUE(ReadCsvTable(gbk ? ToGbk(text) : "\xEF\xBB\xBF" + text, "", t, error)) << error;
    ASSERT_EQ(t.works.size(), 4u);
    EXPECT_EQ(t.works[0].code, "A1");
    EXPECT_EQ(t.works[0].name, "挖土");
    EXPECT_EQ(t.works[0].duration, 5);
    EXPECT_EQ(t.works[0].leader, "张三");
    // The cell "50%" reads as the number 50.
    EXPECT_EQ(t.works[0].rate, 50);
    EXPECT_EQ(t.works[0].folder, "基础/土方");
    ASSERT_EQ(t.works[2].preds.size(), 2u);
    EXPECT_EQ(t.works[2].preds[1].code, "A2");
    EXPECT_EQ(t.works[2].preds[1].lag, 2);
    // A duration of 0 marks the work as a milestone.
    EXPECT_TRUE(t.works[3].milestone);
    ASSERT_EQ(t.works[3].preds.size(), 2u);
    EXPECT_EQ(t.works[3].place, "第6行");
  }
}

// With both a 序号 column and a 工作代号 column, codes come from 工作代号. The values 10 and 20 differ from
// the row numbers 1 and 2, so a wrong pick would show.
TEST(CsvTable, RowNumberColumnGivesWayToTheCode) {
  TScheduleTable t;
  std::string error;
  ASSERT_TRUE(
      ReadCsvTable("序号,工作代号,工作名称,持续时间,紧前工作\n1,10,甲,3,\n2,20,乙,4,10\n", "", t, error))
      << error;
  ASSERT_EQ(t.works.size(), 2u);
  EXPECT_EQ(t.works[1].code, "20");
  EXPECT_EQ(t.works[1].name, "乙");
  EXPECT_EQ(t.works[1].preds[0].code, "10");
  // A header that has both 代号 and 编号 is refused, and the message must contain 两次.
  EXPECT_FALSE(ReadCsvTable("代号,编号,工期\n1,1,3\n", "", t, error));
  EXPECT_NE(error.find("两次"), std::string::npos) << error;
}

TEST(CsvTable, PredecessorItems) {
  // Codes ending in link-type letters test the parser. "AFS" is itself a known code, so it parses
  // as code AFS with the default FS, not as A with FS. "13" fails because it is not among the
  // known codes.
  const std::vector<std::string> known = {"1", "12", "A", "AFS", "B7"};  // sorted
  struct Case {
    const char* item;
    bool ok;
    const char* code;
    LinkType type;
    int lag;
  };
  // Lowercase types, spaces around +, and a d or 天 after the lag are all accepted. A non-numeric
  // lag or an unknown suffix such as XY fails.
  const Case cases[] = {
      {"12", true, "12", LinkType::FS, 0},      {"12FS+3", true, "12", LinkType::FS, 3},
      {"12fs+3d", true, "12", LinkType::FS, 3}, {"12 FS + 3天", true, "12", LinkType::FS, 3},
      {"1SS", true, "1", LinkType::SS, 0},      {"1FF-2", true, "1", LinkType::FF, -2},
      {"AFS", true, "AFS", LinkType::FS, 0},    {"AFS+1", true, "AFS", LinkType::FS, 1},
      {"B7SF", true, "B7", LinkType::SF, 0},    {"13", false, "", LinkType::FS, 0},
      {"12FS+x", false, "", LinkType::FS, 0},   {"12XY", false, "", LinkType::FS, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    TTableLink l;
    ASSERT_EQ(ParsePredecessorItem(c.item, known, l), c.ok);
    // Fields are checked only for items that parse.
    if (!c.ok) continue;
    EXPECT_EQ(l.code, c.code);
    EXPECT_EQ(l.type, c.type);
    EXPECT_EQ(l.lag, c.lag);
  }
}

// The first date becomes the table's start date, and the row dated on that start gets no
// constraint. 2025-03-11 is ten days later, so it gives 10. A bare number such as 7 is taken as a
// day count.
TEST(CsvTable, StartColumnTakesDatesOrDays) {
  TScheduleTable t;
  std::string error;
  ASSERT_TRUE(ReadCsvTable("代号,工期,开始不早于\n1,3,2025-03-01\n2,4,2025-03-11\n3,2,7\n", "", t, error))
      << error;
  EXPECT_EQ(t.startDate, "2025-03-01");
  EXPECT_FALSE(t.works[0].startNoEarlier);
  EXPECT_EQ(t.works[1].startNoEarlier, 10);
  EXPECT_EQ(t.works[2].startNoEarlier, 7);
}

TEST(CsvTable, WrittenTableReadsBackTheSame) {
  // The names and other fields set below force quoting and escaping on write and cover every
  // optional column.
  TScheduleTable t = testing::RandomTable({120, 20, 10, 10, 10, true}, 3);
  t.works[0].name = "含,逗号\"引号\"的名称";
  t.works[1].leader = "王五";
  // A fractional rate must come back exactly, because EXPECT_EQ compares the doubles directly.
  t.works[2].rate = 37.5;
  t.works[3].folder = "主体/二层";
  TScheduleTable back;
  std::string error;
  // Read without being told the start date: the table carries it.
  ASSERT_TRUE(ReadCsvTable(WriteCsvTable(t), "", back, error)) << error;
  EXPECT_EQ(back.startDate, t.startDate);
  ASSERT_EQ(back.works.size(), t.works.size());
  for (std::size_t i = 0; i < t.works.size(); ++i) {
    const TTableWork &a = t.works[i], &b = back.works[i];
    EXPECT_EQ(b.code, a.code);
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.duration, a.duration);
    EXPECT_EQ(b.milestone, a.milestone);
    EXPECT_EQ(b.startNoEarlier, a.startNoEarlier);
    EXPECT_EQ(b.leader, a.leader);
    EXPECT_EQ(b.rate, a.rate);
    EXPECT_EQ(b.folder, a.folder);
    ASSERT_EQ(b.preds.size(), a.preds.size());
    for (std::size_t k = 0; k < a.preds.size(); ++k) {
      EXPECT_EQ(b.preds[k].code, a.preds[k].code);
      EXPECT_EQ(b.preds[k].lag, a.preds[k].lag);
    }
  }
}

// Bad files: each refused with a message naming the row or element, and
// neither the plan nor an output file changes.
TEST(Import, BadInputIsRefusedByNameAndChangesNothing) {
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    std::vector<std::string> mentions;
  };
  // With this header the first data row is 第2行, which the expected messages rely on.
  const std::string head = "代号,名称,工期,紧前工作\n";
  std::string deep = "<Project><Tasks>";
  // 200 <Task> elements are opened and never closed, so the file ends still nested 200 deep; the
  // message must name <Task> and 嵌套.
  for (int i = 0; i < 200; ++i) deep += "<Task>";
  // 2u << 20 gives 2 MiB of text in a single element, which must be refused with a message naming
  // <Name>.
  std::string huge = "<Project><Name>" + std::string(2u << 20, 'x') + "</Name></Project>";
  // A repeated code must name both its rows. An XML DOCTYPE is refused outright, before any entity
  // is used. An undefined entity names its element. PredecessorLink Type 3 must be reported as SS.
  const std::vector<Case> cases = {
      {"no code", "t.csv", head + "1,甲,3,\n,乙,2,1\n", {"第3行", "代号"}},
      {"repeated code", "t.csv", head + "1,甲,3,\n1,乙,2,\n", {"第3行", "第2行", "重复"}},
      {"duration not a number", "t.csv", head + "1,甲,三天,\n", {"第2行", "三天"}},
      {"negative duration", "t.csv", head + "1,甲,-3,\n", {"第2行", "负"}},
      {"fractional duration", "t.csv", head + "1,甲,2.5,\n", {"第2行", "2.5"}},
      {"unknown predecessor", "t.csv", head + "1,甲,3,\n2,乙,2,7\n", {"第3行", "“7”"}},
      {"loop", "t.csv", head + "1,甲,3,2\n2,乙,2,1\n", {"循环", "第2行", "第3行"}},
      {"start-to-start", "t.csv", head + "1,甲,3,\n2,乙,2,1SS+1\n", {"第3行", "SS"}},
      {"no code column", "t.csv", "名称,工期\n甲,3\n", {"第1行", "代号"}},
      {"unknown encoding", "t.csv", "\x81\x30\xFF\xFE\xFF" + std::string("\x80\x80\x80"), {"编码"}},
      {"empty", "t.csv", "", {"空"}},
      {"unclosed quote", "t.csv", head + "1,\"甲,3,\n", {"第2行", "引号"}},
      {"entity expansion",
       "p.xml",
       "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;\">]>"
       "<Project><Name>&lol2;</Name></Project>",
       {"DOCTYPE"}},
      {"undefined entity",
       "p.xml",
       "<Project><Tasks><Task><Name>&xxe;</Name></Task></Tasks></Project>",
       {"<Name>", "&xxe;"}},
      {"deep nesting", "p.xml", deep, {"<Task>", "嵌套"}},
      {"huge text", "p.xml", huge, {"<Name>", "文本"}},
      {"broken xml", "p.xml", "<Project><Tasks><Task></Tasks></Project>", {"</Tasks>", "<Task>"}},
      {"not a project", "p.xml", "<Workbook/>", {"<Workbook>"}},
      {"task link start-to-start",
       "p.xml",
       "<Project><Tasks><Task><UID>1</UID><Name>甲</Name><Duration>PT8H0M0S</Duration></Task>"
       "<Task><UID>2</UID><Name>乙</Name><Duration>PT16H0M0S</Duration><PredecessorLink><PredecessorUID>1"
       "</PredecessorUID><Type>3</Type></PredecessorLink></Task></Tasks></Project>",
       {"UID 2", "乙", "SS"}},
      {"task without uid",
       "p.xml",
       "<Project><Tasks><Task><Name>甲</Name></Task></Tasks></Project>",
       {"<Task>", "UID"}},
      {"bad duration",
       "p.xml",
       "<Project><Tasks><Task><UID>3</UID><Name>甲</Name><Duration>three</Duration></Task></Tasks></Project>",
       {"UID 3", "three"}},
  };
  TempDir dir;
  const std::string out = dir.Path("out.spt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write(c.file, c.bytes);
    TPlan plan;
    plan.Header.ProjName = "原计划";
    // The plan starts with a marker name and one work with id 5, so any partial change by a failed
    // import shows in the checks below.
    plan.AddWork()->WorkID = 5;
    std::string error;
    const bool ok = ImportTable(path, &plan, &error);
    EXPECT_FALSE(ok);
    // The plan is saved only on success, as the command does. A wrongly accepted file would
    // therefore leave out.spt behind and fail the check below in that case and in every later one.
    if (ok) plan.SaveToFile(out, fmPlan);  // what the command would do
    for (const auto& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
    EXPECT_EQ(plan.Works.size(), 1u);
    EXPECT_EQ(plan.Header.ProjName, "原计划");
    EXPECT_FALSE(fs::exists(out));
  }
}

// The parser drops the namespace prefix (a:Root gives Root) and keeps xmlns as an ordinary
// attribute, hence 2 attributes. It resolves &amp; in attribute values and both hex and decimal
// character references. CDATA content becomes the element's text, and the declaration and comment
// are skipped.
TEST(Xml, ReadsElementsAttributesAndCharacterReferences) {
  XmlElement root;
  std::string error;
  ASSERT_TRUE(
      ParseXml("<?xml version=\"1.0\"?>\n<!-- c --><a:Root xmlns:a=\"u\" k='v&amp;w'>"
               "<b>1 &lt; 2 &#x4E2D;&#25991;</b><![CDATA[<raw>]]><c/></a:Root>",
               root, error))
      << error;
  EXPECT_EQ(root.name, "Root");
  ASSERT_EQ(root.attributes.size(), 2u);
  EXPECT_EQ(root.attributes[1].second, "v&w");
  EXPECT_EQ(root.ChildText("b"), "1 < 2 中文");
  EXPECT_EQ(root.text, "<raw>");
  EXPECT_NE(root.Child("c"), nullptr);
}

// Three summary tasks become folders, not works. With 480 minutes per day, PT40H is 5 days.
// LinkLag 9600 is in tenths of a minute, so it is 960 minutes, or two days. The calendar exception
// covers three whole days.
std::string ProjectXml() {
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Project xmlns="http://schemas.microsoft.com/project">
  <Name>住宅.xml</Name>
  <Title>住宅楼</Title>
  <StartDate>2025-04-01T08:00:00</StartDate>
  <MinutesPerDay>480</MinutesPerDay>
  <CalendarUID>1</CalendarUID>
  <Calendars><Calendar><UID>1</UID><Name>标准</Name>
    <Exceptions><Exception><TimePeriod><FromDate>2025-05-01T00:00:00</FromDate><ToDate>2025-05-03T23:59:00</ToDate></TimePeriod><Name>劳动节</Name><DayWorking>0</DayWorking></Exception></Exceptions>
  </Calendar></Calendars>
  <Tasks>
    <Task><UID>0</UID><ID>0</ID><Name>住宅楼</Name><OutlineLevel>0</OutlineLevel><Summary>1</Summary></Task>
    <Task><UID>10</UID><ID>1</ID><Name>基础</Name><OutlineLevel>1</OutlineLevel><Summary>1</Summary></Task>
    <Task><UID>11</UID><ID>2</ID><Name>挖土</Name><OutlineLevel>2</OutlineLevel><Duration>PT40H0M0S</Duration><Contact>张三</Contact><PercentComplete>20</PercentComplete></Task>
    <Task><UID>12</UID><ID>3</ID><Name>垫层</Name><OutlineLevel>2</OutlineLevel><Duration>PT16H0M0S</Duration>
      <PredecessorLink><PredecessorUID>11</PredecessorUID><Type>1</Type><LinkLag>9600</LinkLag><LagFormat>7</LagFormat></PredecessorLink></Task>
    <Task><UID>20</UID><ID>4</ID><Name>主体</Name><OutlineLevel>1</OutlineLevel><Summary>1</Summary>
      <PredecessorLink><PredecessorUID>10</PredecessorUID><Type>1</Type></PredecessorLink></Task>
    <Task><UID>21</UID><ID>5</ID><Name>一层</Name><OutlineLevel>2</OutlineLevel><Duration>PT80H0M0S</Duration>
      <ConstraintType>4</ConstraintType><ConstraintDate>2025-04-20T08:00:00</ConstraintDate></Task>
    <Task><UID>22</UID><ID>6</ID><Name>封顶</Name><OutlineLevel>2</OutlineLevel><Milestone>1</Milestone><Duration>PT0H0M0S</Duration>
      <PredecessorLink><PredecessorUID>21</PredecessorUID><Type>1</Type></PredecessorLink></Task>
  </Tasks>
</Project>)";
}

TEST(Xml, ProjectTasksLinksSummariesAndCalendar) {
  TScheduleTable t;
  std::string error;
  ASSERT_TRUE(ReadProjectXml(ProjectXml(), t, error)) << error;
  EXPECT_EQ(t.projectName, "住宅楼");
  EXPECT_EQ(t.startDate, "2025-04-01");
  // Only the four non-summary tasks remain, in file order: UIDs 11, 12, 21, 22.
  ASSERT_EQ(t.works.size(), 4u);
  EXPECT_EQ(t.works[0].code, "11");
  EXPECT_EQ(t.works[0].duration, 5);
  EXPECT_EQ(t.works[0].leader, "张三");
  EXPECT_EQ(t.works[0].rate, 20);
  EXPECT_EQ(t.works[0].folder, "基础");
  EXPECT_EQ(t.works[1].preds[0].lag, 2);
  // A link on a summary task ties every work under it.
  ASSERT_EQ(t.works[2].preds.size(), 2u);
  // ConstraintType 4 with a date of 2025-04-20 is 19 days after the 2025-04-01 start.
  EXPECT_EQ(t.works[2].startNoEarlier, 19);
  EXPECT_TRUE(t.works[3].milestone);
  EXPECT_EQ(t.restDays, (std::vector<std::string>{"2025-05-01", "2025-05-02", "2025-05-03"}));
}

// A random table goes to XML and back, is drawn as a network, is turned back into a table, and
// goes through XML again. Names, durations, folders, rest days and precedence must all survive.
TEST(Xml, ProjectToPlanToProjectKeepsWorksDurationsAndPrecedence) {
  for (uint32_t seed : {1u, 2u}) {
    TScheduleTable t = testing::RandomTable({300, 20, 8, 10, 25, true}, seed);
    // Every seventh work gets a folder, alternating a single level and a nested path.
    for (std::size_t i = 0; i < t.works.size(); i += 7) t.works[i].folder = i % 2 ? "甲" : "乙/丙";
    t.restDays = {"2025-01-05", "2025-02-01"};
    TScheduleTable first;
    std::string error;
    ASSERT_TRUE(ReadProjectXml(WriteProjectXml(t), first, error)) << error;
    TPlan plan;
    ASSERT_TRUE(BuildNetwork(first, plan, nullptr, error)) << error;
    EXPECT_EQ(plan.Header.StartDate, "2025-01-01");
    TScheduleTable second;
    ASSERT_TRUE(ReadProjectXml(WriteProjectXml(PlanToTable(plan)), second, error)) << error;
    ASSERT_EQ(second.works.size(), t.works.size());
    EXPECT_EQ(second.restDays, t.restDays);
    std::map<std::string, int> at;
    for (int i = 0; i < static_cast<int>(second.works.size()); ++i) at[second.works[i].code] = i;
    // Closures are compared, not direct links, because drawing may drop a link implied by others.
    const auto c1 = testing::TableClosure(t), c2 = testing::TableClosure(second);
    for (int i = 0; i < static_cast<int>(t.works.size()); ++i) {
      ASSERT_TRUE(at.count(t.works[i].code));
      const TTableWork& b = second.works[at[t.works[i].code]];
      EXPECT_EQ(b.name, t.works[i].name);
      EXPECT_EQ(b.duration, t.works[i].duration);
      EXPECT_EQ(b.folder, t.works[i].folder);
      std::set<std::string> x, y;
      for (int k : c1[i]) x.insert(t.works[k].code);
      for (int k : c2[at[t.works[i].code]]) y.insert(second.works[k].code);
      EXPECT_EQ(x, y) << t.works[i].code;
    }
  }
}

// Damaged copies of good files: every read either succeeds with a sound
// table or fails with a message; nothing crashes or hangs.
TEST(Import, DamagedFilesNeverCrashTheReaders) {
  const std::string csv = WriteCsvTable(testing::RandomTable({40, 20, 10, 10, 8, true}, 5));
  const std::string xml = ProjectXml();
  uint64_t seed = 12345;
  // This 64-bit linear congruential generator has a fixed seed, so each run applies the same
  // damage. The shift keeps the high bits, which vary more than the low ones.
  auto next = [&] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::size_t>(seed >> 33);
  };
  // Separators, quotes, markup characters, digits and link-type letters, plus two high bytes that
  // are not valid UTF-8 on their own.
  const char pieces[] = {',', '"', '\n', '<', '>', '&', ';',    '/',
                         '0', '9', '-',  '+', 'F', 'S', '\x81', '\xFF'};
  for (int round = 0; round < 400; ++round) {
    for (const std::string* source : {&csv, &xml}) {
      std::string bytes = *source;
      const int edits = 1 + static_cast<int>(next() % 6);
      // Edits stop once the text is empty, because next() % bytes.size() would then divide by
      // zero.
      for (int e = 0; e < edits && !bytes.empty(); ++e) {
        const std::size_t at = next() % bytes.size();
        switch (next() % 3) {
          case 0:
            bytes[at] = pieces[next() % sizeof pieces];
            break;
          case 1:
            // An erase may remove up to 8 bytes; erase clamps the count at the end of the string.
            bytes.erase(at, 1 + next() % 8);
            break;
          default:
            bytes.insert(at, 1, pieces[next() % sizeof pieces]);
        }
      }
      TScheduleTable table;
      std::string error;
      const bool ok =
          source == &csv ? ReadCsvTable(bytes, "", table, error) : ReadProjectXml(bytes, table, error);
      // A read that fails must give a message. A table that reads must either build or fail with a
      // message.
      if (!ok) {
        EXPECT_FALSE(error.empty());
        continue;
      }
      TPlan plan;
      if (!BuildNetwork(table, plan, nullptr, error)) {
        EXPECT_FALSE(error.empty());
      }
    }
  }
}

// ImportTable replaces the plan, while ImportTableInto adds to it. A looping table added in must
// leave the work count unchanged. Adding the same CSV again must double the works without any row
// conflicts.
TEST(Import, TableAddedToAnOpenPlan) {
  TempDir dir;
  const std::string csv = std::string(VARUNO_SOURCE_DIR) + "/examples/residential-schedule.csv";
  TPlan plan;
  std::string error;
  ASSERT_TRUE(ImportTable(csv, &plan, &error)) << error;
  const std::size_t works = plan.Works.size();
  const std::string bad = dir.Write("bad.csv", "代号,工期,紧前工作\n1,3,2\n2,3,1\n");
  EXPECT_FALSE(ImportTableInto(bad, &plan, &error));
  EXPECT_NE(error.find("循环"), std::string::npos) << error;
  EXPECT_EQ(plan.Works.size(), works);
  ASSERT_TRUE(ImportTableInto(csv, &plan, &error)) << error;
  EXPECT_EQ(plan.Works.size(), 2 * works);
  EXPECT_TRUE(testing::RowConflicts(plan).empty());
}

// The example table has 60 works. Exporting to CSV and to XML and importing each again must give
// 60 works and the same project length in days.
TEST(Import, ExampleTableDrawsAndExportsBack) {
  TempDir dir;
  const std::string csv = std::string(VARUNO_SOURCE_DIR) + "/examples/residential-schedule.csv";
  TPlan plan;
  std::string error;
  TNetworkStats stats;
  ASSERT_TRUE(ImportTable(csv, &plan, &error, &stats)) << error;
  EXPECT_EQ(stats.tableWorks, 60);
  EXPECT_EQ(plan.Header.StartDate, "2025-03-01");
  EXPECT_FALSE(plan.Outline.empty());
  EXPECT_TRUE(testing::RowConflicts(plan).empty());
  for (const char* name : {"back.csv", "back.xml"}) {
    ASSERT_TRUE(ExportTable(plan, dir.Path(name), &error)) << error;
    TPlan again;
    TNetworkStats s2;
    ASSERT_TRUE(ImportTable(dir.Path(name), &again, &error, &s2)) << error;
    EXPECT_EQ(s2.tableWorks, 60) << name;
    EXPECT_EQ(again.Header.ProjDays, plan.Header.ProjDays) << name;
  }
}

}  // namespace
}  // namespace varuno
