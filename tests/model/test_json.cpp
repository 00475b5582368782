// The plan as a JSON document.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "model/planjson.h"

namespace varuno {
namespace {

TEST(PlanJson, RoundTripGivesTheSameDocument) {
  TPlan plan;
  testing::FillSamplePlan(plan);
  plan.Settings.Note.NoteLabels[3] = "标签";
  const std::string json = PlanToJson(plan);
  TPlan back;
  std::string error;
  // The password never travels in JSON, so it must be given to read it back.
  EXPECT_FALSE(PlanFromJson(json, back, error));
  EXPECT_NE(error.find("password"), std::string::npos);
  TPlan open;
  testing::FillSamplePlan(open);
  open.Header.Password.clear();
  const std::string openJson = PlanToJson(open);
  ASSERT_TRUE(PlanFromJson(openJson, back, error)) << error;
  EXPECT_SAME_TEXT(PlanToJson(back), openJson);
  EXPECT_EQ(back.Works[1]->PreWorks.size(), 1u) << "a read plan is linked";
}

TEST(PlanJson, PasswordIsNeverWritten) {
  TPlan plan;
  plan.Header.Password = "topsecret";
  const std::string json = PlanToJson(plan);
  EXPECT_EQ(json.find("topsecret"), std::string::npos);
  EXPECT_EQ(json.find("\"Password\""), std::string::npos);
  EXPECT_NE(json.find("\"hasPassword\": true"), std::string::npos);
  // A password given in the document is taken.
  std::string withPassword = json;
  withPassword.replace(withPassword.find("\"hasPassword\": true"), 19,
                       "\"hasPassword\": true, \"Password\": \"abc\"");
  TPlan back;
  std::string error;
  ASSERT_TRUE(PlanFromJson(withPassword, back, error)) << error;
  EXPECT_EQ(back.Header.Password, "abc");
}

TEST(PlanJson, RestDaysAreDates) {
  TPlan plan;
  plan.Calendar.Days[0] = 1;
  plan.Calendar.Days[kCalendarDays - 1] = 1;
  const std::string json = PlanToJson(plan);
  EXPECT_NE(json.find("\"1990-01-01\""), std::string::npos);
  EXPECT_NE(json.find("\"2049-12-31\""), std::string::npos);
}

TEST(PlanJson, BadDocumentsAreRefusedAndChangeNothing) {
  const struct {
    const char* json;
    const char* error;
  } cases[] = {
      {"{", "not a JSON document"},
      {"[1,2]", "must be an object"},
      {R"({"works": [{"WorkID": 70000}]})", "out of range"},
      {R"({"works": [{"RunTime": -1}]})", "out of range"},
      {R"({"works": [{"WorkName": 5}]})", "must be a text"},
      {R"({"nodes": {"NodeID": 1}})", "must be a list"},
      {R"({"settings": {"ShowFonts": []}})", "list of 8"},
      {R"({"restDays": ["2051-01-01"]})", "2051-01-01"},
      {R"({"header": {"ProjDays": 1.5}})", "whole number"},
      {R"({"works": [{"WorkID": 1}, 5]})", "works[1] must be an object"},
      {R"({"works": [], "works": 3})", "works must be a list"},
      {R"({"outline": [{}, {}, {"Index": "x"}]})", "outline[2].Index"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    TPlan plan;
    testing::FillSamplePlan(plan);
    const std::string before = PlanToJson(plan);
    std::string error;
    EXPECT_FALSE(PlanFromJson(c.json, plan, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_SAME_TEXT(PlanToJson(plan), before);
  }
}

// The lists of records are read entry by entry while the document is
// parsed: a list given twice counts as given last, a list of that name
// deeper in the document is not one of the plan's lists, and a list may hold
// no more entries than the plan allows.
TEST(PlanJson, ListsAreReadEntryByEntry) {
  std::string error;
  TPlan plan;
  ASSERT_TRUE(PlanFromJson(R"({"works": [{"WorkID": 1}, {"WorkID": 2}], "nodes": [{"NodeID": 4}],
                               "works": [{"WorkID": 3}], "header": {"works": [{"WorkID": 9}]}})",
                           plan, error))
      << error;
  ASSERT_EQ(plan.Works.size(), 1u);
  EXPECT_EQ(plan.Works[0]->WorkID, 3);
  ASSERT_EQ(plan.Nodes.size(), 1u);
  EXPECT_EQ(plan.Nodes[0]->NodeID, 4);

  std::string many = R"({"resCharts": [)";
  for (int i = 0; i < 256; ++i) many += i ? ",{}" : "{}";
  many += "]}";
  TPlan other;
  EXPECT_FALSE(PlanFromJson(many, other, error));
  EXPECT_NE(error.find("resCharts has more than 255 entries"), std::string::npos) << error;
}

}  // namespace
}  // namespace varuno
