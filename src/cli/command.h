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

}  // namespace varuno::cli
