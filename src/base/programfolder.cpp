/*
 * Keeps the program folder in one string: ProgramFolder fills it lazily from the current
 * directory, and SetProgramFolder or InitProgramFolder overwrite it. Every stored value ends in
 * '/', so callers append file names directly. A value filled lazily stays until it is replaced.
 */
#include "base/programfolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace varuno {
namespace {
// A function-local static, so that the folder can be set from other static
// initialisers.
std::string& Folder() {
  static std::string folder;
  return folder;
}

std::string WithSlash(std::string s) {
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

bool IsWritableFolder(const fs::path& dir) {
  std::error_code ec;
  // A failure here is ignored; whether the probe file can be created decides the answer.
  fs::create_directories(dir, ec);
  fs::path probe = dir / ".varuno-write-probe";
  {
    FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f) return false;
    std::fclose(f);
  }
  // A failed removal does not change the answer, which rests only on the probe's creation.
  fs::remove(probe, ec);
  return true;
}
}  // namespace

std::string ProgramFolder() {
  std::string& folder = Folder();
  if (folder.empty()) {
    std::error_code ec;
    folder = WithSlash(fs::current_path(ec).string());
  }
  return folder;
}

void SetProgramFolder(const std::string& folder) { Folder() = WithSlash(folder); }

void InitProgramFolder(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // When /proc/self/exe cannot be read, argv0 is taken relative to the current directory.
  if (ec) exe = fs::absolute(argv0 ? argv0 : ".", ec);
  fs::path dir = exe.parent_path();
  // A build or install tree keeps the shipped files in "data" beside or one
  // level above the executable.
  fs::path data;
  for (fs::path candidate : {dir / "data", dir.parent_path() / "data", dir.parent_path() / "share/varuno"}) {
    // The first candidate that holds pert.dat wins, in the order listed.
    if (fs::exists(candidate / "pert.dat", ec)) {
      data = candidate;
      break;
    }
  }
  if (data.empty()) data = dir;
  if (IsWritableFolder(data)) {
    SetProgramFolder(data.string());
    return;
  }
  const char* home = std::getenv("XDG_DATA_HOME");
  fs::path user = home && *home
                      ? fs::path(home)
                      : fs::path(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") / ".local/share";
  user /= "varuno";
  fs::create_directories(user, ec);
  for (const auto& entry : fs::directory_iterator(data, ec)) {
    fs::path target = user / entry.path().filename();
    // Entries already in the user folder are never overwritten; only missing ones are copied from
    // the data folder.
    if (!fs::exists(target, ec)) fs::copy(entry.path(), target, fs::copy_options::recursive, ec);
  }
  SetProgramFolder(user.string());
}

}  // namespace varuno
