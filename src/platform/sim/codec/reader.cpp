// Strict reading of scenario documents: errors with their line, attribute checks, and
// one field read from its attribute's text.
#include "platform/sim/codec/reader.h"

#include <sstream>

#include "common/text.h"
#include "platform/sim/codec/forms.h"

namespace velmora::sim::codec {

int Reader::LineAt(ptrdiff_t offset) const {
  int line = 1;
  for (ptrdiff_t i = 0; i < offset && i < static_cast<ptrdiff_t>(xml_.size()); ++i)
    if (xml_[static_cast<size_t>(i)] == '\n') ++line;
  return line;
}

int Reader::LineOf(const pugi::xml_node& n) const { return LineAt(n.offset_debug()); }

bool Reader::Fail(const pugi::xml_node& n, const std::string& message) {
  // Each call overwrites error_. Returning false lets callers write return Fail(...) and end the
  // load at that point.
  error_ = "line " + std::to_string(LineOf(n)) + ": <" + n.name() + ">: " + message;
  return false;
}

bool Reader::CheckAttributes(const pugi::xml_node& n, std::span<const Field> fields,
                             std::initializer_list<const char*> more) {
  for (auto a : n.attributes()) {
    std::string_view name = a.name();
    bool known = false;
    // Names compare exactly, with case. A Custom field's attribute2 also counts as known.
    for (const Field& f : fields) known = known || name == f.attribute || (f.attribute2 && name == f.attribute2);
    for (const char* m : more) known = known || name == m;
    // Only the first unknown attribute is reported.
    if (!known) return Fail(n, "unknown attribute \"" + std::string(name) + "\"");
  }
  return true;
}

bool Reader::Children(const pugi::xml_node& n, const std::function<bool(const pugi::xml_node&)>& child) {
  for (auto c : n.children()) {
    // Character data fails, while comments and other non-element nodes are skipped.
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
      return Fail(n, "text content is not part of the format (values go in attributes)");
    if (c.type() != pugi::node_element) continue;
    if (!child(c)) return false;
  }
  return true;
}

bool Reader::NoChildren(const pugi::xml_node& n) {
  // Every element child is reported as unknown, so the first one ends the check.
  return Children(n, [&](const pugi::xml_node& c) { return UnknownElement(c); });
}

bool Reader::Bool(const pugi::xml_node& n, const char* name, bool& out) {
  auto a = n.attribute(name);
  if (!a) return true;
  // The value is lowercased first, so "TRUE" and "Yes" are accepted; an empty value fails.
  std::string v = text::ToLower(a.value());
  if (v == "true" || v == "1" || v == "yes")
    out = true;
  else if (v == "false" || v == "0" || v == "no")
    out = false;
  else
    return Fail(n, "attribute \"" + std::string(name) + "\" is not true or false: \"" + a.value() + "\"");
  return true;
}

bool Reader::Required(const pugi::xml_node& n, const char* name, std::string& out) {
  auto a = n.attribute(name);
  // An empty value counts as absent.
  if (!a || !*a.value()) return Fail(n, "attribute \"" + std::string(name) + "\" is required");
  out = a.value();
  return true;
}

bool Reader::Unique(const pugi::xml_node& n, std::set<std::string>& seen, const std::string& key) {
  // The key is stored lowercased, so "lp1" after "LP1" is a duplicate; the message shows the key
  // as written.
  if (!seen.insert(text::ToLower(key)).second) return Fail(n, "\"" + key + "\" appears twice");
  return true;
}

bool Reader::ReadField(const pugi::xml_node& n, const Field& f, const char* text, void* record) {
  const std::string name = f.attribute;
  switch (f.kind) {
    case Kind::Text:
      *TextOf(f, record) = text;
      return true;
    case Kind::Flag:
      // A Flag reads its attribute again through Bool instead of using text.
      return Bool(n, f.attribute, *FlagOf(f, record));
    case Kind::Words: {
      auto& words = *WordsOf(f, record);
      words.clear();
      // With a separator such as '|', blanks stay inside items and empty items are dropped: "One
      // 1||Two 2|" gives "One 1" and "Two 2".
      if (f.separator != ' ') {
        std::string_view rest = text;
        while (!rest.empty()) {
          size_t end = rest.find(f.separator);
          std::string_view w = rest.substr(0, end);
          if (!w.empty()) words.emplace_back(w);
          rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
        return true;
      }
      // The blank-separated form splits on any run of whitespace, tabs and newlines included.
      std::istringstream in(text);
      std::string w;
      while (in >> w) words.push_back(w);
      return true;
    }
    case Kind::Bytes:
      if (!ParseHexBytes(text, *BytesOf(f, record)))
        return Fail(n, "attribute \"" + name + "\" is not hexadecimal bytes: \"" + text + "\"");
      return true;
    case Kind::Number: {
      uint64_t v;
      // f.max comes from the member's type, so a uint8_t member rejects "256" and "0x100".
      if (!ParseUnsigned(text, f.max, v))
        return Fail(n, "attribute \"" + name + "\" is not a number in range: \"" + text + "\"");
      f.set(record, v);
      return true;
    }
    case Kind::Choice: {
      uint32_t v = 0;
      uint64_t number = 0;
      // Names and then aliases are matched ignoring case before any number is tried.
      if (FindNamed(f.names, text, v) || FindNamed(f.aliases, text, v)) {
        f.set(record, v);
        return true;
      }
      if (!f.namesOnly && ParseUnsigned(text, f.max, number)) {
        f.set(record, number);
        return true;
      }
      // The message picks the most specific wording: the noun if one is set, a generic message
      // when numbers were allowed, and otherwise the list of accepted names.
      if (f.noun) return Fail(n, "attribute \"" + name + "\" is not a " + f.noun + ": \"" + text + "\"");
      if (!f.namesOnly) return Fail(n, "attribute \"" + name + "\" has an unknown value: \"" + text + "\"");
      std::string names;
      for (const auto& e : f.names) names += std::string(names.empty() ? "" : ", ") + e.name;
      return Fail(n, "attribute \"" + name + "\" must be one of " + names + ": \"" + text + "\"");
    }
    case Kind::Custom:
      // The Custom reader gets the whole node, so it can read attribute2 as well; text is not
      // passed to it.
      return f.read(*this, n, record);
  }
  // Reached only for a kind value outside the enumerators.
  return false;
}

}  // namespace velmora::sim::codec
