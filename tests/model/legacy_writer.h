/*
 * Produces the bytes of a plan file in an older layout, building each numbered block in its own
 * ByteWriter before the file is assembled. The version argument decides which fields each block
 * contains and whether block 18, the outline, exists, so one plan can be written as several
 * versions for the reader to load. The assembled file is a length byte, a 15-character version
 * tag, a table of 32-bit block offsets and then the blocks in order, each followed by gap filler
 * bytes, so a reader has to follow the offsets instead of assuming blocks sit back to back.
 */
#pragma once
// Writes plan files in the layouts of older file versions (1 to 4), with
// optional gaps between the blocks, as earlier writers produced them. Only
// the fields the tests look at carry plan values; the rest hold fixed ones.
#include <array>
#include <string>

#include "model/binio.h"
#include "model/plan.h"

namespace varuno::testing {

inline std::string WriteLegacyPlan(const TPlan& plan, int version, int gap) {
  const TPlanSettings& s = plan.Settings;
  // Version 4 and later have 18 blocks, earlier ones 17; the array has 19 writers so blocks are
  // indexed from 1 and b[0] stays unused.
  const int blockCount = version >= 4 ? 18 : 17;
  std::array<ByteWriter, 19> b;
  // 1 header
  const TProjectHeader& h = plan.Header;
  b[1].ShortString(h.ProjName, 80);
  b[1].ShortString(h.StartDate, 10);
  b[1].ShortString(h.EndDate, 10);
  b[1].U16(h.ProjDays);
  for (const std::string* t : {&h.ProjLeader, &h.Construct, &h.Design, &h.Owner, &h.Scout, &h.Investment})
    b[1].ShortString(*t, 80);
  b[1].LongText(h.Describe, 2048);
  for (const std::string* t : {&h.Authorized, &h.Password, &h.NetTitle, &h.BarTitle})
    b[1].ShortString(*t, 80);
  // 2-5 fonts and styles
  for (const auto& f : s.ShowFonts) b[2].Font(f);
  for (const auto& f : s.PrintFonts) b[3].Font(f);
  for (const auto& st : s.ShowStyles) {
    b[4].U32(st.Color);
    b[4].U8(st.Width);
  }
  for (const auto& st : s.PrintStyles) {
    b[5].U32(st.Color);
    b[5].U8(st.Width);
  }
  // 6 general options
  b[6].U8(s.LineSpacing);
  // A field behind a version check is left out entirely, not zeroed, in older files, which shifts
  // every later field in the block.
  if (version >= 2) b[6].U8(s.PrintLineSpacing);
  for (bool v : {s.AddWorkDialog, s.HolidayValid, s.DrawEndFlag, s.DrawVanguard, s.AutoSave}) b[6].Bool(v);
  b[6].U8(s.AutoSaveMinutes);
  b[6].Bool(s.TitleFrame);
  if (version >= 2) {
    b[6].U16(s.TitleDistance);
    b[6].U16(s.TitleHeight);
    b[6].U16(s.SectionNameWidth);
  }
  b[6].U16(s.ResFrameHeight);
  if (version >= 2) {
    b[6].Bool(s.StateStandard);
    b[6].U8(s.StaggerStyle);
  }
  if (version >= 5) b[6].U16(s.ExtraRows);
  // 7 time options
  b[7].U16(s.FreezeDay);
  b[7].U8(s.CalendarLine);
  b[7].U8(s.ProjectRuler);
  b[7].U8(s.RulerStep);
  b[7].U8(s.NaturalRuler);
  // 8 legend
  const TChartNote& n = s.Note;
  // From version 2 the legend block holds the note text followed by the counted list of note cells
  // with their spans, sizes, alignment and text.
  if (version >= 2) {
    b[8].U8(n.NotePlace);
    b[8].LongText(n.NoteText, 2048);
    b[8].U16(n.NoteHeight);
    b[8].U16(n.NoteWidth);
    b[8].U8(n.DescLeftSpace);
    b[8].U8(n.DescRightSpace);
    b[8].U8(n.DescTopSpace);
    b[8].U8(n.DescLineSpace);
    b[8].U16(static_cast<uint16_t>(plan.NoteCells.size()));
    for (const auto& c : plan.NoteCells) {
      for (uint8_t v : {c->Row, c->Col, c->TopRow, c->LeftCol, c->BottomRow, c->RightCol}) b[8].U8(v);
      b[8].I16(c->Height);
      b[8].I16(c->Width);
      b[8].U8(c->HAlign);
      b[8].U8(c->VAlign);
      b[8].LongText(c->Text, 65535);
    }
  } else {
    b[8].U16(n.NoteHeight);
    b[8].U16(n.NoteWidth);
    // Older layouts keep only a one-byte flag for the note place, 0 when NotePlace is 2 and 1 for
    // any other place, and the block ends with labels 1 to 19; label 0 is never written.
    b[8].U8(n.NotePlace == 2 ? 0 : 1);
    b[8].U8(n.DescLeftSpace);
    b[8].U8(n.DescRightSpace);
    b[8].U8(n.DescTopSpace);
    b[8].U8(n.DescLineSpace);
    b[8].LongText(n.NoteText, 2048);
    b[8].LongText(n.NoteRemark, 2048);
    for (int i = 1; i <= 19; ++i) b[8].ShortString(n.NoteLabels[i], 255);
  }
  // 9 network options
  for (uint8_t v :
       {s.WorkNoCode, s.NodeNoCode, s.NodeRx1, s.NodeRy1, s.NodeRx2, s.NodeRy2, s.ArrowStyle, s.WorkNamePos})
    b[9].U8(v);
  // 10 resource chart lines: none
  b[10].U8(0);
  // 11 bar chart options
  b[11].U8(s.RowsPerPage);
  for (bool v : {s.ShowSeparator, s.WorkMark, s.EndMark, s.ShowLinks}) b[11].Bool(v);
  b[11].U8(s.NumberWidth);
  b[11].U8(s.TimeShow);
  for (const auto& c : s.BarColumns) {
    b[11].Bool(c.Show);
    b[11].U16(c.Width);
  }
  if (version >= 1) {
    b[11].I16(s.BarHeight);
    b[11].I16(s.KeyBarHeight);
  }
  if (version >= 2) {
    b[11].Bool(s.ShowAuxWorks);
    b[11].Bool(s.ShowSuspendWorks);
  }
  // 12 works
  b[12].U16(static_cast<uint16_t>(plan.Works.size()));
  for (const auto& p : plan.Works) {
    const Twork& k = *p;
    b[12].U16(k.WorkID);
    b[12].U16(k.WorkCode);
    b[12].ShortString(k.WorkName, 80);
    // Ten unsigned 16-bit day fields follow the name in this order; ForceEnd after them is signed,
    // so -1 is kept.
    for (uint16_t v : {k.RunTime, k.CalStart, k.CalEnd, k.StartNodeTime, k.EndNodeTime, k.RealStart,
                       k.RealEnd, k.PlanStart, k.PlanEnd, k.ForceStart})
      b[12].U16(v);
    b[12].I16(k.ForceEnd);
    b[12].F64(k.Rate);
    b[12].Bool(k.Holiday);
    b[12].U8(k.WorkType);
    b[12].ShortString(k.Leader, 20);
    b[12].ShortString(k.Address, 255);
    b[12].ShortString(k.Memo, 255);
    for (uint16_t v : {k.ES, k.LS, k.EF, k.LF, k.FF, k.TF, k.UsedFloat, k.UsedTotalFloat, k.RestFloat})
      b[12].U16(v);
    b[12].I16(k.RestTotalFloat);
    b[12].U16(k.StartNode);
    b[12].U16(k.EndNode);
    b[12].I16(k.StartNodeCode);
    b[12].I16(k.EndNodeCode);
    b[12].Bool(k.Critical);
    b[12].U16(k.VertPos);
    b[12].U16(k.VertPos1);
    b[12].U16(k.VertPos2);
    for (bool v : {k.UseCustomColor, k.UseCustomWidth, k.UseNameFont, k.UseCodeFont, k.UseNamePos})
      b[12].Bool(v);
    b[12].U32(k.CustomColor);
    b[12].U8(k.CustomWidth);
    b[12].Font(k.NameFont);
    b[12].Font(k.CodeFont);
    b[12].U8(k.NamePosStyle);
    b[12].Bool(k.UseBarColor);
    b[12].U32(k.BarColor);
    b[12].U8(k.BarPattern);
    // The two component bytes are present only from version 3, and the work load strings only when
    // version is 5 or more.
    if (version >= 3) {
      b[12].U8(k.AsComponentA);
      b[12].U8(k.AsComponentB);
    }
    if (version >= 5) {
      b[12].ShortString(k.WorkLoad, 255);
      b[12].ShortString(k.WorkLoadUnit, 255);
    }
  }
  // 13 nodes
  b[13].U16(static_cast<uint16_t>(plan.Nodes.size()));
  for (const auto& p : plan.Nodes) {
    b[13].U16(p->NodeID);
    b[13].I16(p->NodeCode);
    b[13].U16(p->NodeTime);
    b[13].U16(p->Earliest);
    b[13].I16(p->Latest);
    b[13].I16(p->Xpos);
    b[13].U16(p->VertPos);
    b[13].I16(p->Holiday);
  }
  // 14 calendar
  b[14].Raw(std::string_view(reinterpret_cast<const char*>(plan.Calendar.Days.data()), kCalendarDays));
  // 15 print options
  for (uint16_t v : {s.PrintKeep1, s.PrintKeep2, s.TopMargin, s.LeftMargin, s.RightMargin, s.BottomMargin})
    b[15].U16(v);
  b[15].ShortString(s.HeadText, 255);
  b[15].Font(s.HeadFont);
  b[15].U16(s.HeadDistance);
  b[15].U8(s.HeadAlign);
  b[15].ShortString(s.FootText, 255);
  b[15].Font(s.FootFont);
  b[15].U16(s.FootDistance);
  b[15].U8(s.FootAlign);
  // This eight-byte slot always holds 0.0; no plan field is written there.
  b[15].F64(0);
  b[15].U8(s.PageSize);
  b[15].Bool(s.DrawBorder);
  b[15].Bool(s.PrintFlag);
  b[15].Bool(s.Landscape);
  if (version >= 2) {
    b[15].U16(s.PageWidth);
    b[15].U16(s.PageHeight);
  }
  // 16 view options
  b[16].Bool(s.WithRuler);
  b[16].U8(s.ViewMode);
  b[16].U8(s.ResMode);
  b[16].U8(s.BarSort);
  b[16].U16(s.CanvasWidth);
  b[16].U16(s.CanvasHeight);
  b[16].U8(s.DayWidth);
  if (version >= 2) {
    b[16].U8(s.PrintDayWidth);
    b[16].F64(s.PrintScale);
  }
  // 17 sections
  b[17].U16(static_cast<uint16_t>(plan.Sections.size()));
  for (const auto& p : plan.Sections) {
    b[17].U16(p->SectionID);
    b[17].ShortString(p->SectionName, 80);
    b[17].I16(p->TextDistance);
    b[17].Bool(p->ShowLine);
    b[17].U16(p->VertPos);
    b[17].I16(p->NameWidth);
    b[17].I16(p->SectionHeight);
  }
  // 18 outline
  b[18].U16(static_cast<uint16_t>(plan.Outline.size()));
  for (const auto& e : plan.Outline) {
    b[18].ShortString(e->Caption, 80);
    b[18].I32(e->Data);
    b[18].I32(e->Index);
    b[18].I32(e->ParentIndex);
    b[18].I32(e->NextIndex);
  }

  ByteWriter file;
  // The length byte 15 matches the tag: fourteen fixed characters plus one version digit, so
  // version 3 gives spt00.0000.0003.
  file.U8(15);
  std::string kind = "spt00.0000.000" + std::to_string(version);
  file.Raw(kind);
  // Block 1 starts after the 16-byte prefix, the offset table and one gap: for version 4 with gap
  // 8 that is 16 + 4 * 18 + 8 = 96, and each later offset adds the previous block's size plus one
  // gap.
  uint32_t offset = 16 + 4 * blockCount + gap;
  for (int i = 1; i <= blockCount; ++i) {
    file.U32(offset);
    offset += static_cast<uint32_t>(b[i].size()) + gap;
  }
  // The same filler run follows the offset table and every block, matching the gap counted into
  // each offset; with gap 0 it is empty and the blocks are contiguous.
  std::string junk(gap, '\xCC');
  file.Raw(junk);
  for (int i = 1; i <= blockCount; ++i) {
    file.Raw(b[i].bytes());
    file.Raw(junk);
  }
  return file.bytes();
}

}  // namespace varuno::testing
