// Reader and writer of the plan file format shared by plans (".spt"), the
// defaults file ("pert.dat") and parameter files (".ss").
#include <charconv>
#include <cstdlib>

#include "base/atomicfile.h"
#include "base/dates.h"
#include "base/prompter.h"
#include "model/binio.h"
#include "model/plan.h"
#include "model/planlayout.h"

namespace varuno {
namespace {

using planlayout::kBlockCount;
constexpr std::size_t kHeaderBytes = 16;
// The header is followed by a directory of one 32-bit offset per block, and the blocks come after
// that.
constexpr std::size_t kFirstBlock = kHeaderBytes + 4 * kBlockCount;  // 88
// Nothing the program writes comes near this; a larger file is not a plan.
constexpr std::size_t kMaxFileBytes = 512u << 20;
// Written after a length byte of 15; ParseKind reads it as kind "spt" with numbers 0, 0 and 5.
constexpr const char* kKindText = "spt00.0000.0005";

struct ModeMessages {
  const char* newer;
  const char* older;
};
// Indexed by FileMode, so entry 0 is never used. The first text of each pair is shown when a file
// is refused as too new, and the second as a warning for version 4 or older.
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
  // Apply calls this too, so a block that is not read here is never copied into the plan either.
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
// when the whole read succeeded. The fields of each block follow the layouts
// in planlayout.h; this class adds what the mode decides.
class PlanFileReader {
 public:
  // Header, settings and calendar start as the plan's own values, so blocks the mode skips leave
  // them unchanged.
  PlanFileReader(TPlan& plan, FileMode mode, int version, std::string_view data)
      : plan_(plan), mode_(mode), version_(version), in_(data) {
    header_ = plan.Header;
    settings_ = plan.Settings;
    calendar_ = plan.Calendar;
  }

  // Each block is read from its offset in the directory. Block 18 is skipped for versions below 4
  // and for 17-entry directories. The first failure stops the read with a message, and the plan is
  // left untouched because everything goes into staging fields.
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

  // Must only run after Read has succeeded, since the staged lists are moved into the plan here.
  // Every mode except import reads block 2, so rulerRow_ holds a real height whenever it is used.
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
    // This runs in every mode, including those that replaced no works or nodes.
    LinkPlan(plan_);
  }

 private:
  // Zero values are replaced by fixed defaults: a DayWidth of 0, for example, becomes 10.
  static void ApplyZeroDefaults(TPlanSettings& s) {
    if (s.DayWidth == 0) s.DayWidth = 10;
    if (s.TitleDistance == 0) s.TitleDistance = 10;
    if (s.SectionNameWidth == 0) s.SectionNameWidth = 70;
    if (s.TitleHeight == 0) s.TitleHeight = 60;
  }

  bool ReadBlock(int block) {
    // The freeze day is saved before the layout overwrites the settings, so that parameter files
    // can put it back.
    const uint16_t freezeDay = settings_.FreezeDay;
    planlayout::FieldReader io(in_, version_);
    if (!planlayout::BlockLayout(io, block, parts_)) return false;
    // Block 2 carries the display fonts, so the ruler height is taken right after it: a font
    // height of -12 gives 20.
    if (block == 2) rulerRow_ = std::abs(FontHeightForSize(settings_.ShowFonts[kFontTimeScale].size)) + 8;
    // Parameter files do not move the freeze day of the plan that loads them.
    if (block == 7 && mode_ == fmParams) settings_.FreezeDay = freezeDay;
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
  planlayout::PlanParts<false> parts_{header_, settings_, cells_,    resCharts_, works_,
                                      nodes_,  calendar_, sections_, outline_};
};

// Reads at most kMaxFileBytes; when parsing fails, the message is prefixed with the path.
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

// The mode is checked before it is used to index versions_ and kMessages. The version is recorded
// before the newer-file check, so it is stored even for a file that is then refused.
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
  // The kind text is read from after the length byte.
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

