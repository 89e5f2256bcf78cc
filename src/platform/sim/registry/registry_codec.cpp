// The registry's section of a scenario document: <registry> with <key path remove>
// elements holding <value name type data|hex remove> (multi-strings as <string data>
// children). Saved keys are the ones with values and the leaves; the levels between
// them are implied. A key is the tree itself (its name, values and subkeys are its
// path and children); its values are records with a field table.
#include "common/text.h"
#include "platform/sim/codec/forms.h"
#include "platform/sim/codec/sections.h"
#include "platform/sim/machine_state.h"

namespace velmora::sim::codec {

namespace {

using platform::RegType;
using platform::RegValue;

// The names the type attribute accepts and the registry type numbers they map to; ReadData and
// WriteData switch on these same numbers.
constexpr NamedNumber kRegTypes[] = {{"none", 0},  {"sz", 1},       {"expand_sz", 2}, {"binary", 3},
                                     {"dword", 4}, {"multi_sz", 7}, {"qword", 11}};

// The value's data: text for strings, a number for DWORD/QWORD, <string> children for
// a multi-string, or the raw bytes in hexadecimal (any type; what the text form cannot
// give back exactly is saved this way).
bool ReadData(Reader& reader, const pugi::xml_node& n, void* record) {
  // The switch below depends on value.type, which comes from the "type" field listed before this
  // field in kValueFields.
  RegValue& value = static_cast<RegistryValueEntry*>(record)->value;
  const uint32_t type = static_cast<uint32_t>(value.type);
  auto hex = n.attribute("hex");
  auto data = n.attribute("data");
  // Cleared first, so reading into an entry that already holds bytes does not append to them.
  value.data.clear();
  if (hex && data) return reader.Fail(n, "give either data or hex, not both");
  // Hex is accepted for every type and keeps the bytes exactly as given, with no encoding or range
  // check.
  if (hex) {
    if (!ParseHexBytes(hex.value(), value.data)) return reader.Fail(n, "attribute \"hex\" is not hexadecimal bytes");
    return reader.NoChildren(n);
  }
  switch (type) {
    // String types: the data text is stored as UTF-16; if the attribute is absent, pugixml's
    // value() is "", so the empty string is encoded.
    case 1:
    case 2:
      AppendUtf16(value.data, data.value());
      return reader.NoChildren(n);
    // DWORD and QWORD: the number must fit the width; for example, 4294967296 is out of range for
    // a dword but fine for a qword.
    case 4:
    case 11: {
      uint64_t v = 0;
      if (!ParseUnsigned(data.value(), type == 4 ? 0xFFFFFFFFull : ~0ull, v))
        return reader.Fail(n, "attribute \"data\" is not a number in range: \"" + std::string(data.value()) + "\"");
      // Little-endian: dword 258 becomes the bytes 02 01 00 00.
      for (int i = 0; i < (type == 4 ? 4 : 8); ++i) value.data.push_back(static_cast<uint8_t>(v >> (8 * i)));
      return reader.NoChildren(n);
    }
    // The strings are taken from the <string> children in document order, and EncodeMultiSz builds
    // the bytes from them.
    case 7: {
      if (data) return reader.Fail(n, "a multi_sz value lists <string data=\"...\"/> elements");
      std::vector<std::string> strings;
      if (!reader.Children(n, [&](const pugi::xml_node& s) {
            if (std::string_view(s.name()) != "string") return reader.UnknownElement(s);
            if (!reader.CheckAttributes(s, {"data"}) || !reader.NoChildren(s)) return false;
            strings.push_back(s.attribute("data").value());
            return true;
          }))
        return false;
      value.data = EncodeMultiSz(strings);
      return true;
    }
    // none, binary and any other type: only hex carries bytes, so without it the value has no
    // data.
    default:
      if (data) return reader.Fail(n, "values of this type are given with the hex attribute");
      return reader.NoChildren(n);
  }
}

// Uses the readable form only when reading it back would give exactly the same bytes; anything
// else falls through to the hex attribute.
void WriteData(pugi::xml_node& n, const void* record) {
  const RegValue& value = static_cast<const RegistryValueEntry*>(record)->value;
  const uint32_t type = static_cast<uint32_t>(value.type);
  const auto& data = value.data;
  std::vector<std::string> strings;
  switch (type) {
    case 1:
    case 2:
      // The bytes must decode to exactly one string whose re-encoding equals them; other shapes,
      // such as several strings in one sz value, are saved as hex.
      if (DecodeUtf16Strings(data, strings) && strings.size() == 1) {
        std::vector<uint8_t> again;
        AppendUtf16(again, strings[0]);
        if (again == data) {
          n.append_attribute("data").set_value(strings[0].c_str());
          return;
        }
      }
      break;
    case 4:
    case 11:
      // Only data of the exact width is written as a number; a dword holding 3 bytes is saved as
      // hex.
      if (data.size() == (type == 4 ? 4u : 8u)) {
        uint64_t x = 0;
        // Rebuilds the number little-endian, the inverse of the loop in ReadData.
        for (size_t i = 0; i < data.size(); ++i) x |= static_cast<uint64_t>(data[i]) << (8 * i);
        n.append_attribute("data").set_value(std::to_string(x).c_str());
        return;
      }
      break;
    case 7:
      // The decoded list must end with an empty entry; that entry is dropped before re-encoding,
      // and <string> children are written only if the re-encoded bytes match the original.
      if (DecodeUtf16Strings(data, strings) && !strings.empty() && strings.back().empty()) {
        strings.pop_back();
        if (EncodeMultiSz(strings) == data) {
          for (const auto& s : strings) n.append_child("string").append_attribute("data").set_value(s.c_str());
          return;
        }
      }
      break;
    default:
      break;
  }
  n.append_attribute("hex").set_value(HexBytes(data).c_str());
}

// Compares only the bytes; the type is handled by its own field.
bool SameData(const void* a, const void* b) {
  return static_cast<const RegistryValueEntry*>(a)->value.data == static_cast<const RegistryValueEntry*>(b)->value.data;
}

// A custom field that reads either the data or the hex attribute; member points at the byte
// vector, and top points at the whole RegValue, which ReadData and WriteData need for its type.
constexpr Field DataField() {
  Field f{"data", Kind::Custom};
  f.attribute2 = "hex";
  f.sample = "sample text";
  f.member = [](void* r) -> void* { return &static_cast<RegistryValueEntry*>(r)->value.data; };
  f.top = [](void* r) -> void* { return &static_cast<RegistryValueEntry*>(r)->value; };
  f.depth = 2;
  f.read = ReadData;
  f.write = WriteData;
  f.same = SameData;
  return f;
}

// The name is always saved, including "" for the default value; the type is listed before the data
// because ReadData depends on it.
constexpr Field kValueFields[] = {
    Text<&RegistryValueEntry::name>("name", Save::Always, "Sample Value"),
    Choice<&RegistryValueEntry::value, &RegValue::type>("type", kRegTypes, "expand_sz"),
    DataField(),
};
constexpr Nested kValueNested[] = {{"value", MemberCount<RegValue>(), {}}};

// A value element either removes the named value or sets it; removing a value that does not exist
// is silently ignored.
bool ReadValue(Reader& reader, const pugi::xml_node& n, RegistryKey& key) {
  if (std::string_view(n.name()) != "value") return reader.UnknownElement(n);
  bool remove = false;
  if (!reader.CheckAttributes(n, kValueFields, {"remove"}) || !reader.Bool(n, "remove", remove)) return false;
  RegistryValueEntry entry;
  entry.name = n.attribute("name").value();  // "" is the key's default value
  if (remove) {
    key.RemoveValue(entry.name);
    return reader.NoChildren(n);
  }
  // Set before ReadFields, so a value element with no type attribute is read as sz.
  entry.value.type = RegType::Sz;  // the type when none is given
  if (!ReadFields(reader, n, kValueFields, &entry)) return false;
  // Replaces an existing value of that name in place, keeping its position and original case;
  // otherwise the value is appended.
  key.SetValue(entry.name, entry.value);
  return true;
}

// Accepts the short or long root name in any case; the rest of the path goes through SplitKeyPath,
// so "HKLM\SYSTEM\CurrentControlSet\Print" gives the parts SYSTEM, ControlSet001, Print, and
// "HKLM" alone gives no parts.
bool KeyPath(Reader& reader, const pugi::xml_node& n, const std::string& path, MachineState& s, RegistryKey*& root,
             std::vector<std::string>& parts) {
  size_t slash = path.find('\\');
  std::string first = text::ToUpper(path.substr(0, slash));
  platform::RegRoot which;
  if (first == "HKCU" || first == "HKEY_CURRENT_USER")
    which = platform::RegRoot::CurrentUser;
  else if (first == "HKLM" || first == "HKEY_LOCAL_MACHINE")
    which = platform::RegRoot::LocalMachine;
  else if (path.find_first_not_of('\\') == std::string::npos)
    return reader.Fail(n, "empty key path");
  else
    return reader.Fail(n, "a key path starts with HKCU or HKLM: \"" + path + "\"");
  root = &s.Root(which);
  SplitKeyPath(which, slash == std::string::npos ? std::string_view() : std::string_view(path).substr(slash + 1),
               parts);
  return true;
}

// Key elements are applied in document order on top of the base machine, so a later element can
// change or remove what an earlier one added.
bool LoadRegistry(Reader& reader, const pugi::xml_node& n, MachineState& s, Extras&) {
  return reader.CheckAttributes(n, {}) && reader.Children(n, [&](const pugi::xml_node& c) {
           if (std::string_view(c.name()) != "key") return reader.UnknownElement(c);
           std::string path;
           bool remove = false;
           RegistryKey* root = nullptr;
           std::vector<std::string> parts;
           if (!reader.CheckAttributes(c, {"path", "remove"}) || !reader.Required(c, "path", path) ||
               !reader.Bool(c, "remove", remove) || !KeyPath(reader, c, path, s, root, parts))
             return false;
           // Removing a root path empties the root but keeps it; removing a deeper path for which
           // no parent or key exists is silently ignored.
           if (remove) {
             if (parts.empty()) {
               root->subkeys.clear();
               root->values.clear();
             } else {
               RegistryKey* parent = root;
               for (size_t i = 0; parent && i + 1 < parts.size(); ++i) parent = parent->FindSubkey(parts[i]);
               if (parent) parent->RemoveSubkey(parts.back());
             }
             return reader.NoChildren(c);
           }
           // Every missing level is created, and the key reference stays valid while ReadValue
           // runs, because only its values change, not its parent's subkeys.
           RegistryKey* key = root;
           for (const auto& p : parts) key = &key->AddSubkey(p);
           return reader.Children(c, [&](const pugi::xml_node& v) { return ReadValue(reader, v, *key); });
         });
}

// A key element is written only for a key that has values or is a non-root leaf; the levels
// between them come back on load because each path creates its missing parents. The walk is
// depth-first, in the sorted subkey order.
void SaveKey(pugi::xml_node& registry, const RegistryKey& key, const std::string& path, bool isRoot) {
  static const RegistryValueEntry kDefaults{};
  if (!key.values.empty() || (key.subkeys.empty() && !isRoot)) {
    pugi::xml_node n = registry.append_child("key");
    n.append_attribute("path").set_value(path.c_str());
    for (const auto& v : key.values) {
      pugi::xml_node value = n.append_child("value");
      WriteFields(value, kValueFields, &v, &kDefaults);
    }
  }
  for (const auto& sub : key.subkeys) SaveKey(registry, sub, path + "\\" + sub.name, false);
}

// HKCU is written before HKLM; a root with no values and no subkeys produces no element.
void SaveRegistry(pugi::xml_node& machine, const MachineState& s, uint64_t) {
  pugi::xml_node registry = machine.append_child("registry");
  SaveKey(registry, s.currentUser, "HKCU", true);
  SaveKey(registry, s.localMachine, "HKLM", true);
}

constexpr Section kSections[] = {{"registry", LoadRegistry, SaveRegistry}};

const RegistryValueEntry kValueDefaults{};

}  // namespace

std::span<const Section> RegistrySections() { return kSections; }

// One record table for values: its sample document places the value element at %s inside
// HKCU\Sample on the empty machine, and its accessor returns that key's last value, or null when
// the key is missing.
std::vector<RecordTable> RegistryTables() {
  return {{"value", kValueFields, MemberCount<RegistryValueEntry>(), {}, kValueNested, &kValueDefaults,
           "<machine base='empty'><registry><key path='HKCU\\Sample'>%s</key></registry></machine>",
           [](void* s) -> void* {
             RegistryKey* key = static_cast<MachineState*>(s)->currentUser.FindSubkey("Sample");
             return key ? Last(key->values) : nullptr;
           }}};
}

}  // namespace velmora::sim::codec
