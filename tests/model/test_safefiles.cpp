// Reading and saving files that are not what a plain program expects: huge
// or endless inputs, symbolic links, temporary files of killed saves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/atomicfile.h"
#include "fixtures.h"

namespace varuno {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// The size is known before a byte is read: a sparse file of 3 GB, a device
// and a folder are refused at once, with the path named once.
TEST(ReadWholeFile, RefusesWhatIsNotASensibleFileBeforeReading) {
  TempDir dir;
  {
    int fd = ::open((dir / "huge.spt").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(3) << 30), 0);
    ::close(fd);
  }
  fs::create_symlink("/dev/zero", dir / "zero.spt");
  fs::create_directory(dir / "folder.spt");
  WriteBytes(dir / "small.spt", std::string(100, 'x'));
  const struct {
    std::string path;
    const char* says;
  } cases[] = {
      {dir / "huge.spt", "is too large: 3.0 GB"},
      {dir / "zero.spt", "is a device"},
      {dir / "folder.spt", "is a folder"},
      {dir / "small.spt", "is too large"},  // over a limit of 50 bytes
      {dir / "missing.spt", "cannot open"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string bytes, error;
    EXPECT_FALSE(ReadWholeFile(c.path, bytes, 50, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find(c.path), error.rfind(c.path)) << "the path once: " << error;
    EXPECT_TRUE(bytes.empty());
  }
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(dir / "small.spt", bytes, 100));
  EXPECT_EQ(bytes.size(), 100u);
}

// Saving through a link replaces the file the link points to, and the link
// stays a link: absolute, relative, chained and dangling.
TEST(WriteFileAtomically, SavesThroughSymbolicLinksToTheirTarget) {
  TempDir dir;
  fs::create_directory(dir / "real");
  WriteBytes(dir / "real/plan.spt", "old");
  fs::create_symlink(dir / "real/plan.spt", dir / "absolute.spt");
  fs::create_symlink("real/plan.spt", dir / "relative.spt");
  fs::create_symlink("relative.spt", dir / "chained.spt");
  fs::create_symlink("real/new.spt", dir / "dangling.spt");
  const struct {
    const char* link;
    const char* target;
  } cases[] = {
      {"absolute.spt", "real/plan.spt"},
      {"relative.spt", "real/plan.spt"},
      {"chained.spt", "real/plan.spt"},
      {"dangling.spt", "real/new.spt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    const std::string bytes = std::string("saved via ") + c.link;
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(dir / c.link, bytes, &error)) << error;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / c.link)));
    EXPECT_EQ(ReadBytes(dir / c.target), bytes);
    EXPECT_EQ(ReadBytes(dir / c.link), bytes);
  }
  // Nothing else appeared beside the links or the targets.
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir.path() / "real")) entries += !e.path().empty();
  EXPECT_EQ(entries, 2);
}

// Temporary files of saves that were killed are removed by the next save of
// the same target; one a live save still holds, and files that only look
// alike, stay.
TEST(WriteFileAtomically, RemovesTheTemporariesOfKilledSaves) {
  TempDir dir;
  WriteBytes(dir / "plan.spt", "old");
  const char* stale[] = {".plan.spt.a1B2c3", ".plan.spt.ZZZZZZ"};
  for (const char* name : stale) {
    WriteBytes(dir / name, "");  // killed right after it was made: 0 bytes
    ::chmod((dir / name).c_str(), 0600);
  }
  WriteBytes(dir / ".plan.spt.q9Q9q9", "held by a save still running");
  int held = ::open((dir / ".plan.spt.q9Q9q9").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const char* kept[] = {".plan.spt.q9Q9q9", ".other.spt.a1B2c3", ".plan.spt.toolong1", "plan.spt.a1B2c3"};
  for (const char* name : kept)
    if (!fs::exists(dir / name)) WriteBytes(dir / name, "x");

  ASSERT_TRUE(WriteFileAtomically(dir / "plan.spt", "new"));
  EXPECT_EQ(ReadBytes(dir / "plan.spt"), "new");
  for (const char* name : stale) EXPECT_FALSE(fs::exists(dir / name)) << name;
  for (const char* name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
  ::close(held);
  // Once its save is gone, the next save takes that one too; no 0-byte file
  // is left anywhere.
  ASSERT_TRUE(WriteFileAtomically(dir / "plan.spt", "newer"));
  EXPECT_FALSE(fs::exists(dir / ".plan.spt.q9Q9q9"));
  for (const auto& e : fs::directory_iterator(dir.path())) EXPECT_GT(fs::file_size(e.path()), 0u) << e.path();
}

TEST(WriteFileAtomically, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  WriteBytes(dir / "plan.spt", "old");
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  if (::access(dir.path().c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights over every folder";
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(dir / "plan.spt", "new", &error));
  EXPECT_NE(error.find(dir.path().string()), std::string::npos) << error;
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_EQ(ReadBytes(dir / "plan.spt"), "old");
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) entries += !e.path().empty();
  EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace varuno
