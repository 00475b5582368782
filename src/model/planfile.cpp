// Reader and writer of the plan file format shared by plans (".spt"), the
// defaults file ("pert.dat") and parameter files (".ss").
#include <charconv>
#include <cstdlib>

#include "base/atomicfile.h"
#include "base/dates.h"
#include "base/prompter.h"
#include "model/binio.h"
#include "model/plan.h"

namespace varuno {
namespace {

constexpr int kBlockCount = 18;
constexpr std::size_t kHeaderBytes = 16;
constexpr std::size_t kFirstBlock = kHeaderBytes + 4 * kBlockCount;  // 88
// Nothing the program writes comes near this; a larger file is not a plan.
constexpr std::size_t kMaxFileBytes = 512u << 20;
constexpr const char* kKindText = "spt00.0000.0005";

struct ModeMessages {
  const char* newer;
  const char* older;
};
const ModeMessages kMessages[5] = {
    {"", ""},
    {"工程版本比软件版本更新！请升级新程序", "您所打开的工程是老版本软件所创建，系统自动转换成新版本格式！"},
    {"系统支持文件Pert.dat版本与软件版本不匹配！",
     "您的系统文件Pert.dat是老版本软件所创建，请保存为默认设置，来转换成新版本格式！"},
    {"设置文件版本比软件版本更新，不能使用！",
     "您所打开的设置文件是老版本软件所创建，系统将用新版本格式打开！"},
    {"导入文件版本比软件版本更新，不能使用！", "您所导入的文件是老版本软件所创建，系统将用新版本格式打开！"},
};

// Which blocks each mode reads (index = block number).
bool ReadsBlock(FileMode mode, int block) {
  switch (mode) {
    case fmPlan:
      return true;
    case fmDefaults:
      return block != 17;
    case fmParams:
      return block == 2 || block == 3 || block == 4 || block == 5 || block == 6 || block == 7 || block == 9 ||
             block == 11 || block == 15;
    case fmImport:
      return block == 12 || block == 13;
  }
  return false;
}

bool ParseKind(std::string_view text, TFileVersion& v) {
  if (text.size() < 3) return false;
  std::string kind(text.substr(0, 3));
  for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (kind != "spt") return false;
  v.Kind = kind;
  int numbers[3] = {0, 0, 0};
  std::string_view rest = text.substr(3);
  for (int i = 0; i < 3; ++i) {
    std::size_t dot = rest.find('.');
    std::string_view part = rest.substr(0, dot);
    while (!part.empty() && (part.back() == ' ' || part.back() == '\0')) part.remove_suffix(1);
    if (part.empty() || part.size() > 9) return false;
    auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), numbers[i]);
    if (ec != std::errc() || p != part.data() + part.size()) return false;
    if (dot == std::string_view::npos) {
      if (i != 2) return false;
      break;
    }
    rest = rest.substr(dot + 1);
  }
  v.Major = numbers[0];
  v.Minor = numbers[1];
  v.Version = numbers[2];
  return true;
}

}  // namespace

// Reads into a staging copy of what the mode touches; the plan changes only
// when the whole read succeeded.
class PlanFileReader {
 public:
  PlanFileReader(TPlan& plan, FileMode mode, int version, std::string_view data)
      : plan_(plan), mode_(mode), version_(version), in_(data) {
    header_ = plan.Header;
    settings_ = plan.Settings;
    calendar_ = plan.Calendar;
  }

  bool Read(const uint32_t* offsets, int blockCount, std::string& error) {
    for (int block = 1; block <= kBlockCount; ++block) {
      if (!ReadsBlock(mode_, block)) continue;
      if (block == 18 && (version_ < 4 || blockCount < 18)) continue;
      if (!in_.Seek(offsets[block - 1])) {
        error = "block " + std::to_string(block) + " lies beyond the end of the file";
        return false;
      }
      if (!ReadBlock(block) || !in_.ok()) {
        error = "block " + std::to_string(block) + " is damaged or cut short";
        return false;
      }
    }
    return true;
  }

  void Apply() {
    auto touched = [&](int block) { return ReadsBlock(mode_, block); };
    if (touched(1)) plan_.Header = header_;
    if (mode_ != fmImport) {
      // Settings blocks: what was not read still holds the plan's values.
      plan_.Settings = settings_;
      ApplyZeroDefaults(plan_.Settings);
      plan_.RulerRowHeight = rulerRow_;
      plan_.RulerRowHeight4 = rulerRow_ * 4;
    }
    if (touched(8)) {
      plan_.NoteCells = std::move(cells_);
    }
    if (touched(10)) plan_.ResCharts = std::move(resCharts_);
    if (touched(12)) plan_.Works = std::move(works_);
    if (touched(13)) plan_.Nodes = std::move(nodes_);
    if (touched(14)) plan_.Calendar = calendar_;
    if (touched(17)) plan_.Sections = std::move(sections_);
    // The outline is cleared and rebuilt in the modes that read it, also from
    // files too old to carry one.
    if (touched(18)) plan_.Outline = std::move(outline_);
    LinkPlan(plan_);
  }

