// varuno-cli: the headless tool. Each sub-command is registered by its own
// source file; this file only dispatches.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <new>
#include <cstring>

#include "base/programfolder.h"
#include "cli/command.h"

namespace varuno::cli {

// A function-local static is built on first use, so registrars in other files can add to it during
// static initialisation whatever order the files initialise in.
std::vector<CliCommand>& Commands() {
  static std::vector<CliCommand> commands;
  return commands;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "varuno-cli: %s\n", message.c_str());
  return kExitError;
}

// `from_chars` takes a leading '-' but not '+' or spaces, and '+' is refused outright. The whole
// text must be used up, so "12 " fails. With lo ≥ 0, "-3" parses but then fails the range. `out`
// changes only on success.
bool ParseWhole(const std::string& text, long long lo, long long hi, long long& out) {
  if (text.empty() || (text[0] == '+')) return false;
  long long v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Same rules for decimals. `from_chars` can read "inf" and "nan", so `isfinite` refuses them.
bool ParseDecimal(const std::string& text, double lo, double hi, double& out) {
  if (text.empty() || text[0] == '+') return false;
  double v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || !std::isfinite(v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace varuno::cli

namespace {
// Lists the usage lines in the order the commands registered.
void PrintHelp(FILE* out) {
  std::fprintf(out, "usage: varuno-cli COMMAND [ARGS]\n\ncommands:\n");
  for (const auto& c : varuno::cli::Commands()) std::fprintf(out, "  %s\n", c.usage.c_str());
}
}  // namespace

int main(int argc, char** argv) {
  varuno::InitProgramFolder(argv[0]);
  // Without a command, help goes to stderr with status 2; an explicit help request goes to stdout
  // with status 0.
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") ||
      !std::strcmp(argv[1], "help")) {
    PrintHelp(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  for (const auto& c : varuno::cli::Commands()) {
    if (c.name == argv[1]) {
      // The command's arguments leave out the program and command names.
      std::vector<std::string> args(argv + 2, argv + argc);
      try {
        return c.run(args);
      } catch (const std::bad_alloc&) {
        return varuno::cli::Fail("not enough memory for this file or picture");
      } catch (const std::exception& e) {
        return varuno::cli::Fail(e.what());
      }
    }
  }
  varuno::cli::Fail(std::string("unknown command \"") + argv[1] + "\"");
  PrintHelp(stderr);
  return 2;
}
