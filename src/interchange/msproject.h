#pragma once
// MS Project's XML interchange format: tasks with their UIDs, names,
// durations, predecessor links (type and lag), milestones, summary tasks
// (read as outline folders) and the project calendar's exceptions (read as
// rest days).
#include <string>
#include <string_view>

#include "interchange/table.h"

namespace varuno {

// Reads a project file. Refuses damaged or hostile XML (entity
// declarations, deep nesting, huge texts) with a message naming the element.
bool ReadProjectXml(std::string_view bytes, TScheduleTable& out, std::string& error);
// Writes a table as a project file.
std::string WriteProjectXml(const TScheduleTable& table);

}  // namespace varuno
