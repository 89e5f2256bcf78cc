// The one loop that reads a field table and the one that writes it.
#include <pugixml.hpp>

#include "platform/sim/codec/fields.h"
#include "platform/sim/codec/forms.h"
#include "platform/sim/codec/reader.h"

namespace velmora::sim::codec {

namespace {

// Joins with a one-character separator; an empty list gives empty text.
std::string JoinWords(const std::vector<std::string>& words, char separator) {
  std::string out;
  for (size_t i = 0; i < words.size(); ++i) out += (i ? std::string(1, separator) : std::string()) + words[i];
  return out;
}

}  // namespace

// Compares one field's member in two records. The const_cast only fits the accessors' void*
// parameters; nothing is written through it. Number and Choice are both compared through get.
bool SameValue(const Field& f, const void* a, const void* b) {
  void* x = const_cast<void*>(a);
  void* y = const_cast<void*>(b);
  switch (f.kind) {
    case Kind::Text: return *TextOf(f, x) == *TextOf(f, y);
    case Kind::Number:
    case Kind::Choice: return f.get(a) == f.get(b);
    case Kind::Flag: return *FlagOf(f, x) == *FlagOf(f, y);
    case Kind::Words: return *WordsOf(f, x) == *WordsOf(f, y);
    case Kind::Bytes: return *BytesOf(f, x) == *BytesOf(f, y);
    case Kind::Custom: return f.same(a, b);
  }
  return false;
}

// Reads only the attributes present on the element; absent ones keep the record's current values.
// With skipKeys, required fields are passed over, as ReadKeyFields reads those. On the first
// failure it stops, and fields read before stay written.
bool ReadFields(Reader& reader, const pugi::xml_node& node, std::span<const Field> fields, void* record,
                bool skipKeys) {
  for (const Field& f : fields) {
    if (skipKeys && f.required) continue;
    if (f.kind == Kind::Custom) {
      if (!f.read(reader, node, record)) return false;  // reads its own attributes and children
      continue;
    }
    pugi::xml_attribute a = node.attribute(f.attribute);
    if (a && !reader.ReadField(node, f, a.value(), record)) return false;
  }
  return true;
}

// A missing key attribute fails through Required before any conversion is tried.
bool ReadKeyFields(Reader& reader, const pugi::xml_node& node, std::span<const Field> fields, void* record) {
  for (const Field& f : fields) {
    if (!f.required) continue;
    std::string text;
    if (!reader.Required(node, f.attribute, text) || !reader.ReadField(node, f, text.c_str(), record)) return false;
  }
  return true;
}

// Writes one attribute per field in table order. Custom fields write themselves and skip the
// shared append. A Number is written in hex when its field says so, and a Choice is written as the
// word its number has in the names table.
void WriteFields(pugi::xml_node& node, std::span<const Field> fields, const void* record, const void* defaults) {
  void* r = const_cast<void*>(record);
  for (const Field& f : fields) {
    if (f.save == Save::UnlessDefault && SameValue(f, record, defaults)) continue;
    std::string text;
    switch (f.kind) {
      case Kind::Text: text = *TextOf(f, r); break;
      case Kind::Number: text = f.hex ? Hex(f.get(record)) : std::to_string(f.get(record)); break;
      case Kind::Choice: {
        uint64_t v = f.get(record);
        text = NameOf(f.names, static_cast<uint32_t>(v));
        break;
      }
      case Kind::Flag: text = *FlagOf(f, r) ? "true" : "false"; break;
      case Kind::Words: text = JoinWords(*WordsOf(f, r), f.separator); break;
      case Kind::Bytes: text = HexBytes(*BytesOf(f, r)); break;
      case Kind::Custom: f.write(node, record); continue;
    }
    node.append_attribute(f.attribute).set_value(text.c_str());
  }
}

}  // namespace velmora::sim::codec
