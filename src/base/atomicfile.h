#pragma once
// Writing a file so that a failure never destroys the old one: the bytes go
// to a temporary file in the same folder, are flushed to disk, and the
// temporary file is then renamed over the target.
//
// A symbolic link is followed: the file it points to is replaced and the
// link stays. The temporary files of saves that were killed before they
// could finish are removed by the next save of the same target.
#include <cstdint>
#include <string>
#include <string_view>

namespace varuno {

// True when every byte reached the disk and the rename succeeded; otherwise
// the target is untouched and `error` says what failed (naming the path).
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Reads a whole file; false when it cannot be opened or read, is not a
// regular file (or a pipe), or is larger than maxBytes. The size is checked
// before anything is read. `error` names the path once.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::size_t maxBytes,
                   std::string* error = nullptr);

// The path a save of `path` writes to: the final target of a chain of
// symbolic links (relative links taken from the link's folder), or `path`
// itself. A dangling link gives the file it names.
std::string ResolveSaveTarget(const std::string& path);

// Removes the temporary files that earlier saves of `target` left when they
// were killed (no process still writes them). Returns how many were removed.
int RemoveStaleTemporaries(const std::string& target);

// "12.5 MB"-style size for messages.
std::string DescribeSize(std::uint64_t bytes);

}  // namespace varuno