 private:
  static void ApplyZeroDefaults(TPlanSettings& s) {
    if (s.DayWidth == 0) s.DayWidth = 10;
    if (s.TitleDistance == 0) s.TitleDistance = 10;
    if (s.SectionNameWidth == 0) s.SectionNameWidth = 70;
    if (s.TitleHeight == 0) s.TitleHeight = 60;
  }

  // A count of records must fit in what is left of the file.
  bool Plausible(std::size_t count, std::size_t minRecordBytes) const {
    return count * minRecordBytes <= in_.remaining();
  }

  bool ReadBlock(int block) {
    switch (block) {
      case 1:
        return ReadHeader();
      case 2:
        for (auto& f : settings_.ShowFonts) in_.Font(f);
        rulerRow_ = std::abs(FontHeightForSize(settings_.ShowFonts[kFontTimeScale].size)) + 8;
        return true;
      case 3:
        for (auto& f : settings_.PrintFonts) in_.Font(f);
        return true;
      case 4:
      case 5:
        for (auto& s : block == 4 ? settings_.ShowStyles : settings_.PrintStyles) {
          s.Color = in_.U32();
          s.Width = in_.U8();
        }
        return true;
      case 6:
        return ReadGeneral();
      case 7: {
        uint16_t freeze = in_.U16();
        if (mode_ != fmParams) settings_.FreezeDay = freeze;
        settings_.CalendarLine = in_.U8();
        settings_.ProjectRuler = in_.U8();
        settings_.RulerStep = in_.U8();
        settings_.NaturalRuler = in_.U8();
        return true;
      }
      case 8:
        return ReadLegend();
      case 9:
        settings_.WorkNoCode = in_.U8();
        settings_.NodeNoCode = in_.U8();
        settings_.NodeRx1 = in_.U8();
        settings_.NodeRy1 = in_.U8();
        settings_.NodeRx2 = in_.U8();
        settings_.NodeRy2 = in_.U8();
        settings_.ArrowStyle = in_.U8();
        settings_.WorkNamePos = in_.U8();
        return true;
      case 10:
        return ReadResCharts();
      case 11:
        return ReadBarOptions();
      case 12:
        return ReadWorks();
      case 13:
        return ReadNodes();
      case 14: {
        std::string_view days = in_.Bytes(kCalendarDays);
        for (std::size_t i = 0; i < days.size(); ++i) {
          uint8_t v = static_cast<uint8_t>(days[i]);
          if (v <= 1) calendar_.Days[i] = v;
        }
        return true;
      }
      case 15:
        return ReadPrint();
      case 16:
        return ReadView();
      case 17:
        return ReadSections();
      case 18:
        return ReadOutline();
    }
    return false;
  }

  bool ReadHeader() {
    TProjectHeader& h = header_;
    h.ProjName = in_.ShortString(limits::kName80);
    h.StartDate = in_.ShortString(limits::kDate);
    h.EndDate = in_.ShortString(limits::kDate);
    h.ProjDays = in_.U16();
    h.ProjLeader = in_.ShortString(limits::kName20);
    h.Construct = in_.ShortString(limits::kName80);
    h.Design = in_.ShortString(limits::kName80);
    h.Owner = in_.ShortString(limits::kName80);
    h.Scout = in_.ShortString(limits::kName80);
    h.Investment = in_.ShortString(limits::kName80);
    h.Describe = in_.LongText(limits::kLongText);
    h.Authorized = in_.ShortString(limits::kName20);
    h.Password = in_.ShortString(limits::kName20);
    h.NetTitle = in_.ShortString(limits::kName80);
    h.BarTitle = in_.ShortString(limits::kName80);
    return true;
  }

  bool ReadGeneral() {
    TPlanSettings& s = settings_;
    s.LineSpacing = in_.U8();
    if (version_ >= 2) s.PrintLineSpacing = in_.U8();
    in_.Bool01(s.AddWorkDialog);
    in_.Bool01(s.HolidayValid);
    in_.Bool01(s.DrawEndFlag);
    in_.Bool01(s.DrawVanguard);
    in_.Bool01(s.AutoSave);
    s.AutoSaveMinutes = in_.U8();
    in_.Bool01(s.TitleFrame);
    if (version_ >= 2) {
      s.TitleDistance = in_.U16();
      if (s.TitleDistance == 0) s.TitleDistance = 10;
      s.TitleHeight = in_.U16();
      s.SectionNameWidth = in_.U16();
      if (s.SectionNameWidth == 0) s.SectionNameWidth = 70;
    }
    s.ResFrameHeight = in_.U16();
    if (version_ >= 2) {
      s.StateStandard = in_.BoolIsOne();
      s.StaggerStyle = in_.U8();
    }
    if (version_ >= 5) s.ExtraRows = in_.U16();
    return true;
  }

