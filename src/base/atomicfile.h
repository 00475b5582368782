#pragma once
// Writing a file so that a failure never destroys the old one: the bytes go
// to a temporary file in the same folder, are flushed to disk, and the
// temporary file is then renamed over the target.
#include <string>
#include <string_view>

namespace varuno {

// True when every byte reached the disk and the rename succeeded; otherwise
// the target is untouched and `error` says what failed.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);
// Reads a whole file; false when it cannot be opened or read, or is larger
// than maxBytes.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::size_t maxBytes,
                   std::string* error = nullptr);

}  // namespace varuno