  // Version 4 and later have 18 directory entries. Older files have 17, and the entry left at zero
  // is never used, because Read skips block 18 for them.
  const int blockCount = version.Version >= 4 ? 18 : 17;
  ByteReader dir(data.substr(kHeaderBytes));
  uint32_t offsets[kBlockCount] = {};
  for (int i = 0; i < blockCount; ++i) offsets[i] = dir.U32();
  if (!dir.ok()) {
    lastError_ = "cut short in its block directory";
    return false;
  }
  // Offsets count from the start of the file, so the reader gets all of the data and not just the
  // part after the directory.
  PlanFileReader reader(*this, mode, version.Version, data);
  if (!reader.Read(offsets, blockCount, lastError_)) return false;
  reader.Apply();
  // The result is ignored, so a plan still loads when the resource file is missing.
  LoadResList();
  return true;
}

// --- Writing -------------------------------------------------------------------

class PlanFileWriter {
 public:
  PlanFileWriter(const TPlan& plan, FileMode mode) : plan_(plan), mode_(mode) {}

  // Counts above 65535 are refused before anything is built; the legend and the outline are
  // checked in every mode, the other lists only for plans.
  bool Build(std::string& out, std::string& error) {
    const bool full = mode_ == fmPlan;
    if (full && plan_.Works.size() > 65535) return Fail(error, "a plan holds at most 65535 works");
    if (full && plan_.Nodes.size() > 65535) return Fail(error, "a plan holds at most 65535 nodes");
    if (full && plan_.Sections.size() > 65535) return Fail(error, "a plan holds at most 65535 sections");
    if (plan_.NoteCells.size() > 65535 || plan_.Outline.size() > 65535)
      return Fail(error, "the legend or the outline is too large to be saved");

    // Defaults and parameter files carry the settings only: an empty header
    // dated today, no lists, an all-working calendar, and none of the values
    // that belong to one plan.
    TProjectHeader emptyHeader;
    TPlanSettings settingsOnly;
    if (!full) {
      emptyHeader.StartDate = emptyHeader.EndDate = FormatDate(Today());
      emptyHeader.ProjDays = 0;
      settingsOnly = plan_.Settings;
      settingsOnly.PrintLineSpacing = 0;
      settingsOnly.FreezeDay = 0;
      settingsOnly.Note.NoteText.clear();
      settingsOnly.PrintDayWidth = 0;
      settingsOnly.PrintScale = 0;
    }
    static const TRestCalendar kAllWorking;
    const planlayout::PlanParts<true> parts{full ? plan_.Header : emptyHeader,
                                            full ? plan_.Settings : settingsOnly,
                                            plan_.NoteCells,
                                            full ? plan_.ResCharts : None<Treschart>(),
                                            full ? plan_.Works : None<Twork>(),
                                            full ? plan_.Nodes : None<TNodeRec>(),
                                            full ? plan_.Calendar : kAllWorking,
                                            full ? plan_.Sections : None<TSectionDiv>(),
                                            mode_ != fmParams ? plan_.Outline : None<TOutlineEntry>()};

    // Index 0 is unused. Each block is written into its own buffer so that every size is known
    // before the offsets are set.
    std::array<ByteWriter, kBlockCount + 1> blocks;
    for (int b = 1; b <= kBlockCount; ++b) {
      planlayout::FieldWriter io(blocks[b]);
      planlayout::BlockLayout(io, b, parts);
    }

    std::size_t total = kFirstBlock;
    for (int b = 1; b <= kBlockCount; ++b) total += blocks[b].size();
    if (total > 0xFFFFFFFFu) return Fail(error, "the plan is too large for the file format");
    ByteWriter file;
    file.bytes().reserve(total);
    // The length byte and the 15 characters of the kind text make up the 16-byte header that
    // LoadFromBytes checks.
    file.U8(15);
    file.Raw(kKindText);
    // Offsets build up from the first block: if block 1 holds 40 bytes, block 2 starts at 88 + 40
    // = 128.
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
  template <class T>
  static const std::vector<std::unique_ptr<T>>& None() {
    static const std::vector<std::unique_ptr<T>> empty;
    return empty;
  }

  const TPlan& plan_;
  FileMode mode_;
};

bool TPlan::SaveToBytes(std::string& bytes, FileMode mode) {
  lastError_.clear();
  // Import files are only read, never written.
  if (mode < fmPlan || mode > fmParams) {
    lastError_ = "plans are saved as plan, defaults or parameter files only";
    return false;
  }
  PlanFileWriter writer(*this, mode);
  return writer.Build(bytes, lastError_);
}

bool TPlan::SaveToFile(const std::string& path, FileMode mode) {
  std::string bytes;
  // The whole file is built in memory before the target file is touched.
  if (!SaveToBytes(bytes, mode)) return false;
  return WriteFileAtomically(path, bytes, &lastError_);
}

}  // namespace varuno
