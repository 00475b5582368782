/*
 * Parses a whole XML text into an XmlElement tree with a recursive-descent Parser that walks one
 * string_view, keeping a position and a line counter. ParseXml builds into a temporary and moves
 * it out only on success, so a failed parse leaves `root` untouched and `error` holding a message
 * that starts with the line. The parser accepts a prolog, exactly one root element, and then only
 * comments and processing instructions. It expands only the five predefined entities and character
 * references, enforces the depth, element, attribute and text limits of XmlLimits, and strips
 * namespace prefixes from names.
 */
#include "interchange/xmlparse.h"

#include "interchange/textcodec.h"

#include <cctype>
#include <cstdint>

namespace varuno {

// Returns the first child with that local name; later children of the same name are not reached.
const XmlElement* XmlElement::Child(std::string_view childName) const {
  for (const XmlElement& c : children)
    if (c.name == childName) return &c;
  return nullptr;
}

// Gives an empty string both when the child is missing and when it has no text.
std::string XmlElement::ChildText(std::string_view childName) const {
  const XmlElement* c = Child(childName);
  return c ? c->text : std::string();
}

namespace {

// Bytes from 0x80 up are accepted, so UTF-8 names pass byte by byte without being decoded.
bool IsNameChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x80 || std::isalnum(u) || c == '_' || c == '-' || c == '.' || c == ':';
}

class Parser {
 public:
  Parser(std::string_view s, const XmlLimits& limits, std::string& error)
      : s_(s), limits_(limits), error_(error) {}

  bool Run(XmlElement& root) {
    // Prolog: declaration, comments, processing instructions, a document
    // type without an internal subset.
    for (;;) {
      SkipSpace();
      if (Starts("<?")) {
        if (!SkipPast("?>", "XML 声明")) return false;
      } else if (Starts("<!--")) {
        if (!SkipPast("-->", "注释")) return false;
      } else if (Starts("<!DOCTYPE")) {
        // Only the first '>' is looked for, so a '[' before it means an internal subset, which is
        // refused rather than parsed.
        const std::size_t end = s_.find('>', p_);
        const std::size_t bracket = s_.find('[', p_);
        if (end == std::string_view::npos) return Fail("文档类型声明 <!DOCTYPE> 没有结束");
        if (bracket != std::string_view::npos && bracket < end)
          return Fail("文档类型声明 <!DOCTYPE> 中含有内部定义（可能定义实体）：为安全起见拒绝读取");
        Advance(end + 1);
      } else {
        break;
      }
    }
    if (!Starts("<")) return Fail("找不到根元素");
    if (!Element(root, 1)) return false;
    // After the root, only whitespace, comments and processing instructions may follow; reaching
    // the end of input is the success case.
    for (;;) {
      SkipSpace();
      if (p_ >= s_.size()) return true;
      if (Starts("<!--")) {
        if (!SkipPast("-->", "注释")) return false;
      } else if (Starts("<?")) {
        if (!SkipPast("?>", "处理指令")) return false;
      } else {
        return Fail("根元素 <" + root.name + "> 之后还有内容");
      }
    }
  }

 private:
  // Always returns false, so callers can write `return Fail(...)`; line_ is the line where
  // scanning stopped.
  bool Fail(const std::string& message) {
    error_ = "XML 第" + std::to_string(line_) + "行：" + message;
    return false;
  }
  bool Starts(std::string_view t) const { return s_.substr(p_, t.size()) == t; }
  void Advance(std::size_t to) {
    for (; p_ < to && p_ < s_.size(); ++p_)
      if (s_[p_] == '\n') ++line_;
  }
  void SkipSpace() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\r' || s_[p_] == '\n'))
      Advance(p_ + 1);
  }
  bool SkipPast(std::string_view end, const char* what) {
    const std::size_t e = s_.find(end, p_);
    if (e == std::string_view::npos) return Fail(std::string(what) + "没有结束");
    Advance(e + end.size());
    return true;
  }
  // Moves p_ directly instead of through Advance; name characters never include '\n', so the line
  // count stays right.
  std::string Name() {
    const std::size_t b = p_;
    while (p_ < s_.size() && IsNameChar(s_[p_])) ++p_;
    std::string n(s_.substr(b, p_ - b));
    // Truncated after the whole name is scanned; start and end tags are truncated the same way, so
    // their comparison still matches.
    if (n.size() > 256) n.resize(256);
    return n;
  }
  // "ns:Task" becomes "Task", so an end tag </a:X> closes <b:X>.
  static std::string Local(const std::string& n) {
    const std::size_t colon = n.find(':');
    return colon == std::string::npos ? n : n.substr(colon + 1);
  }

