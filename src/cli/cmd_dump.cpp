// varuno-cli dump FILE: the file's whole content as one JSON document.
#include <cstdio>

#include "cli/command.h"
#include "cli/planio.h"
#include "model/planjson.h"

namespace varuno::cli {
namespace {

int RunDump(const std::vector<std::string>& args) {
  if (args.size() != 1) return Fail("usage: varuno-cli dump FILE");
  TPlan plan;
  JsonKind kind;
  int version = 0;
  std::string error;
  if (!LoadAny(args[0], plan, kind, version, error)) return Fail(error);
  // Streamed record by record: a large plan's document is never held whole.
  WritePlanJson(
      plan, [](std::string_view part) { std::fwrite(part.data(), 1, part.size(), stdout); }, kind, version);
  // The file is shown as it is; the status is the plan's, as compute gives it.
  return CheckedStatus(args[0], plan);
}

CliCommandRegistrar registrar(
    {"dump", "dump FILE             print everything a plan, pert.dat or .ss file holds as JSON", RunDump});

}  // namespace
}  // namespace varuno::cli
