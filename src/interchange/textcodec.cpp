/*
 * Turns the raw bytes of a text file into UTF-8 by trying encodings in a fixed order: a UTF-8
 * byte-order mark is dropped, a UTF-16 mark selects UTF-16 decoding of the rest, a file with any
 * zero byte is refused, valid UTF-8 is kept as is, and anything else is converted from GBK and
 * refused if that conversion produced replacement characters.
 */
#include "interchange/textcodec.h"

#include <cstdint>

#include "base/gbk.h"

namespace varuno {

// Reads one sequence at a time: the lead byte gives the length and its payload bits, and each
// continuation byte adds six bits, e.g. E4 B8 AD builds 0x4, then 0x138, then 0x4E2D. An empty
// text is valid.
bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int len;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text.
    if (i + len > s.size()) return false;
    for (int k = 1; k < len; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
      return false;
    i += len;
  }
  return true;
}

namespace {

bool DecodeUtf16(std::string_view bytes, bool little, std::string& out) {
  if (bytes.size() % 2) return false;
  auto unit = [&](std::size_t i) -> uint32_t {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return little ? (a | (b << 8)) : ((a << 8) | b);
  };
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    uint32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF) {
      // No room is left for the low unit that must follow a high one.
      if (i + 2 >= bytes.size()) return false;
      const uint32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      // E.g. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return false;
    }
    AppendUtf8(out, u);
  }
  return true;
}

}  // namespace

bool DecodeTextFile(std::string_view bytes, std::string& out, std::string& error) {
  // Cleared so that the UTF-16 decoder, which appends, starts from nothing.
  out.clear();
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) {
    const bool little = bytes[0] == '\xFF';
    if (!DecodeUtf16(bytes.substr(2), little, out)) {
      error = "文件标明为 UTF-16 编码，但内容不是有效的 UTF-16";
      return false;
    }
    return true;
  }
  // Tested only after the UTF-16 check, because UTF-16 text has zero bytes; this refuses UTF-16
  // without a mark.
  if (bytes.find('\0') != std::string_view::npos) {
    error = "无法识别文件的编码：文件含有零字节，不是 UTF-8 或 GBK 文本";
    return false;
  }
  // Text of ASCII alone passes here and is copied unchanged.
  if (IsValidUtf8(bytes)) {
    out.assign(bytes);
    return true;
  }
  std::string converted = FromGbk(bytes);
  // Bytes that are not GBK come back as U+FFFD.
  if (converted.find("\xEF\xBF\xBD") != std::string::npos) {
    error = "无法识别文件的编码：既不是 UTF-8 也不是 GBK";
    return false;
  }
  out = std::move(converted);
  return true;
}

}  // namespace varuno
