#pragma once
// Sub-commands of varuno-cli. Each command lives in its own cmd_*.cpp and
// registers itself with a static CliCommandRegistrar.
#include <string>
#include <vector>

namespace varuno::cli {

struct CliCommand {
  std::string name;
  std::string usage;  // one line: "NAME ARGS  what it does"
  // args excludes the program and command names; returns the exit code.
  int (*run)(const std::vector<std::string>& args);
};

std::vector<CliCommand>& Commands();

struct CliCommandRegistrar {
  explicit CliCommandRegistrar(CliCommand command) { Commands().push_back(std::move(command)); }
};

// Prints "varuno-cli: <message>" on stderr and returns 1.
int Fail(const std::string& message);

// Strict option values: the whole text is the number (no sign where lo is 0
// or more, no trailing text, no spaces) and lies within [lo, hi].
bool ParseWhole(const std::string& text, long long lo, long long hi, long long& out);
bool ParseDecimal(const std::string& text, double lo, double hi, double& out);

// Exit statuses shared by every command.
constexpr int kExitOk = 0;
constexpr int kExitError = 1;  // bad arguments, unreadable or unwritable files
constexpr int kExitPlan = 2;   // the plan has a fault the computation reports (loop, missing nodes, ...)

}  // namespace varuno::cli
