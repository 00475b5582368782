#pragma once
// Recognising the encoding of a text file as spreadsheets and other programs
// save it: UTF-8 (with or without a byte-order mark), UTF-16 with a mark, or
// GBK.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/utf8.h"

namespace varuno {

// Converts `bytes` to UTF-8 in `out`. False when the bytes are neither valid
// UTF-8, UTF-16 with a byte-order mark nor valid GBK; `error` says so.
bool DecodeTextFile(std::string_view bytes, std::string& out, std::string& error);
// True when `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace varuno