  bool ReadLegend() {
    TChartNote& n = settings_.Note;
    cells_.clear();
    if (version_ >= 2) {
      n.NotePlace = in_.U8();
      n.NoteText = in_.LongText(limits::kLongText);
      n.NoteHeight = in_.U16();
      n.NoteWidth = in_.U16();
      n.DescLeftSpace = in_.U8();
      n.DescRightSpace = in_.U8();
      n.DescTopSpace = in_.U8();
      n.DescLineSpace = in_.U8();
      uint16_t count = in_.U16();
      if (!Plausible(count, 14)) return false;
      for (int i = 0; i < count && in_.ok(); ++i) {
        auto c = std::make_unique<TChartNote_CellDesc>();
        c->Row = in_.U8();
        c->Col = in_.U8();
        c->TopRow = in_.U8();
        c->LeftCol = in_.U8();
        c->BottomRow = in_.U8();
        c->RightCol = in_.U8();
        c->Height = in_.I16();
        c->Width = in_.I16();
        c->HAlign = in_.U8();
        c->VAlign = in_.U8();
        c->Text = in_.LongText(65535);
        cells_.push_back(std::move(c));
      }
    } else {
      n.NoteHeight = in_.U16();
      n.NoteWidth = in_.U16();
      uint8_t place = in_.U8();
      if (place == 0)
        n.NotePlace = 2;
      else if (place == 1)
        n.NotePlace = 0;
      n.DescLeftSpace = in_.U8();
      n.DescRightSpace = in_.U8();
      n.DescTopSpace = in_.U8();
      n.DescLineSpace = in_.U8();
      n.NoteText = in_.LongText(limits::kLongText);
      n.NoteRemark = in_.LongText(limits::kLongText);
      for (int i = 1; i <= 19; ++i) n.NoteLabels[i] = in_.ShortString(limits::kShort255);
    }
    return true;
  }

  bool ReadResCharts() {
    uint8_t count = in_.U8();
    resCharts_.clear();
    for (int i = 0; i < count && in_.ok(); ++i) {
      auto r = std::make_unique<Treschart>();
      r->RecNo = in_.U8();
      r->ResCode = in_.ShortString(limits::kResCode);
      r->ResName = in_.ShortString(limits::kResName);
      r->ResUnit = in_.ShortString(limits::kResUnit);
      r->DisKind = in_.U8();
      r->ProgKind = in_.U8();
      r->SSKind = in_.U8();
      r->FillType = in_.U8();
      r->FillColor = in_.U32();
      in_.Bool01(r->CustomPara);
      in_.Font(r->DisFont);
      r->DisColor = in_.U32();
      r->DisWidth = in_.U8();
      in_.Font(r->ProgFont);
      r->ProgColor = in_.U32();
      r->ProgWidth = in_.U8();
      in_.Font(r->SSFont);
      r->SSColor = in_.U32();
      r->SSWidth = in_.U8();
      r->FrameHeight = in_.I16();
      r->LinePara = in_.LongText(65535);
      resCharts_.push_back(std::move(r));
    }
    return true;
  }

  bool ReadBarOptions() {
    TPlanSettings& s = settings_;
    s.RowsPerPage = in_.U8();
    in_.Bool01(s.ShowSeparator);
    in_.Bool01(s.WorkMark);
    in_.Bool01(s.EndMark);
    in_.Bool01(s.ShowLinks);
    s.NumberWidth = in_.U8();
    s.TimeShow = in_.U8();
    for (auto& c : s.BarColumns) {
      in_.Bool01(c.Show);
      c.Width = in_.U16();
    }
    if (version_ >= 1) {
      s.BarHeight = in_.I16();
      s.KeyBarHeight = in_.I16();
    }
    if (version_ >= 2) {
      s.ShowAuxWorks = in_.BoolIsOne();
      s.ShowSuspendWorks = in_.BoolIsOne();
    }
    return true;
  }

