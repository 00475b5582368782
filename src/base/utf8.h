#pragma once
// Writing code points as UTF-8.
#include <cstdint>
#include <string>

namespace varuno {

// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, uint32_t cp);

}  // namespace varuno
