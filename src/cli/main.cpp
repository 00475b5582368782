// varuno-cli: the headless tool. Each sub-command is registered by its own
// source file; this file only dispatches.
#include <cstdio>
#include <cstring>

#include "base/programfolder.h"
#include "cli/command.h"

namespace varuno::cli {

std::vector<CliCommand>& Commands() {
  static std::vector<CliCommand> commands;
  return commands;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "varuno-cli: %s\n", message.c_str());
  return 1;
}

}  // namespace varuno::cli

namespace {
void PrintHelp(FILE* out) {
  std::fprintf(out, "usage: varuno-cli COMMAND [ARGS]\n\ncommands:\n");
  for (const auto& c : varuno::cli::Commands()) std::fprintf(out, "  %s\n", c.usage.c_str());
}
}  // namespace

int main(int argc, char** argv) {
  varuno::InitProgramFolder(argv[0]);
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") ||
      !std::strcmp(argv[1], "help")) {
    PrintHelp(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  for (const auto& c : varuno::cli::Commands()) {
    if (c.name == argv[1]) {
      std::vector<std::string> args(argv + 2, argv + argc);
      try {
        return c.run(args);
      } catch (const std::exception& e) {
        return varuno::cli::Fail(e.what());
      }
    }
  }
  varuno::cli::Fail(std::string("unknown command \"") + argv[1] + "\"");
  PrintHelp(stderr);
  return 2;
}