  // Decodes entity and character references of raw text into `out`.
  bool Decode(std::string_view raw, std::string& out, const std::string& element) {
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '&') {
        out += raw[i];
        continue;
      }
      // The ';' must be at most 12 characters past the '&'; "&#x10FFFF;" uses 9.
      const std::size_t semi = raw.find(';', i);
      if (semi == std::string_view::npos || semi - i > 12)
        return Fail("元素 <" + element + "> 中的“&”后没有完整的实体引用");
      const std::string_view ref = raw.substr(i + 1, semi - i - 1);
      if (ref == "lt")
        out += '<';
      else if (ref == "gt")
        out += '>';
      else if (ref == "amp")
        out += '&';
      else if (ref == "quot")
        out += '"';
      else if (ref == "apos")
        out += '\'';
      else if (!ref.empty() && ref[0] == '#') {
        uint32_t cp = 0;
        const bool hex = ref.size() > 1 && (ref[1] == 'x' || ref[1] == 'X');
        const std::string_view digits = ref.substr(hex ? 2 : 1);
        if (digits.empty())
          return Fail("元素 <" + element + "> 中有无效的字符引用“&" + std::string(ref) + ";”");
        for (char c : digits) {
          int v;
          if (c >= '0' && c <= '9')
            v = c - '0';
          else if (hex && c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
          else if (hex && c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
          else
            return Fail("元素 <" + element + "> 中有无效的字符引用“&" + std::string(ref) + ";”");
          // Checking after each digit keeps cp within uint32; "&#1114112;" fails on its last
          // digit.
          cp = cp * (hex ? 16 : 10) + v;
          if (cp > 0x10FFFF) return Fail("元素 <" + element + "> 中的字符引用超出范围");
        }
        // NUL and surrogate code points cannot become UTF-8 text and are refused.
        if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF))
          return Fail("元素 <" + element + "> 中有无效的字符引用“&" + std::string(ref) + ";”");
        AppendUtf8(out, cp);
      } else {
        return Fail("元素 <" + element + "> 中有未定义的实体“&" + std::string(ref) + ";”：本程序不展开实体");
      }
      // The loop's ++i then steps past the ';'.
      i = semi;
    }
    return true;
  }

  // Expects p_ at the '<'. The depth check comes after the name is read so the message can name
  // the element; elements_ counts across the whole document.
  bool Element(XmlElement& e, int depth) {
    e.line = line_;
    Advance(p_ + 1);  // '<'
    const std::string raw = Name();
    if (raw.empty()) return Fail("“<”之后没有元素名");
    e.name = Local(raw);
    if (depth > limits_.maxDepth)
      return Fail("元素 <" + e.name + "> 嵌套超过" + std::to_string(limits_.maxDepth) + "层");
    if (++elements_ > limits_.maxElements) return Fail("元素 <" + e.name + ">：文件中的元素太多");
    // Attributes.
    for (;;) {
      SkipSpace();
      if (p_ >= s_.size()) return Fail("元素 <" + e.name + "> 的开始标记没有结束");
      // A self-closing tag ends the element with no content.
      if (Starts("/>")) {
        Advance(p_ + 2);
        return true;
      }
      if (s_[p_] == '>') {
        Advance(p_ + 1);
        break;
      }
      const std::string attr = Name();
      if (attr.empty()) return Fail("元素 <" + e.name + "> 的开始标记中有无效字符");
      SkipSpace();
      if (p_ >= s_.size() || s_[p_] != '=') return Fail("元素 <" + e.name + "> 的属性 " + attr + " 缺少“=”");
      Advance(p_ + 1);
      SkipSpace();
      if (p_ >= s_.size() || (s_[p_] != '"' && s_[p_] != '\''))
        return Fail("元素 <" + e.name + "> 的属性 " + attr + " 的值缺少引号");
      const char q = s_[p_];
      const std::size_t end = s_.find(q, p_ + 1);
      if (end == std::string_view::npos)
        return Fail("元素 <" + e.name + "> 的属性 " + attr + " 的值没有结束");
      // The length includes the opening quote and is checked before decoding.
      if (end - p_ > limits_.maxText) return Fail("元素 <" + e.name + "> 的属性 " + attr + " 太长");
      std::string value;
      if (!Decode(s_.substr(p_ + 1, end - p_ - 1), value, e.name)) return false;
      Advance(end + 1);
      // Duplicate attribute names are all kept, in document order.
      if (e.attributes.size() >= limits_.maxAttributes) return Fail("元素 <" + e.name + "> 的属性太多");
      e.attributes.push_back({Local(attr), std::move(value)});
    }
    // Content.
    for (;;) {
      if (p_ >= s_.size()) return Fail("元素 <" + e.name + "> 没有结束标记");
      // Whitespace is allowed before the '>' of an end tag, but the name must follow "</"
      // directly.
      if (Starts("</")) {
        Advance(p_ + 2);
        const std::string end = Local(Name());
        SkipSpace();
        if (p_ >= s_.size() || s_[p_] != '>') return Fail("结束标记 </" + end + "> 不完整");
        if (end != e.name) return Fail("结束标记 </" + end + "> 与元素 <" + e.name + "> 不匹配");
        Advance(p_ + 1);
        return true;
      }
      if (Starts("<!--")) {
        if (!SkipPast("-->", "注释")) return false;
      } else if (Starts("<![CDATA[")) {
        const std::size_t end = s_.find("]]>", p_);
        if (end == std::string_view::npos) return Fail("元素 <" + e.name + "> 中的 CDATA 没有结束");
        // CDATA is appended verbatim, without reference decoding; the offset 9 is the length of
        // "<![CDATA[".
        e.text.append(s_.substr(p_ + 9, end - p_ - 9));
        Advance(end + 3);
      } else if (Starts("<?")) {
        if (!SkipPast("?>", "处理指令")) return false;
      } else if (Starts("<!")) {
        return Fail("元素 <" + e.name + "> 中有不允许的声明（如实体定义）");
      } else if (s_[p_] == '<') {
        e.children.emplace_back();
        if (!Element(e.children.back(), depth + 1)) return false;
      } else {
        // When no '<' follows, the text runs to the end of input and the next pass fails for the
        // missing end tag.
        std::size_t end = s_.find('<', p_);
        if (end == std::string_view::npos) end = s_.size();
        if (!Decode(s_.substr(p_, end - p_), e.text, e.name)) return false;
        Advance(end);
      }
      // text collects every text and CDATA piece of the element, including the whitespace between
      // children, and the limit is checked after each piece.
      if (e.text.size() > limits_.maxText)
        return Fail("元素 <" + e.name + "> 的文本超过" + std::to_string(limits_.maxText / 1024) + " KB");
    }
  }

  // A view only: the caller's text must outlive the parser, as must the limits and error string it
  // refers to.
  std::string_view s_;
  const XmlLimits& limits_;
  std::string& error_;
  std::size_t p_ = 0;
  int line_ = 1;
  std::size_t elements_ = 0;
};

}  // namespace

bool ParseXml(std::string_view text, XmlElement& root, std::string& error, const XmlLimits& limits) {
  // Parsing into a local object keeps the caller's root unchanged on failure.
  XmlElement result;
  Parser parser(text, limits, error);
  if (!parser.Run(result)) return false;
  root = std::move(result);
  return true;
}

}  // namespace varuno