  bool ReadWorks() {
    uint16_t count = in_.U16();
    if (!Plausible(count, 100)) return false;
    works_.clear();
    works_.reserve(count);
    for (int i = 0; i < count && in_.ok(); ++i) {
      auto w = std::make_unique<Twork>();
      w->WorkID = in_.U16();
      w->WorkCode = in_.U16();
      w->WorkName = in_.ShortString(limits::kWorkName);
      w->RunTime = in_.U16();
      w->CalStart = in_.U16();
      w->CalEnd = in_.U16();
      w->StartNodeTime = in_.U16();
      w->EndNodeTime = in_.U16();
      w->RealStart = in_.U16();
      w->RealEnd = in_.U16();
      w->PlanStart = in_.U16();
      w->PlanEnd = in_.U16();
      w->ForceStart = in_.U16();
      w->ForceEnd = in_.I16();
      w->Rate = in_.F64();
      w->Holiday = in_.BoolNonZero();
      w->WorkType = in_.U8();
      w->Leader = in_.ShortString(limits::kLeader);
      w->Address = in_.ShortString(limits::kAddress);
      w->Memo = in_.ShortString(limits::kMemo);
      w->ES = in_.U16();
      w->LS = in_.U16();
      w->EF = in_.U16();
      w->LF = in_.U16();
      w->FF = in_.U16();
      w->TF = in_.U16();
      w->UsedFloat = in_.U16();
      w->UsedTotalFloat = in_.U16();
      w->RestFloat = in_.U16();
      w->RestTotalFloat = in_.I16();
      w->StartNode = in_.U16();
      w->EndNode = in_.U16();
      w->StartNodeCode = in_.I16();
      w->EndNodeCode = in_.I16();
      w->Critical = in_.BoolNonZero();
      w->VertPos = in_.U16();
      w->VertPos1 = in_.U16();
      w->VertPos2 = in_.U16();
      w->UseCustomColor = in_.BoolNonZero();
      w->UseCustomWidth = in_.BoolNonZero();
      w->UseNameFont = in_.BoolNonZero();
      w->UseCodeFont = in_.BoolNonZero();
      w->UseNamePos = in_.BoolNonZero();
      w->CustomColor = in_.U32();
      w->CustomWidth = in_.U8();
      in_.Font(w->NameFont);
      in_.Font(w->CodeFont);
      w->NamePosStyle = in_.U8();
      w->UseBarColor = in_.BoolIsOne();
      w->BarColor = in_.U32();
      w->BarPattern = in_.U8();
      if (version_ >= 3) {
        w->AsComponentA = in_.U8();
        w->AsComponentB = in_.U8();
      }
      if (version_ >= 5) {
        w->WorkLoad = in_.ShortString(limits::kShort255);
        w->WorkLoadUnit = in_.ShortString(limits::kShort255);
      } else {
        w->WorkLoad = "0";
        w->WorkLoadUnit = "土方";
      }
      w->EndNodeTimeCopy = w->EndNodeTime;
      works_.push_back(std::move(w));
    }
    return true;
  }

  bool ReadNodes() {
    uint16_t count = in_.U16();
    if (!Plausible(count, 16)) return false;
    nodes_.clear();
    nodes_.reserve(count);
    for (int i = 0; i < count && in_.ok(); ++i) {
      auto n = std::make_unique<TNodeRec>();
      n->NodeID = in_.U16();
      n->NodeCode = in_.I16();
      n->NodeTime = in_.U16();
      n->Earliest = in_.U16();
      n->Latest = in_.I16();
      n->Xpos = in_.I16();
      n->VertPos = in_.U16();
      n->Holiday = in_.I16();
      nodes_.push_back(std::move(n));
    }
    return true;
  }

  bool ReadPrint() {
    TPlanSettings& s = settings_;
    s.PrintKeep1 = in_.U16();
    s.PrintKeep2 = in_.U16();
    s.TopMargin = in_.U16();
    s.LeftMargin = in_.U16();
    s.RightMargin = in_.U16();
    s.BottomMargin = in_.U16();
    s.HeadText = in_.ShortString(limits::kShort255);
    in_.Font(s.HeadFont);
    s.HeadDistance = in_.U16();
    uint8_t align = in_.U8();
    if (align <= 2) s.HeadAlign = align;
    s.FootText = in_.ShortString(limits::kShort255);
    in_.Font(s.FootFont);
    s.FootDistance = in_.U16();
    align = in_.U8();
    if (align <= 2) s.FootAlign = align;
    in_.Bytes(8);  // reserved
    s.FootAlignAsRead = s.FootAlign;
    uint8_t page = in_.U8();
    if (page <= 9) s.PageSize = page;
    s.DrawBorder = in_.BoolNonZero();
    s.PrintFlag = in_.BoolNonZero();
    in_.Bool01(s.Landscape);
    if (version_ >= 2) {
      s.PageWidth = in_.U16();
      s.PageHeight = in_.U16();
    }
    return true;
  }

