// The streamed JSON document is the built one, byte for byte.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "model/planjson.h"

namespace varuno {
namespace {

// Appends each piece the writer hands to the callback, in order, so the result compares directly
// with PlanToJson's string.
std::string Streamed(const TPlan& plan, JsonKind kind = JsonKind::Plan, int version = kFileVersion) {
  std::string text;
  WritePlanJson(
      plan, [&](std::string_view part) { text.append(part); }, kind, version);
  return text;
}

TEST(JsonStream, SameBytesAsTheWholeDocument) {
  TPlan empty;
  EXPECT_EQ(Streamed(empty), PlanToJson(empty));

  TPlan plan;
  testing::FillSamplePlan(plan);
  // A password, multi-line text, rest days, and quotes and a backslash in a name make both writers
  // take their escaping and left-out-field paths.
  plan.Header.Password = "secret";
  plan.Settings.Note.NoteRemark = "说明\n第二行";
  plan.Settings.Note.NoteLabels[3] = "标签";
  plan.Calendar.Days[TRestCalendar::IndexOf(2024, 3, 2)] = 1;
  plan.Calendar.Days[TRestCalendar::IndexOf(2024, 3, 3)] = 1;
  plan.Works[0]->WorkName = "带\"引号\"和\\n的名字";
  EXPECT_EQ(Streamed(plan), PlanToJson(plan));
  // The Defaults kind at version 3 must match too, not only the plan at the current version.
  EXPECT_EQ(Streamed(plan, JsonKind::Defaults, 3), PlanToJson(plan, JsonKind::Defaults, 3));
}

}  // namespace
}  // namespace varuno
