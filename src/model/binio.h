#pragma once
// Little-endian readers and writers of the plan file's field types. The
// reader never reads past its buffer: any read beyond the end marks it
// failed and yields zeros, so a damaged file cannot crash or hang a reader.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/gbk.h"
#include "model/records.h"

namespace varuno {

class ByteReader {
 public:
  explicit ByteReader(std::string_view data) : data_(data) {}

  bool ok() const { return ok_; }
  std::size_t pos() const { return pos_; }
  std::size_t size() const { return data_.size(); }
  std::size_t remaining() const { return ok_ ? data_.size() - pos_ : 0; }
  bool Seek(uint64_t offset) {
    if (offset > data_.size()) return ok_ = false;
    pos_ = static_cast<std::size_t>(offset);
    return ok_;
  }

  std::string_view Bytes(std::size_t n) {
    if (!ok_ || n > data_.size() - pos_) {
      ok_ = false;
      return {};
    }
    std::string_view v = data_.substr(pos_, n);
    pos_ += n;
    return v;
  }
  uint8_t U8() { return Fixed<uint8_t>(); }
  uint16_t U16() { return Fixed<uint16_t>(); }
  int16_t I16() { return static_cast<int16_t>(Fixed<uint16_t>()); }
  uint32_t U32() { return Fixed<uint32_t>(); }
  int32_t I32() { return static_cast<int32_t>(Fixed<uint32_t>()); }
  double F64() {
    uint64_t bits = Fixed<uint64_t>();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }

  // One length byte and the text; keeps at most maxBytes of it.
  std::string ShortString(std::size_t maxBytes) { return Text(U8(), maxBytes); }
  // A u16 length and the text; keeps at most maxBytes of it.
  std::string LongText(std::size_t maxBytes) { return Text(U16(), maxBytes); }

  // Field flavours of a bool byte.
  void Bool01(bool& field) {  // 0 false, 1 true, anything else leaves it
    uint8_t v = U8();
    if (v == 0)
      field = false;
    else if (v == 1)
      field = true;
  }
  bool BoolNonZero() { return U8() != 0; }
  bool BoolIsOne() { return U8() == 1; }

  void Font(TFontRec& f) {
    f.name = ShortString(limits::kFontName);
    f.size = U8();
    f.colour = U32();
    f.charset = U8();
    f.style = U8();
  }

 private:
  template <class T>
  T Fixed() {
    std::string_view b = Bytes(sizeof(T));
    if (b.size() != sizeof(T)) return T{};
    T v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
      v |= static_cast<T>(static_cast<unsigned char>(b[i])) << (8 * i);
    return v;
  }
  std::string Text(std::size_t n, std::size_t maxBytes) {
    std::string_view raw = Bytes(n);
    return FromGbk(CutGbkBytes(raw, maxBytes));
  }

  std::string_view data_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

class ByteWriter {
 public:
  std::string& bytes() { return out_; }
  std::size_t size() const { return out_.size(); }

  void Raw(std::string_view b) { out_.append(b); }
  void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void U16(uint16_t v) { Fixed(v); }
  void I16(int16_t v) { Fixed(static_cast<uint16_t>(v)); }
  void U32(uint32_t v) { Fixed(v); }
  void I32(int32_t v) { Fixed(static_cast<uint32_t>(v)); }
  void F64(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof d);
    Fixed(bits);
  }
  void Bool(bool b) { U8(b ? 1 : 0); }

  // The text in GBK, cut to maxBytes (and to 255, the most a length byte holds).
  void ShortString(std::string_view utf8, std::size_t maxBytes) {
    std::string gbk = ToGbk(utf8);
    std::string_view cut = CutGbkBytes(gbk, maxBytes < 255 ? maxBytes : 255);
    U8(static_cast<uint8_t>(cut.size()));
    Raw(cut);
  }
  // The text in GBK up to its first zero byte, cut to maxBytes.
  void LongText(std::string_view utf8, std::size_t maxBytes) {
    std::string_view text = utf8.substr(0, utf8.find('\0'));
    std::string gbk = ToGbk(text);
    std::string_view cut = CutGbkBytes(gbk, maxBytes < 65535 ? maxBytes : 65535);
    U16(static_cast<uint16_t>(cut.size()));
    Raw(cut);
  }
  void Font(const TFontRec& f) {
    ShortString(f.name, limits::kFontName);
    U8(f.size);
    U32(f.colour);
    U8(f.charset);
    U8(f.style);
  }

 private:
  template <class T>
  void Fixed(T v) {
    char b[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    out_.append(b, sizeof(T));
  }
  std::string out_;
};

}  // namespace varuno