  bool ReadView() {
    TPlanSettings& s = settings_;
    s.WithRuler = in_.BoolIsOne();
    s.ViewMode = in_.U8();
    s.ResMode = in_.U8();
    s.BarSort = in_.U8();
    s.CanvasWidth = in_.U16();
    s.CanvasHeight = in_.U16();
    s.DayWidth = in_.U8();
    if (s.DayWidth == 0) s.DayWidth = 10;
    if (version_ >= 2) {
      s.PrintDayWidth = in_.U8();
      s.PrintScale = in_.F64();
    }
    return true;
  }

  bool ReadSections() {
    uint16_t count = in_.U16();
    if (!Plausible(count, 12)) return false;
    sections_.clear();
    for (int i = 0; i < count && in_.ok(); ++i) {
      auto s = std::make_unique<TSectionDiv>();
      s->SectionID = in_.U16();
      s->SectionName = in_.ShortString(limits::kName80);
      s->TextDistance = in_.I16();
      s->ShowLine = in_.BoolIsOne();
      s->VertPos = in_.U16();
      s->NameWidth = in_.I16();
      s->SectionHeight = in_.I16();
      sections_.push_back(std::move(s));
    }
    return true;
  }

  bool ReadOutline() {
    uint16_t count = in_.U16();
    if (!Plausible(count, 17)) return false;
    outline_.clear();
    for (int i = 0; i < count && in_.ok(); ++i) {
      auto e = std::make_unique<TOutlineEntry>();
      e->Caption = in_.ShortString(limits::kName80);
      e->Data = in_.I32();
      e->Index = in_.I32();
      e->ParentIndex = in_.I32();
      e->NextIndex = in_.I32();
      outline_.push_back(std::move(e));
    }
    return true;
  }

  TPlan& plan_;
  FileMode mode_;
  int version_;
  ByteReader in_;
  TProjectHeader header_;
  TPlanSettings settings_;
  TRestCalendar calendar_;
  int rulerRow_ = 0;
  std::vector<std::unique_ptr<TChartNote_CellDesc>> cells_;
  std::vector<std::unique_ptr<Treschart>> resCharts_;
  std::vector<std::unique_ptr<Twork>> works_;
  std::vector<std::unique_ptr<TNodeRec>> nodes_;
  std::vector<std::unique_ptr<TSectionDiv>> sections_;
  std::vector<std::unique_ptr<TOutlineEntry>> outline_;
};

bool TPlan::LoadFromFile(const std::string& path, FileMode mode) {
  lastError_.clear();
  std::string data;
  if (!ReadWholeFile(path, data, kMaxFileBytes, &lastError_)) return false;
  if (!LoadFromBytes(data, mode)) {
    lastError_ = path + ": " + lastError_;
    return false;
  }
  return true;
}

bool TPlan::LoadFromBytes(std::string_view data, FileMode mode) {
  lastError_.clear();
  if (mode < fmPlan || mode > fmImport) {
    lastError_ = "unknown file mode";
    return false;
  }
  if (data.size() < kHeaderBytes) {
    lastError_ = "not a plan file";
    return false;
  }
  TFileVersion version;
  if (!ParseKind(data.substr(1, 15), version)) {
    lastError_ = "not a plan file";
    return false;
  }
  versions_[mode] = version;
  if (version.Version >= 6) {
    ShowWarning(kMessages[mode].newer);
    lastError_ = "written by a newer version (file version " + std::to_string(version.Version) + ")";
    return false;
  }
  if (version.Version <= 4) ShowWarning(kMessages[mode].older);

  const int blockCount = version.Version >= 4 ? 18 : 17;
  ByteReader dir(data.substr(kHeaderBytes));
  uint32_t offsets[kBlockCount] = {};
  for (int i = 0; i < blockCount; ++i) offsets[i] = dir.U32();
  if (!dir.ok()) {
    lastError_ = "cut short in its block directory";
    return false;
  }
  PlanFileReader reader(*this, mode, version.Version, data);
  if (!reader.Read(offsets, blockCount, lastError_)) return false;
  reader.Apply();
  LoadResList();
  return true;
}

// --- Writing -------------------------------------------------------------------

class PlanFileWriter {
 public:
  PlanFileWriter(const TPlan& plan, FileMode mode) : plan_(plan), mode_(mode), s_(plan.Settings) {}

