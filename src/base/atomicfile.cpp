#include "base/atomicfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

namespace varuno {
namespace {

namespace fs = std::filesystem;

void SetError(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
}

// Temporary files are named ".NAME.XXXXXX" beside the target; the writer
// holds an exclusive lock on its temporary file for as long as it writes, so
// a temporary file nobody holds a lock on belongs to a save that died.
constexpr int kRandomChars = 6;

bool IsTemporaryOf(const std::string& entry, const std::string& name) {
  const std::string prefix = "." + name + ".";
  if (entry.size() != prefix.size() + kRandomChars || entry.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (std::size_t i = prefix.size(); i < entry.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(entry[i]);
    if (!std::isalnum(c)) return false;
  }
  return true;
}

// Creates a locked temporary file for `target`; -1 on failure.
int CreateLockedTemporary(const fs::path& dir, const std::string& name, std::string& tempPath) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    tempPath = (dir / ("." + name + ".XXXXXX")).string();
    int fd = mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX) != 0) {
      ::close(fd);
      ::unlink(tempPath.c_str());
      return -1;
    }
    // A clean-up of another save may have taken the file in the moment
    // between its creation and the lock: then it is gone; make another.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
    ::close(fd);
  }
  errno = EAGAIN;
  return -1;
}

void SyncFolder(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string DescribeSize(std::uint64_t bytes) {
  char text[64];
  if (bytes >= (1ull << 30))
    std::snprintf(text, sizeof text, "%.1f GB", double(bytes) / double(1ull << 30));
  else if (bytes >= (1ull << 20))
    std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / double(1ull << 20));
  else if (bytes >= 1024)
    std::snprintf(text, sizeof text, "%.1f KB", double(bytes) / 1024.0);
  else
    std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
  return text;
}

std::string ResolveSaveTarget(const std::string& path) {
  fs::path p(path);
  // Links may chain; a loop of links ends the walk where it stands (the
  // rename then fails with the system's own message).
  for (int depth = 0; depth < 40; ++depth) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
    fs::path next = fs::read_symlink(p, ec);
    if (ec) break;
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return p.string();
}

int RemoveStaleTemporaries(const std::string& target) {
  const fs::path t(target);
  const fs::path dir = t.has_parent_path() ? t.parent_path() : fs::path(".");
  const std::string name = t.filename().string();
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  int removed = 0;
  while (dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    if (!IsTemporaryOf(entry, name)) continue;
    const std::string full = (dir / entry).string();
    int fd = ::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st {};
    // Only our own regular files, and only when no save holds them.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (::unlink(full.c_str()) == 0) ++removed;
    }
    ::close(fd);
  }
  ::closedir(d);
  return removed;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  const std::string target = ResolveSaveTarget(path);
  const fs::path t(target);
  const fs::path dir = t.has_parent_path() ? t.parent_path() : fs::path(".");
  const std::string name = t.filename().string();
  RemoveStaleTemporaries(target);
  std::string temp;
  int fd = CreateLockedTemporary(dir, name, temp);
  if (fd < 0) {
    SetError(error, "cannot create a file in " + dir.string());
    return false;
  }
  // Keep the permissions of the file being replaced; a new file gets the
  // usual rw-r--r-- (mkstemp would give rw-------).
  struct stat st {};
  mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  ::fchmod(fd, mode);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetError(error, "cannot write " + path);
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) {
    SetError(error, "cannot flush " + path);
    ok = false;
  }
  if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
    SetError(error, "cannot replace " + path);
    ok = false;
  }
  if (!ok) ::unlink(temp.c_str());
  // Closing releases the lock, after the temporary file has its final name
  // or is gone.
  if (::close(fd) != 0 && ok) {
    SetError(error, "cannot close " + path);
    ok = false;
  }
  if (ok) SyncFolder(dir);
  return ok;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::size_t maxBytes, std::string* error) {
  bytes.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, "cannot open " + path);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    SetError(error, "cannot read " + path);
    ::close(fd);
    return false;
  }
  auto fail = [&](const std::string& what) {
    if (error) *error = path + ": " + what;
    ::close(fd);
    bytes.clear();
    bytes.shrink_to_fit();
    return false;
  };
  if (S_ISDIR(st.st_mode)) return fail("is a folder, not a file");
  if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) return fail("is a device, not a file");
  const std::string limit = " (at most " + DescribeSize(maxBytes) + " can be read)";
  if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > maxBytes)
    return fail("is too large: " + DescribeSize(static_cast<std::uint64_t>(st.st_size)) + limit);
  try {
    if (S_ISREG(st.st_mode)) bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0) {
        if (errno == EINTR) continue;
        SetError(error, "cannot read " + path);
        ::close(fd);
        return false;
      }
      if (n == 0) break;
      // A file that grows while it is read, or a pipe, is held to the limit
      // as it comes.
      if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) return fail("is too large" + limit);
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    return fail("not enough memory to read " + DescribeSize(static_cast<std::uint64_t>(st.st_size)));
  }
  ::close(fd);
  return true;
}

}  // namespace varuno
