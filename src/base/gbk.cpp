#include "base/gbk.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>
#include <stdexcept>

namespace varuno {
namespace {

// One converter per direction; iconv descriptors are not thread-safe, so each
// use is serialised (the program itself runs on one thread).
struct Converter {
  iconv_t cd;
  std::mutex lock;
  Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {
    if (cd == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
  }
  ~Converter() { iconv_close(cd); }

  // Converts `in`; an input sequence the target cannot take or that is not
  // valid is skipped (one byte) and `replacement` written instead.
  std::string Run(std::string_view in, std::string_view replacement) {
    std::lock_guard<std::mutex> guard(lock);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.reserve(in.size() * 2 + 4);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[1024];
    while (srcLeft > 0) {
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, dst - buffer);
      if (rc == static_cast<size_t>(-1)) {
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: skip the offending input character.
        size_t skip = 1;
        if (replacement == "?") {
          // Input is UTF-8: skip the whole character.
          unsigned char c = static_cast<unsigned char>(*src);
          skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
          if (skip > srcLeft) skip = srcLeft;
        } else if (srcLeft >= 2 && static_cast<unsigned char>(*src) >= 0x81 &&
                   static_cast<unsigned char>(src[1]) >= 0x40) {
          skip = 2;  // an undefined two-byte GBK code: one replacement for both bytes
        }
        out.append(replacement);
        src += skip;
        srcLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }
};

Converter& ToGbkConverter() {
  static Converter c("GBK", "UTF-8");
  return c;
}
Converter& FromGbkConverter() {
  static Converter c("UTF-8", "GBK");
  return c;
}

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

std::string ToGbk(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return ToGbkConverter().Run(utf8, "?");
}

std::string FromGbk(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  return FromGbkConverter().Run(gbk, "\xEF\xBF\xBD");
}

std::size_t GbkLength(std::string_view utf8) {
  if (IsAscii(utf8)) return utf8.size();
  return ToGbk(utf8).size();
}

std::string_view CutGbkBytes(std::string_view gbk, std::size_t maxBytes) {
  if (gbk.size() <= maxBytes) return gbk;
  // Walk character by character: a lead byte 0x81..0xFE starts a two-byte
  // character, anything else is a single byte.
  std::size_t i = 0;
  while (i < maxBytes) {
    unsigned char c = static_cast<unsigned char>(gbk[i]);
    std::size_t len = (c >= 0x81 && c <= 0xFE && i + 1 < gbk.size()) ? 2 : 1;
    if (i + len > maxBytes) break;
    i += len;
  }
  return gbk.substr(0, i);
}

std::string CutToGbkBytes(std::string_view utf8, std::size_t maxBytes) {
  if (utf8.size() <= maxBytes && IsAscii(utf8)) return std::string(utf8);
  std::string gbk = ToGbk(utf8);
  if (gbk.size() <= maxBytes) return std::string(utf8);
  return FromGbk(CutGbkBytes(gbk, maxBytes));
}

}  // namespace varuno
