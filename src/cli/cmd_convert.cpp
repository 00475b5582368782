// varuno-cli convert IN OUT: between plans, pert.dat, parameter files and
// JSON, chosen by the file names.
#include <cstdio>

#include "cli/command.h"
#include "cli/planio.h"

namespace varuno::cli {
namespace {

int RunConvert(const std::vector<std::string>& args) {
  if (args.size() != 2) return Fail("usage: varuno-cli convert IN OUT");
  TPlan plan;
  JsonKind kind;
  int version = 0;
  std::string error;
  if (!LoadAny(args[0], plan, kind, version, error)) return Fail(error);
  // A binary file written here is always of the current version.
  if (FormOf(args[1]) != FileForm::Json) version = kFileVersion;
  if (FormOf(args[1]) == FileForm::Defaults) kind = JsonKind::Defaults;
  if (FormOf(args[1]) == FileForm::Params) kind = JsonKind::Params;
  if (!SaveAny(args[1], plan, kind, version, error)) return Fail(error);
  std::fprintf(stderr, "varuno-cli: wrote %s\n", args[1].c_str());
  // Converted as it is; the status is the plan's, as compute gives it.
  return CheckedStatus(args[0], plan);
}

CliCommandRegistrar registrar({"convert",
                               "convert IN OUT        convert between .spt, .spex, .ss, pert.dat and .json",
                               RunConvert});

}  // namespace
}  // namespace varuno::cli
