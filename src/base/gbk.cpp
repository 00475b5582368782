#include "base/gbk.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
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

// GBK -> UTF-8 one character at a time, each character decoded once. GBK is
// stateless: how iconv takes the bytes at a place depends only on those
// bytes (a lead byte and the byte after it), so what it gives for a pair of
// bytes on its own is what it gives for that pair inside any text, and the
// text is decoded as the whole-text conversion does it, error rules
// included. Plan files hold thousands of names: each went through iconv
// (about 800 instructions a call); now a pair is looked up.
class GbkDecoder {
 public:
  GbkDecoder() {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv cannot convert GBK to UTF-8");
  }
  ~GbkDecoder() { iconv_close(cd_); }
  std::string Run(std::string_view in) {
    std::lock_guard<std::mutex> guard(lock_);
    std::string out;
    out.reserve(in.size() * 3 / 2 + 4);
    const auto* s = reinterpret_cast<const unsigned char*>(in.data());
    const std::size_t n = in.size();
    std::size_t i = 0;
    while (i < n) {
      const unsigned char c = s[i];
      if (c < 0x80) {
        out += static_cast<char>(c);
        ++i;
        continue;
      }
      const Piece& p = PieceAt(c, i + 1 < n ? int(s[i + 1]) : kAtEnd);
      out.append(p.text, p.length);
      i += p.taken;
    }
    return out;
  }

 private:
  static constexpr int kAtEnd = 256;  // the lead byte is the text's last
  // What the bytes at a place give: the text and how many bytes it takes.
  struct Piece {
    char text[14];
    uint8_t length = 0, taken = 0;
    bool known = false;
  };
  using Row = std::array<Piece, 257>;

  const Piece& PieceAt(unsigned char lead, int next) {
    std::unique_ptr<Row>& row = rows_[lead - 0x80];
    if (!row) row = std::make_unique<Row>();
    Piece& p = (*row)[next];
    if (!p.known) Decode(lead, next, p);
    return p;
  }

  // The whole-text conversion (Converter::Run) on the bytes alone; what it
  // takes is what iconv took before the first error, or the bytes the
  // error rule skips.
  void Decode(unsigned char lead, int next, Piece& p) {
    p.known = true;
    char bytes[2] = {static_cast<char>(lead), static_cast<char>(next)};
    const std::size_t size = next == kAtEnd ? 1 : 2;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = bytes;
    std::size_t srcLeft = size;
    char* dst = p.text;
    std::size_t dstLeft = sizeof p.text;
    const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
    p.length = static_cast<uint8_t>(dst - p.text);
    p.taken = static_cast<uint8_t>(size - srcLeft);
    if (rc != static_cast<std::size_t>(-1) || p.taken > 0) return;
    // An error on the lead byte: one replacement for an undefined two-byte
    // code, or for the lead byte alone.
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    std::memcpy(p.text, kReplacement, 3);
    p.length = 3;
    p.taken = (size == 2 && lead >= 0x81 && next >= 0x40) ? 2 : 1;
  }

  iconv_t cd_ = iconv_open("UTF-8", "GBK");
  std::mutex lock_;
  std::array<std::unique_ptr<Row>, 128> rows_;
};

GbkDecoder& Decoder() {
  static GbkDecoder d;
  return d;
}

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
  return Decoder().Run(gbk);
}

std::string FromGbkWholeText(std::string_view gbk) {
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
