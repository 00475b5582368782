// The JSON reader of our own (JsonCursor) and the plan reader built on it:
// the same texts are JSON as for nlohmann's parser, with the same values, and
// the plan's lists are read field by field with the same outcome as a
// document tree would give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "model/jsonread.h"
#include "model/planjson.h"

namespace varuno {
namespace {

using Json = nlohmann::ordered_json;

constexpr JsonLimits kLimits{kJsonMaxDepth, kJsonMaxEntries, kJsonMaxValues};

// The whole text as one value, or nothing when the cursor finds it is not
// JSON.
std::optional<Json> ReadWhole(const std::string& text) {
  std::function<Json(JsonCursor&)> value = [&](JsonCursor& c) -> Json {
    switch (c.Peek()) {
      case JsonType::Object: {
        Json o = Json::object();
        c.OpenObject();
        std::string_view key;
        while (c.NextKey(key)) {
          std::string name(key);
          o[name] = value(c);
        }
        return o;
      }
      case JsonType::Array: {
        Json a = Json::array();
        c.OpenArray();
        while (c.NextEntry()) a.push_back(value(c));
        return a;
      }
      case JsonType::String:
        return std::string(c.ReadString());
      case JsonType::Number: {
        const JsonNumber n = c.ReadNumber();
        if (n.kind == JsonNumber::Unsigned) return n.u;
        if (n.kind == JsonNumber::Integer) return n.i;
        return n.f;
      }
      case JsonType::True:
      case JsonType::False:
        return c.ReadBool();
      case JsonType::Null:
        c.ReadNull();
        return nullptr;
    }
    return nullptr;
  };
  try {
    JsonCursor c(text, kLimits);
    Json v = value(c);
    c.Finish();
    return v;
  } catch (const JsonSyntaxError&) {
    return std::nullopt;
  }
}

// Same kind and same value, doubles bit for bit.
void ExpectSameValue(const Json& mine, const Json& theirs) {
  ASSERT_EQ(mine.type(), theirs.type()) << mine.dump() << " vs " << theirs.dump();
  if (theirs.is_number_float()) {
    const double a = mine.get<double>(), b = theirs.get<double>();
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << a << " vs " << b;
  } else if (theirs.is_structured()) {
    ASSERT_EQ(mine.size(), theirs.size());
    auto m = mine.begin();
    for (auto t = theirs.begin(); t != theirs.end(); ++t, ++m) {
      if (theirs.is_object()) {
        EXPECT_EQ(m.key(), t.key());
      }
      ExpectSameValue(*m, *t);
    }
  } else {
    EXPECT_EQ(mine, theirs);
  }
}

TEST(JsonRead, TheSameTextsAreJsonWithTheSameValues) {
  const std::string cases[] = {
      // strings: escapes, surrogate pairs, UTF-8 as RFC 3629 has it
      R"(["\"\\\/\b\f\n\r\t"])",
      R"(["\u0041\u00e9\u4E2D\uffff"])",
      R"(["\ud83d\ude00", "\uD834\uDD1E"])",
      R"(["\u0000"])",
      R"(["\ud83d"])",
      R"(["\ude00"])",
      R"(["\ud83d\u0041"])",
      R"(["\ud83dx"])",
      R"(["\u12G4"])",
      R"(["\u12"])",
      R"(["\x"])",
      R"(["\)",
      "[\"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\"]",
      "[\"\xc0\xaf\"]",
      "[\"\xe0\x80\x80\"]",
      "[\"\xed\xa0\x80\"]",
      "[\"\xf4\x90\x80\x80\"]",
      "[\"\xf5\x80\x80\x80\"]",
      "[\"\x80\"]",
      "[\"\xc3\"]",
      "[\"\xe4\xb8\"]",
      "[\"\xff\"]",
      "[\"a\tb\"]",
      "[\"a\x01\"]",
      "[\"a\x7f\"]",
      std::string("[\"a\0b\"]", 7),
      "[\"abc",
      "\"",
      "",
      // numbers at the edges of the whole and the double kinds
      "[0, -0, 1, -1, 18446744073709551615, 18446744073709551616, 9223372036854775807, 9223372036854775808]",
      "[-9223372036854775808, -9223372036854775809, 100000000000000000000000]",
      "[1.0, -0.0, 1e2, 1E+2, 1e-2, 0.1, 4.9e-324, 2.4703282292062328e-324, 2.4703282292062327e-324]",
      "[1.7976931348623157e308, 1e-400, -1e-400, 0.1000000000000000055511151231257827021181583404541015625]",
      "[1e999]",
      "[-1e999]",
      "[1.7976931348623159e308]",
      "[01]",
      "[-01]",
      "[1.]",
      "[.5]",
      "[+1]",
      "[-]",
      "[1e]",
      "[1e+]",
      "[--1]",
      "[0x10]",
      "[1.5e3.2]",
      "[-a]",
      // literals and structure
      "[true, false, null]",
      "[tru]",
      "[nul]",
      "[truex]",
      "[True]",
      "{}",
      "[]",
      "[1,]",
      "[,1]",
      "{\"a\":1,}",
      "{\"a\" 1}",
      "{1:2}",
      "{\"a\":1 \"b\":2}",
      "[1 2]",
      "{\"a\":{\"b\":[{}]}}",
      " \t\r\n[ 1 ]\n ",
      // what may stand around the document
      "\xef\xbb\xbf[1]",
      "\xef\xbb[1]",
      "\xef[1]",
      std::string("[1]\0junk", 8),
      std::string("[1] \0", 5),
      "[1] x",
      "[1] [2]",
      "/* comment */ [1]",
      "1",
      "\"text\"",
      "null",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    const bool theirs = Json::accept(text);
    const std::optional<Json> mine = ReadWhole(text);
    ASSERT_EQ(mine.has_value(), theirs);
    if (theirs) ExpectSameValue(*mine, Json::parse(text));
  }
}

