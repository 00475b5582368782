#pragma once
// The program folder: where the shipped data files ("pert.dat", "res.kys",
// "Except.log", …) live. Resolved once; tests point it at a temporary folder.
#include <string>

namespace varuno {

// Folder with a trailing '/'.
std::string ProgramFolder();
void SetProgramFolder(const std::string& folder);
// Resolves the program folder from the executable's path: the data folder
// beside it, or, when that is not writable, a per-user copy seeded from it.
void InitProgramFolder(const char* argv0);

}  // namespace varuno
