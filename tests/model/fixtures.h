/*
 * Supplies the shared pieces the model tests build on: a uniquely named scratch directory that
 * lives as long as its object and is removed with its contents, helpers that read and write whole
 * files byte for byte, and a text comparison that reports only the first line where two texts
 * part. A fill routine gives each header field, setting and record list of a plan a non-default
 * value. Tests create a TempDir, form paths in it with its slash operator, save or convert plans
 * there and compare the bytes read back, so anything lost on the way shows up as a byte or line
 * difference.
 */
#pragma once
// Shared test fixtures: a temporary folder and small plans that exercise
// every record and text field.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "base/programfolder.h"
#include "model/plan.h"

namespace varuno::testing {

class TempDir {
 public:
  TempDir() {
    // Two draws from random_device are appended to the prefix so that separate test runs sharing
    // the temp folder get different directories.
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("varuno-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // Owner permissions are restored first so remove_all can delete the entries even if a test
    // took write access away from the folder itself; both calls use the error_code overloads, so
    // the destructor never throws and a failed cleanup is ignored.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  // Joins a file name to the folder and returns a plain string, so tests can write dir /
  // "plan.spt" wherever a string path is taken, including inside shell commands.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path) {
  // A file that cannot be opened yields an empty string rather than an error, since the stream
  // simply produces no characters.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// The first line where two texts differ, for readable failure messages.
inline std::string FirstDifference(const std::string& a, const std::string& b) {
  // Scans both texts while they agree, adding one to line for each newline passed, so line ends as
  // the 1-based line of the first mismatch; for "a\nb" against "a\nc" the scan stops at i = 2 with
  // line = 2.
  std::size_t line = 1, i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) line += a[i++] == '\n';
  // Only texts of equal length that match throughout count as identical; when one is a prefix of
  // the other, i stops at the shorter end and that line is still shown.
  if (i == a.size() && i == b.size()) return "identical";
  // Cuts out the whole line around position at: it searches back from the character before at for
  // the previous newline and forward from at for the next, taking the rest of the text when none
  // follows; for "x\nab" at 3 that gives begin 2 and the line "ab".
  auto lineAt = [](const std::string& s, std::size_t at) {
    std::size_t begin = s.rfind('\n', at == 0 ? 0 : at - 1);
    begin = begin == std::string::npos ? 0 : begin + 1;
    return s.substr(begin, s.find('\n', at) - begin);
  };
  return "line " + std::to_string(line) + ": <" + lineAt(a, i) + "> vs <" + lineAt(b, i) + ">";
}
// On failure only the first differing line is printed rather than both whole texts; each argument
// is evaluated once into the locals, and the do/while(0) wrapper makes the macro act as one
// statement after an if.
#define EXPECT_SAME_TEXT(a, b)                                               \
  do {                                                                       \
    const std::string sa_ = (a), sb_ = (b);                                  \
    EXPECT_TRUE(sa_ == sb_) << ::varuno::testing::FirstDifference(sa_, sb_); \
  } while (0)

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  // Truncates and writes the exact bytes; binary mode avoids newline translation so the file
  // matches what ReadBytes later returns.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A plan with three works on four nodes, every list filled and texts in
// Chinese, so a round trip shows any field that is lost.
inline void FillSamplePlan(TPlan& plan) {
  plan.Header.ProjName = "住宅楼基础工程";
  plan.Header.StartDate = "2026-03-01";
  plan.Header.EndDate = "2026-03-20";
  plan.Header.ProjDays = 20;
  plan.Header.ProjLeader = "王工";
  plan.Header.Construct = "第三建筑公司";
  plan.Header.Design = "设计院";
  plan.Header.Owner = "业主单位";
  plan.Header.Scout = "监理公司";
  plan.Header.Investment = "1200万元";
  // The description holds a CRLF pair, so a round trip must keep both bytes of the break inside
  // long texts; the work memos below do the same.
  plan.Header.Describe = "第一行\r\n第二行";
  plan.Header.Authorized = "李明";
  plan.Header.Password = "secret";
  plan.Header.NetTitle = "基础工程网络计划";
  plan.Header.BarTitle = "基础工程横道图";
  plan.Settings.LineSpacing = 33;
  plan.Settings.FreezeDay = 4;
  plan.Settings.ExtraRows = 3;
  plan.Settings.HeadText = "页眉";
  plan.Settings.ViewMode = 2;
  plan.Settings.DayWidth = 14;
  // 0.75 is exactly representable as a double, so comparing it after a round trip does not depend
  // on rounding.
  plan.Settings.PrintScale = 0.75;
  plan.Settings.Note.NoteText = "说明文字";
  plan.BuildDefaultLegend(false, 18);
  // The labels live only in memory (files keep the cells): clear them so a
  // plan read back compares equal.
  for (auto& label : plan.Settings.Note.NoteLabels) label.clear();
  const char* names[] = {"土方开挖", "垫层", "基础钢筋"};
  // Four nodes with IDs and codes 1 to 4 at days 0, 5, 10 and 15; Latest is one past each day,
  // Xpos runs from -3 to 0 so negative signed values are stored, and Holiday alternates 0 and 1.
  for (int i = 0; i < 4; ++i) {
    TNodeRec* n = plan.AddNode();
    n->NodeID = static_cast<uint16_t>(i + 1);
    n->NodeCode = static_cast<int16_t>(i + 1);
    n->NodeTime = static_cast<uint16_t>(i * 5);
    n->Earliest = n->NodeTime;
    n->Latest = static_cast<int16_t>(n->NodeTime + 1);
    n->Xpos = static_cast<int16_t>(-3 + i);
    n->VertPos = 1;
    n->Holiday = static_cast<int16_t>(i % 2);
  }
  // Work i joins node i + 1 to node i + 2, giving the chain 1, 2, 3, 4 of three five-day works
  // with calculated spans 0-5, 5-10 and 10-15.
  for (int i = 0; i < 3; ++i) {
    Twork* w = plan.NewWork();
    w->WorkName = names[i];
    w->StartNode = static_cast<uint16_t>(i + 1);
    w->EndNode = static_cast<uint16_t>(i + 2);
    w->RunTime = 5;
    w->CalStart = static_cast<uint16_t>(i * 5);
    w->CalEnd = static_cast<uint16_t>(i * 5 + 5);
    // Only the first work has a rate; the other two store -1, and only the middle one is marked as
    // a holiday work.
    w->Rate = i == 0 ? 37.5 : -1;
    w->Holiday = i == 1;
    w->WorkType = static_cast<uint8_t>(i == 2 ? kSuspendedWork : kRealWork);
    w->Leader = "张三";
    w->Address = "一号楼";
    w->Memo = "记录一\r\n记录二";
    w->TF = static_cast<uint16_t>(i);
    // Negative values in the signed fields here and in ForceEnd check that signs survive.
    w->RestTotalFloat = -2;
    w->ForceEnd = -1;
    w->VertPos = w->VertPos1 = w->VertPos2 = 1;
    w->UseNameFont = true;
    w->NameFont.name = "黑体";
    w->NameFont.style = kFontBold | kFontItalic;
    w->UseBarColor = true;
    w->BarPattern = 3;
    w->AsComponentA = 1;
    w->WorkLoad = "120.5";
    w->WorkLoadUnit = "m3";
  }
  // One section, one resource chart and a two-entry outline fill the remaining lists, each owned
  // by the plan through unique_ptr.
  auto section = std::make_unique<TSectionDiv>();
  section->SectionID = 0;
  section->SectionName = "分区说明0";
  section->VertPos = 1;
  plan.Sections.push_back(std::move(section));
  auto res = std::make_unique<Treschart>();
  res->RecNo = 1;
  res->ResCode = "RG01";
  res->ResName = "普工";
  res->ResUnit = "工日";
  res->DisKind = 2;
  res->LinePara = "#0#5#10#5#20";
  res->DisFont.name = "宋体";
  plan.ResCharts.push_back(std::move(res));
  for (int i = 0; i < 2; ++i) {
    auto e = std::make_unique<TOutlineEntry>();
    e->Caption = i == 0 ? "住宅楼基础工程" : "土方";
    e->Data = -1;
    e->Index = i;
    // The first entry's parent is -1 and the second's is 0, making a root with a single child.
    e->ParentIndex = i - 1;
    plan.Outline.push_back(std::move(e));
  }
  // Two days are set to 1 in the calendar's day array, found through IndexOf, so the rest-day list
  // is not empty.
  plan.Calendar.Days[TRestCalendar::IndexOf(2026, 3, 7)] = 1;
  plan.Calendar.Days[TRestCalendar::IndexOf(2026, 3, 8)] = 1;
  LinkPlan(plan);
}

}  // namespace varuno::testing