TEST(JsonRead, LimitsAreHeldWhereTheyAreBreached) {
  auto refusal = [](const std::string& text) -> std::string {
    try {
      JsonCursor c(text, JsonLimits{4, 3, 12});
      c.Skip();
      c.Finish();
    } catch (const JsonLimitError& e) {
      return e.what();
    } catch (const JsonSyntaxError&) {
      return "not JSON";
    }
    return "";
  };
  const struct {
    const char* text;
    const char* refusal;
  } cases[] = {
      {"[[[[]]]]", ""},
      {"[[[[[]]]]]", "the document is nested more than 4 levels deep"},
      {"[1,2,3]", ""},
      {"[1,2,3,4]", "the document has more than 3 entries"},
      {R"({"a": {"b": [1,2,3,4]}})", "a.b has more than 3 entries"},
      // only the keys of the two top levels name a level
      {R"({"a": [{"b": [1,2,3,4]}]})", "a has more than 3 entries"},
      {"[[1,2,3],[1,2,3],[1,2]]", ""},
      {"[[1,2,3],[1,2,3],[1,2,3]]", "the document holds more than 12 values"},
      // a breach is found where it happens, before a later fault of syntax
      {"[[1,2,3,4] x", "the document has more than 3 entries"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(refusal(c.text), c.refusal);
  }
}

std::string Refusal(const std::string& json) {
  TPlan plan;
  std::string error;
  if (PlanFromJson(json, plan, error)) return "";
  return error.empty() ? "(refused without a message)" : error;
}

// A text that is not JSON is refused in nlohmann's words, with the line and
// column of the fault.
TEST(JsonRead, NotJsonIsRefusedWithLineAndColumn) {
  const struct {
    std::string json;
    const char* says;
  } cases[] = {
      {"{\n  \"works\": [\n    {\"WorkID\": 1,}\n  ]\n}", "line 3, column 18"},
      {"{\"works\": [{\"WorkName\": \"a\\ud800b\"}]}", "line 1, column 33"},
      {"{\"works\": [{\"WorkID\": 01}]}", "line 1, column 24"},
      {"{\"works\": [{\"Rate\": 1e999}]}", "number overflow parsing '1e999'"},
      {"{\"works\": [\n{\"WorkName\": \"\xed\xa0\x80\"}]}", "line 2, column 16"},
      {"{\"works\": [{\"WorkID\": 1}]} x", "line 1, column 28"},
      {"", "line 1, column 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    std::string theirs;
    try {
      const Json parsed = Json::parse(c.json);
      ADD_FAILURE() << "parsed: " << parsed.dump();
    } catch (const Json::exception& e) {
      theirs = e.what();
      theirs = theirs.substr(theirs.find("] ") + 2);
    }
    ASSERT_FALSE(theirs.empty());
    EXPECT_EQ(Refusal(c.json), "not a JSON document (" + theirs + ")");
    EXPECT_NE(theirs.find(c.says), std::string::npos) << theirs;
  }
}

// The lists' records are read field by field from the text; what comes out
// is what reading the finished entry would give.
TEST(JsonRead, FieldsOfAnEntryCountAsGivenLast) {
  std::string error;
  TPlan plan;
  ASSERT_TRUE(PlanFromJson(R"({"works": [{"RunTime": "x", "Rate": "NaN", "RunTime": 4,
      "NameFont": {"size": 30, "style": 3}, "Wor\u006bName": "\u00e9\ud83d\ude00\n",
      "unknown": {"deep": [1, {"RunTime": "y"}]}, "NameFont": {"name": "黑体", "size": "z", "size": 12},
      "Rate": -0, "Rate": 18446744073709551616, "WorkID": 7}]})",
                           plan, error))
      << error;
  ASSERT_EQ(plan.Works.size(), 1u);
  const Twork& w = *plan.Works[0];
  EXPECT_EQ(w.RunTime, 4);
  EXPECT_EQ(w.WorkName, "\xc3\xa9\xf0\x9f\x98\x80\n");
  EXPECT_EQ(w.Rate, 18446744073709551616.0);
  EXPECT_EQ(w.WorkID, 7);
  // A record field given again is read afresh: the first one's size and
  // style are gone.
  EXPECT_EQ(w.NameFont.name, "黑体");
  EXPECT_EQ(w.NameFont.size, 12);
  EXPECT_EQ(w.NameFont.style, TFontRec{}.style);
}

