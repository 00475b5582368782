#pragma once
// The plan as one JSON document (UTF-8), the form of "varuno-cli dump" and of
// ".json" files. Keys are the record field names. The password is never
// written; "hasPassword" tells whether the plan has one.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "model/plan.h"

namespace varuno {

enum class JsonKind { Plan, Defaults, Params };

// The whole plan as pretty-printed JSON.
std::string PlanToJson(const TPlan& plan, JsonKind kind = JsonKind::Plan, int version = kFileVersion);
// The same document handed to `out` a part at a time (records one by one),
// for output too large to build in memory first.
void WritePlanJson(const TPlan& plan, const std::function<void(std::string_view)>& out,
                   JsonKind kind = JsonKind::Plan, int version = kFileVersion);
// Limits held while a document is parsed, before anything is built from it:
// nesting depth, entries of one list or object, values in all.
constexpr std::size_t kJsonMaxDepth = 64;
constexpr std::size_t kJsonMaxEntries = 65535;
constexpr std::size_t kJsonMaxValues = 8u << 20;
// Largest JSON file the tools read.
constexpr std::size_t kJsonMaxFileBytes = 256u << 20;

// Reads a JSON document made by PlanToJson into `plan` (replacing what the
// document holds). False with a message in `error` (naming the field) when
// it cannot; the plan is then unchanged. `kind` receives the document's
// "kind" ("plan" when absent). Non-finite doubles are the texts "NaN",
// "Infinity" and "-Infinity".
bool PlanFromJson(const std::string& json, TPlan& plan, std::string& error, JsonKind* kind = nullptr);

}  // namespace varuno
