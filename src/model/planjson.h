#pragma once
// The plan as one JSON document (UTF-8), the form of "varuno-cli dump" and of
// ".json" files. Keys are the record field names. The password is never
// written; "hasPassword" tells whether the plan has one.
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
// Reads a JSON document made by PlanToJson into `plan` (replacing what the
// document holds). False with a message in `error` when it cannot.
bool PlanFromJson(const std::string& json, TPlan& plan, std::string& error);

}  // namespace varuno