  bool Build(std::string& out, std::string& error) {
    const bool full = mode_ == fmPlan;
    if (full && plan_.Works.size() > 65535) return Fail(error, "a plan holds at most 65535 works");
    if (full && plan_.Nodes.size() > 65535) return Fail(error, "a plan holds at most 65535 nodes");
    if (full && plan_.Sections.size() > 65535) return Fail(error, "a plan holds at most 65535 sections");
    if (plan_.NoteCells.size() > 65535 || plan_.Outline.size() > 65535)
      return Fail(error, "the legend or the outline is too large to be saved");

    std::array<ByteWriter, kBlockCount + 1> blocks;
    WriteHeader(blocks[1]);
    for (const auto& f : s_.ShowFonts) blocks[2].Font(f);
    for (const auto& f : s_.PrintFonts) blocks[3].Font(f);
    for (const auto& st : s_.ShowStyles) {
      blocks[4].U32(st.Color);
      blocks[4].U8(st.Width);
    }
    for (const auto& st : s_.PrintStyles) {
      blocks[5].U32(st.Color);
      blocks[5].U8(st.Width);
    }
    WriteGeneral(blocks[6]);
    blocks[7].U16(full ? s_.FreezeDay : 0);
    blocks[7].U8(s_.CalendarLine);
    blocks[7].U8(s_.ProjectRuler);
    blocks[7].U8(s_.RulerStep);
    blocks[7].U8(s_.NaturalRuler);
    WriteLegend(blocks[8]);
    for (uint8_t v : {s_.WorkNoCode, s_.NodeNoCode, s_.NodeRx1, s_.NodeRy1, s_.NodeRx2, s_.NodeRy2,
                      s_.ArrowStyle, s_.WorkNamePos})
      blocks[9].U8(v);
    WriteResCharts(blocks[10]);
    WriteBarOptions(blocks[11]);
    WriteWorks(blocks[12]);
    WriteNodes(blocks[13]);
    if (full) {
      blocks[14].Raw(
          std::string_view(reinterpret_cast<const char*>(plan_.Calendar.Days.data()), kCalendarDays));
    } else {
      blocks[14].Raw(std::string(kCalendarDays, '\0'));
    }
    WritePrint(blocks[15]);
    WriteView(blocks[16]);
    WriteSections(blocks[17]);
    WriteOutline(blocks[18]);

    std::size_t total = kFirstBlock;
    for (int b = 1; b <= kBlockCount; ++b) total += blocks[b].size();
    if (total > 0xFFFFFFFFu) return Fail(error, "the plan is too large for the file format");
    ByteWriter file;
    file.bytes().reserve(total);
    file.U8(15);
    file.Raw(kKindText);
    uint32_t offset = kFirstBlock;
    for (int b = 1; b <= kBlockCount; ++b) {
      file.U32(offset);
      offset += static_cast<uint32_t>(blocks[b].size());
    }
    for (int b = 1; b <= kBlockCount; ++b) file.Raw(blocks[b].bytes());
    out = std::move(file.bytes());
    return true;
  }

 private:
  static bool Fail(std::string& error, const char* why) {
    error = why;
    return false;
  }

  void WriteHeader(ByteWriter& w) {
    if (mode_ != fmPlan) {
      std::string today = FormatDate(Today());
      w.ShortString("", 80);
      w.ShortString(today, limits::kDate);
      w.ShortString(today, limits::kDate);
      w.U16(0);
      for (int i = 0; i < 6; ++i) w.ShortString("", 80);
      w.U16(0);
      for (int i = 0; i < 4; ++i) w.ShortString("", 80);
      return;
    }
    const TProjectHeader& h = plan_.Header;
    w.ShortString(h.ProjName, limits::kName80);
    w.ShortString(h.StartDate, limits::kDate);
    w.ShortString(h.EndDate, limits::kDate);
    w.U16(h.ProjDays);
    w.ShortString(h.ProjLeader, limits::kName20);
    w.ShortString(h.Construct, limits::kName80);
    w.ShortString(h.Design, limits::kName80);
    w.ShortString(h.Owner, limits::kName80);
    w.ShortString(h.Scout, limits::kName80);
    w.ShortString(h.Investment, limits::kName80);
    w.LongText(h.Describe, limits::kLongText);
    w.ShortString(h.Authorized, limits::kName20);
    w.ShortString(h.Password, limits::kName20);
    w.ShortString(h.NetTitle, limits::kName80);
    w.ShortString(h.BarTitle, limits::kName80);
  }