TEST(JsonRead, AnEntryFaultNamesTheFirstFieldInRecordOrder) {
  const std::string deep = std::string(64, '[') + std::string(64, ']');
  // Whole messages, or a part of them.
  const struct {
    std::string json;
    std::string error;
    bool whole;
  } cases[] = {
      // WorkID comes before RunTime in a work, whatever the order in the text
      {R"({"works": [{"RunTime": "x", "WorkID": "y"}]})",
       "works[0].WorkID must be a whole number from 0 to 65535", true},
      {R"({"works": [{"NameFont": {"size": 500}, "CodeFont": 4, "WorkID": -3}]})",
       "works[0].WorkID is out of range (-3): must be a whole number from 0 to 65535", true},
      {R"({"works": [{"CodeFont": 4, "NameFont": {"charset": 1.5, "size": 500}}]})",
       "works[0].NameFont.size is out of range (500): must be a whole number from 0 to 255", true},
      {R"({"works": [{"WorkID": 1e2}]})",
       "works[0].WorkID is not a whole number (100.0): must be a whole number from 0 to 65535", true},
      {R"({"works": [{"WorkID": 100000000000000000000000}]})",
       "works[0].WorkID is not a whole number (9.999999999999999e+22): must be a whole number from 0 to "
       "65535",
       true},
      {R"({"works": [{"ForceEnd": -9223372036854775808}]})",
       "works[0].ForceEnd is out of range (-9223372036854775808): must be a whole number from -32768 to "
       "32767",
       true},
      {R"({"works": [{"Rate": "nan"}]})",
       R"(works[0].Rate must be a number (or "NaN", "Infinity", "-Infinity"))", true},
      {R"({"works": [{"Rate": [1]}]})",
       R"(works[0].Rate must be a number (or "NaN", "Infinity", "-Infinity"))", true},
      {R"({"works": [{"Holiday": 1}]})", "works[0].Holiday must be true or false", true},
      {R"({"works": [{"WorkName": null}]})", "works[0].WorkName must be a text", true},
      {R"({"works": [{"NameFont": []}]})", "works[0].NameFont must be an object", true},
      {R"({"nodes": [{}, {"Holiday": 40000}]})",
       "nodes[1].Holiday is out of range (40000): must be a whole number from -32768 to 32767", true},
      {R"({"resCharts": [{"SSFont": {"colour": -1}}]})",
       "resCharts[0].SSFont.colour is out of range (-1): must be a whole number from 0 to 4294967295", true},
      {R"({"sections": [[]]})", "sections[0] must be an object", true},
      {R"({"noteCells": [{"Text": 1}]})", "noteCells[0].Text must be a text", true},
      {R"({"outline": [{"Data": 2147483648}]})",
       "outline[0].Data is out of range (2147483648): must be a whole number from -2147483648 to 2147483647",
       true},
      // the first faulty entry counts, even when a later list replaces it
      {R"({"works": [{"WorkID": 1}, {"WorkID": 1.5}], "works": [{"WorkID": "y"}]})",
       "works[1].WorkID is not a whole number (1.5)", false},
      // an entry's fault is reported only when the text is JSON within the limits
      {R"({"works": [{"WorkID": 1.5}], "x": tru})", "not a JSON document", false},
      {R"({"works": [{"WorkID": 1.5}], "x": )" + deep + "}",
       "the document is nested more than 64 levels deep", true},
      // and before any fault of the other parts
      {R"({"header": {"ProjDays": "x"}, "works": [{"WorkID": 1.5}]})",
       "works[0].WorkID is not a whole number (1.5)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const std::string error = Refusal(c.json);
    if (c.whole)
      EXPECT_EQ(error, c.error);
    else
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// Where the plan's own limits or the document's are breached, the message
// names the list or the member, as the keys of the top two levels say.
TEST(JsonRead, PlanLimitsNameTheirPlace) {
  auto members = [](int n) {
    std::string s = "{";
    for (int i = 0; i < n; ++i) s += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    return s + "}";
  };
  auto entries = [](int n, const char* value) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::string(value);
    return s + "]";
  };
  const struct {
    std::string json;
    const char* error;
  } cases[] = {
      {"{\"header\": " + members(65536) + "}", "header has more than 65535 entries"},
      {"{\"settings\": {\"ShowFonts\": " + entries(65536, "{}") + "}}",
       "settings.ShowFonts has more than 65535 entries"},
      {"{\"works\": [{\"NameFont\": " + members(65536) + "}]}", "works has more than 65535 entries"},
      {"{\"works\": " + entries(65536, "{}") + "}", "works has more than 65535 entries"},
      {"{\"resCharts\": " + entries(256, "{}") + "}", "resCharts has more than 255 entries"},
      {"{\"works\": [" + std::string(62, '[') + std::string(62, ']') + "]}", "works[0] must be an object"},
      {"{\"works\": [" + std::string(63, '[') + std::string(63, ']') + "]}",
       "the document is nested more than 64 levels deep"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(Refusal(c.json), c.error);
  }
  EXPECT_EQ(Refusal("{\"resCharts\": " + entries(255, "{}") + "}"), "");
  EXPECT_EQ(Refusal("{\"header\": " + members(65535) + "}"), "");
}

}  // namespace
}  // namespace varuno
