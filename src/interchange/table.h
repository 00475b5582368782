#pragma once
// A schedule as planners keep it outside this program: a list of works, each
// with a code, a duration and its predecessors, as read from a CSV table or
// an MS Project XML file and written back to them.
#include <optional>
#include <string>
#include <vector>

namespace varuno {

// How a predecessor link ties two works. Only finish-to-start can be drawn
// as an arrow network; the others are read so that they can be refused by
// name.
enum class LinkType { FS, SS, FF, SF };
const char* LinkTypeName(LinkType type);

struct TTableLink {
  std::string code;  // the predecessor's code
  LinkType type = LinkType::FS;
  int lag = 0;  // days; negative is a lead
};

struct TTableWork {
  std::string code;
  std::string name;
  int duration = 0;  // days
  bool milestone = false;
  std::vector<TTableLink> preds;
  std::optional<int> startNoEarlier;  // day number from the project start
  std::string leader;                 // person in charge
  double rate = -1;                   // completion percentage, -1 not given
  std::string folder;                 // outline folder path, parts joined by "/"; empty: none
  std::string place;                  // where the row came from, for messages ("第3行", "任务 UID 7")
};

struct TScheduleTable {
  std::string projectName;
  std::string startDate;  // "yyyy-mm-dd"; empty: not given
  std::vector<TTableWork> works;
  std::vector<std::string> restDays;  // "yyyy-mm-dd", non-working days of the calendar
  std::vector<std::string> warnings;  // what was read with a change the user should know of
};

}  // namespace varuno