  void WriteGeneral(ByteWriter& w) {
    w.U8(s_.LineSpacing);
    w.U8(mode_ == fmPlan ? s_.PrintLineSpacing : 0);
    w.Bool(s_.AddWorkDialog);
    w.Bool(s_.HolidayValid);
    w.Bool(s_.DrawEndFlag);
    w.Bool(s_.DrawVanguard);
    w.Bool(s_.AutoSave);
    w.U8(s_.AutoSaveMinutes);
    w.Bool(s_.TitleFrame);
    w.U16(s_.TitleDistance);
    w.U16(s_.TitleHeight);
    w.U16(s_.SectionNameWidth);
    w.U16(s_.ResFrameHeight);
    w.Bool(s_.StateStandard);
    w.U8(s_.StaggerStyle);
    w.U16(s_.ExtraRows);
  }

  void WriteLegend(ByteWriter& w) {
    const TChartNote& n = s_.Note;
    w.U8(n.NotePlace);
    w.LongText(mode_ == fmPlan ? n.NoteText : std::string(), limits::kLongText);
    w.U16(n.NoteHeight);
    w.U16(n.NoteWidth);
    w.U8(n.DescLeftSpace);
    w.U8(n.DescRightSpace);
    w.U8(n.DescTopSpace);
    w.U8(n.DescLineSpace);
    w.U16(static_cast<uint16_t>(plan_.NoteCells.size()));
    for (const auto& c : plan_.NoteCells) {
      w.U8(c->Row);
      w.U8(c->Col);
      w.U8(c->TopRow);
      w.U8(c->LeftCol);
      w.U8(c->BottomRow);
      w.U8(c->RightCol);
      w.I16(c->Height);
      w.I16(c->Width);
      w.U8(c->HAlign);
      w.U8(c->VAlign);
      w.LongText(c->Text, 65535);
    }
  }

  void WriteResCharts(ByteWriter& w) {
    std::size_t count = mode_ == fmPlan ? std::min<std::size_t>(plan_.ResCharts.size(), 255) : 0;
    w.U8(static_cast<uint8_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
      const Treschart& r = *plan_.ResCharts[i];
      w.U8(r.RecNo);
      w.ShortString(r.ResCode, limits::kResCode);
      w.ShortString(r.ResName, limits::kResName);
      w.ShortString(r.ResUnit, limits::kResUnit);
      w.U8(r.DisKind);
      w.U8(r.ProgKind);
      w.U8(r.SSKind);
      w.U8(r.FillType);
      w.U32(r.FillColor);
      w.Bool(r.CustomPara);
      w.Font(r.DisFont);
      w.U32(r.DisColor);
      w.U8(r.DisWidth);
      w.Font(r.ProgFont);
      w.U32(r.ProgColor);
      w.U8(r.ProgWidth);
      w.Font(r.SSFont);
      w.U32(r.SSColor);
      w.U8(r.SSWidth);
      w.I16(r.FrameHeight);
      w.LongText(r.LinePara, 65535);
    }
  }

  void WriteBarOptions(ByteWriter& w) {
    w.U8(s_.RowsPerPage);
    w.Bool(s_.ShowSeparator);
    w.Bool(s_.WorkMark);
    w.Bool(s_.EndMark);
    w.Bool(s_.ShowLinks);
    w.U8(s_.NumberWidth);
    w.U8(s_.TimeShow);
    for (const auto& c : s_.BarColumns) {
      w.Bool(c.Show);
      w.U16(c.Width);
    }
    w.I16(s_.BarHeight);
    w.I16(s_.KeyBarHeight);
    w.Bool(s_.ShowAuxWorks);
    w.Bool(s_.ShowSuspendWorks);
  }

  void WriteWorks(ByteWriter& w) {
    if (mode_ != fmPlan) {
      w.U16(0);
      return;
    }
    w.U16(static_cast<uint16_t>(plan_.Works.size()));
    for (const auto& p : plan_.Works) {
      const Twork& k = *p;
      w.U16(k.WorkID);
      w.U16(k.WorkCode);
      w.ShortString(k.WorkName, limits::kWorkName);
      for (uint16_t v : {k.RunTime, k.CalStart, k.CalEnd, k.StartNodeTime, k.EndNodeTime, k.RealStart,
                         k.RealEnd, k.PlanStart, k.PlanEnd, k.ForceStart})
        w.U16(v);
      w.I16(k.ForceEnd);
      w.F64(k.Rate);
      w.Bool(k.Holiday);
      w.U8(k.WorkType);
      w.ShortString(k.Leader, limits::kLeader);
      w.ShortString(k.Address, limits::kAddress);
      w.ShortString(k.Memo, limits::kMemo);
      for (uint16_t v : {k.ES, k.LS, k.EF, k.LF, k.FF, k.TF, k.UsedFloat, k.UsedTotalFloat, k.RestFloat})
        w.U16(v);
      w.I16(k.RestTotalFloat);
      w.U16(k.StartNode);
      w.U16(k.EndNode);
      w.I16(k.StartNodeCode);
      w.I16(k.EndNodeCode);
      w.Bool(k.Critical);
      w.U16(k.VertPos);
      w.U16(k.VertPos1);
      w.U16(k.VertPos2);
      for (bool b : {k.UseCustomColor, k.UseCustomWidth, k.UseNameFont, k.UseCodeFont, k.UseNamePos})
        w.Bool(b);
      w.U32(k.CustomColor);
      w.U8(k.CustomWidth);
      w.Font(k.NameFont);
      w.Font(k.CodeFont);
      w.U8(k.NamePosStyle);
      w.Bool(k.UseBarColor);
      w.U32(k.BarColor);
      w.U8(k.BarPattern);
      w.U8(k.AsComponentA);
      w.U8(k.AsComponentB);
      w.ShortString(k.WorkLoad, limits::kShort255);
      w.ShortString(k.WorkLoadUnit, limits::kShort255);
    }
  }

