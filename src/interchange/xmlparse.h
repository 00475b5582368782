#pragma once
// A small XML reader for the interchange files: elements, attributes, text,
// CDATA and the five predefined entities and character references. It never
// expands other entities and never reads anything but the bytes it is given;
// documents with entity declarations, deep nesting or huge texts are refused
// with a message naming the element.
#include <string>
#include <string_view>
#include <vector>

namespace varuno {

struct XmlElement {
  std::string name;  // without a namespace prefix
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;  // the element's own text, concatenated
  std::vector<XmlElement> children;
  int line = 0;

  // The first child of that name, or null.
  const XmlElement* Child(std::string_view childName) const;
  // The text of the first child of that name ("" when there is none).
  std::string ChildText(std::string_view childName) const;
};

struct XmlLimits {
  int maxDepth = 64;
  std::size_t maxText = 1u << 20;     // bytes of text in one element
  std::size_t maxElements = 1500000;  // elements in the document
  std::size_t maxAttributes = 64;     // per element
};

// Parses UTF-8 text. False with `error` naming the element (and line).
bool ParseXml(std::string_view text, XmlElement& root, std::string& error, const XmlLimits& limits = {});

}  // namespace varuno
