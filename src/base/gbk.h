#pragma once
// Text conversion between the program's in-memory UTF-8 and the GBK bytes
// that every file of the program holds.
#include <cstddef>
#include <string>
#include <string_view>

namespace varuno {

// UTF-8 -> GBK. Characters GBK cannot hold become '?'.
std::string ToGbk(std::string_view utf8);
// GBK -> UTF-8. Bytes that are not valid GBK become U+FFFD.
std::string FromGbk(std::string_view gbk);
// The same conversion done by iconv over the whole text at once: FromGbk
// gives what this gives, character by character (kept to test that).
std::string FromGbkWholeText(std::string_view gbk);
// Number of bytes the text takes in GBK.
std::size_t GbkLength(std::string_view utf8);
// Cuts GBK bytes to at most maxBytes without splitting a two-byte character.
std::string_view CutGbkBytes(std::string_view gbk, std::size_t maxBytes);
// Cuts a UTF-8 text so that its GBK form fits in maxBytes; never splits a
// character.
std::string CutToGbkBytes(std::string_view utf8, std::size_t maxBytes);

}  // namespace varuno