  void WriteNodes(ByteWriter& w) {
    if (mode_ != fmPlan) {
      w.U16(0);
      return;
    }
    w.U16(static_cast<uint16_t>(plan_.Nodes.size()));
    for (const auto& p : plan_.Nodes) {
      w.U16(p->NodeID);
      w.I16(p->NodeCode);
      w.U16(p->NodeTime);
      w.U16(p->Earliest);
      w.I16(p->Latest);
      w.I16(p->Xpos);
      w.U16(p->VertPos);
      w.I16(p->Holiday);
    }
  }

  void WritePrint(ByteWriter& w) {
    w.U16(s_.PrintKeep1);
    w.U16(s_.PrintKeep2);
    w.U16(s_.TopMargin);
    w.U16(s_.LeftMargin);
    w.U16(s_.RightMargin);
    w.U16(s_.BottomMargin);
    w.ShortString(s_.HeadText, limits::kShort255);
    w.Font(s_.HeadFont);
    w.U16(s_.HeadDistance);
    w.U8(s_.HeadAlign);
    w.ShortString(s_.FootText, limits::kShort255);
    w.Font(s_.FootFont);
    w.U16(s_.FootDistance);
    w.U8(s_.FootAlign);
    w.F64(s_.FootAlignAsRead);
    w.U8(s_.PageSize);
    w.Bool(s_.DrawBorder);
    w.Bool(s_.PrintFlag);
    w.Bool(s_.Landscape);
    w.U16(s_.PageWidth);
    w.U16(s_.PageHeight);
  }

  void WriteView(ByteWriter& w) {
    w.Bool(s_.WithRuler);
    w.U8(s_.ViewMode);
    w.U8(s_.ResMode);
    w.U8(s_.BarSort);
    w.U16(s_.CanvasWidth);
    w.U16(s_.CanvasHeight);
    w.U8(s_.DayWidth);
    w.U8(mode_ == fmPlan ? s_.PrintDayWidth : 0);
    w.F64(mode_ == fmPlan ? s_.PrintScale : 0.0);
  }

  void WriteSections(ByteWriter& w) {
    if (mode_ != fmPlan) {
      w.U16(0);
      return;
    }
    w.U16(static_cast<uint16_t>(plan_.Sections.size()));
    for (const auto& s : plan_.Sections) {
      w.U16(s->SectionID);
      w.ShortString(s->SectionName, limits::kName80);
      w.I16(s->TextDistance);
      w.Bool(s->ShowLine);
      w.U16(s->VertPos);
      w.I16(s->NameWidth);
      w.I16(s->SectionHeight);
    }
  }

  void WriteOutline(ByteWriter& w) {
    if (mode_ == fmParams) {
      w.U16(0);
      return;
    }
    w.U16(static_cast<uint16_t>(plan_.Outline.size()));
    for (const auto& e : plan_.Outline) {
      w.ShortString(e->Caption, limits::kName80);
      w.I32(e->Data);
      w.I32(e->Index);
      w.I32(e->ParentIndex);
      w.I32(e->NextIndex);
    }
  }

  const TPlan& plan_;
  FileMode mode_;
  const TPlanSettings& s_;
};

bool TPlan::SaveToBytes(std::string& bytes, FileMode mode) {
  lastError_.clear();
  if (mode < fmPlan || mode > fmParams) {
    lastError_ = "plans are saved as plan, defaults or parameter files only";
    return false;
  }
  PlanFileWriter writer(*this, mode);
  return writer.Build(bytes, lastError_);
}

bool TPlan::SaveToFile(const std::string& path, FileMode mode) {
  std::string bytes;
  if (!SaveToBytes(bytes, mode)) return false;
  return WriteFileAtomically(path, bytes, &lastError_);
}

}  // namespace varuno
