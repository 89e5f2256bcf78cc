/*
 * Turns a SettingsFile into a small XML document and back with pugixml. WriteSettingsFile builds
 * the declaration, then a versioned root holding the driver and an optional printer attribute,
 * then an optional devMode element and one value element per driver-data entry, with every byte
 * array written as upper-case hex. ReadSettingsFile caps the input size and parses it. ReadInto
 * then walks the tree with a Checker that refuses unknown or repeated attributes, stray text and
 * unknown elements, and writes a message with the line into the caller's error string. On any
 * refusal the caller's settings are reset, so a partial read is never handed back.
 */
#include "zivovod/settings_file.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "common/text.h"

namespace velmora::tools {

namespace {

// These element names are shared by writing and reading, so changing one changes both the files
// written and the files accepted.
constexpr const char* kRoot = "printerSettings";
constexpr const char* kDevMode = "devMode";
constexpr const char* kDriverData = "printerDriverData";
constexpr const char* kValue = "value";

// The 1-based line of a byte offset (UTF-8 files; an estimate for others).
size_t LineOf(std::span<const uint8_t> bytes, ptrdiff_t offset) {
  // pugixml gives -1 when a node's offset is unknown; the result 0 then tells Fail that no line is
  // known.
  if (offset < 0) return 0;
  size_t end = std::min(bytes.size(), static_cast<size_t>(offset));
  size_t line = 1;
  for (size_t i = 0; i < end; ++i) line += bytes[i] == '\n';
  return line;
}

// Keeps the input bytes for line numbers and a reference to the caller's error string, so it must
// not outlive that string. Every check returns false after Fail has written the message, which
// lets callers chain checks with || and stop at the first failure.
class Checker {
 public:
  Checker(std::span<const uint8_t> bytes, std::string& error) : bytes_(bytes), error_(error) {}

  bool Fail(const pugi::xml_node& at, const std::string& what) {
    size_t line = LineOf(bytes_, at.offset_debug());
    error_ = line ? "line " + std::to_string(line) + ": " + what : what;
    return false;
  }

  // Only the attributes named; each at most once.
  bool OnlyAttributes(const pugi::xml_node& node, std::initializer_list<const char*> allowed) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
      bool known = false;
      // Names are compared with strcmp, so "Hex" is not "hex" and is refused as unknown.
      for (const char* name : allowed) known = known || std::strcmp(a.name(), name) == 0;
      if (!known) return Fail(node, std::string("<") + node.name() + ">: unknown attribute \"" + a.name() + "\"");
      // Each attribute is compared with every later one, so a repeated name is reported at its
      // first occurrence.
      for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute())
        if (std::strcmp(a.name(), b.name()) == 0)
          return Fail(node, std::string("<") + node.name() + ">: attribute \"" + a.name() + "\" given twice");
    }
    return true;
  }

  // An attribute given as "" is present, not missing, and passes here; callers that need content
  // check it afterwards.
  bool Required(const pugi::xml_node& node, const char* name, std::string& value) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) return Fail(node, std::string("<") + node.name() + ">: attribute \"" + name + "\" is missing");
    value = a.value();
    return true;
  }

  // Children of `node` other than elements may only be comments and white space.
  bool NoText(const pugi::xml_node& node) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
      // Child elements are left to the caller, and comments pass.
      if (c.type() == pugi::node_element || c.type() == pugi::node_comment) continue;
      if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
        std::string_view v = c.value();
        // Text or CDATA made only of spaces, tabs, CR and LF is layout, such as the indentation
        // WriteSettingsFile writes. Any other text, and any other node type, is refused.
        if (v.find_first_not_of(" \t\r\n") == std::string_view::npos) continue;
      }
      return Fail(node, std::string("<") + node.name() + ">: text or other content where only elements belong");
    }
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  std::string& error_;
};

// Accepts decimal digits only, with no sign or spaces, and leaves value unchanged on false. More
// than 10 digits is refused before reading, and the 64-bit total catches 4294967296 to 9999999999.
// For example, "4" gives 4, while "" and "-1" give false.
bool ParseUnsigned(std::string_view text, uint32_t& value) {
  if (text.empty() || text.size() > 10) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > 0xFFFFFFFFull) return false;
  value = static_cast<uint32_t>(v);
  return true;
}

}  // namespace

// Each byte gives two digits, high nibble first: 0x05 gives "05" and 0xAB gives "AB".
std::string ToHex(std::span<const uint8_t> bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    hex.push_back(digits[b >> 4]);
    hex.push_back(digits[b & 0xF]);
  }
  return hex;
}

// bytes is cleared first, so after a failure it holds the pairs read before the bad one, not the
// old content. Both letter cases are accepted, and "" gives true with no bytes.
bool FromHex(std::string_view hex, std::vector<uint8_t>& bytes) {
  bytes.clear();
  // An odd length is refused before the loop reads hex[i + 1].
  if (hex.size() % 2) return false;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  return true;
}

// The printer attribute and the devMode element are left out when empty, and ReadInto reads their
// absence back as an empty printer and an untouched device mode. printerDriverData is always
// written, even when it holds no values.
std::string WriteSettingsFile(const SettingsFile& settings) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  pugi::xml_node root = doc.append_child(kRoot);
  // ReadInto compares this attribute's text with std::to_string of the same constant, so "1"
  // matches but "01" does not.
  root.append_attribute("version") = kSettingsFileVersion;
  root.append_attribute("driver") = settings.driver.c_str();
  if (!settings.printer.empty()) root.append_attribute("printer") = settings.printer.c_str();
  if (!settings.devMode.Empty()) root.append_child(kDevMode).append_attribute("hex") = ToHex(settings.devMode.bytes).c_str();
  pugi::xml_node data = root.append_child(kDriverData);
  for (const platform::PrinterDataValue& v : settings.driverData) {
    pugi::xml_node value = data.append_child(kValue);
    value.append_attribute("name") = v.name.c_str();
    value.append_attribute("type") = v.type;
    value.append_attribute("hex") = ToHex(v.data).c_str();
  }
  std::ostringstream out;
  // Indents with two spaces and encodes as UTF-8.
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

namespace {

// Fills settings field by field and stops at the first problem; ReadSettingsFile discards whatever
// was filled by then.
bool ReadInto(std::span<const uint8_t> bytes, SettingsFile& settings, std::string& error) {
  // The size is checked before parsing, so pugixml never loads more than kSettingsFileMaxBytes.
  if (bytes.size() > kSettingsFileMaxBytes) {
    error = "the file is larger than " + std::to_string(kSettingsFileMaxBytes) + " bytes";
    return false;
  }
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
  if (!parsed) {
    error = "line " + std::to_string(LineOf(bytes, parsed.offset)) + ": not well-formed XML (" + parsed.description() + ")";
    return false;
  }
  Checker check(bytes, error);
  pugi::xml_node root;
  // Top-level nodes that are not elements are skipped; a second element is refused.
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element) continue;
    if (root) return check.Fail(n, "more than one document element");
    root = n;
  }
  if (!root) {
    error = "no document element";
    return false;
  }
  if (std::strcmp(root.name(), kRoot) != 0)
    return check.Fail(root, std::string("the document element is <") + root.name() + ">, not <" + kRoot + ">");
  std::string version;
  // The order is attribute names first, then the required ones, then content. The driver goes
  // straight into settings.
  if (!check.OnlyAttributes(root, {"version", "driver", "printer"}) || !check.Required(root, "version", version) ||
      !check.Required(root, "driver", settings.driver) || !check.NoText(root))
    return false;
  if (version != std::to_string(kSettingsFileVersion))
    return check.Fail(root, "version \"" + version + "\" is not a version this tool reads (" +
                                std::to_string(kSettingsFileVersion) + ")");
  // An empty driver passes Required but is refused here, because Import compares it with the
  // printer's driver name.
  if (settings.driver.empty()) return check.Fail(root, "<printerSettings>: the driver is empty");
  // A missing printer attribute reads as "", since pugixml gives an empty value for an absent
  // attribute.
  settings.printer = root.attribute("printer").value();

  // Each of the two children may appear at most once, and either may be absent. A root with no
  // children reads as no device mode and no values.
  bool seenDevMode = false, seenData = false;
  for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    if (std::strcmp(child.name(), kDevMode) == 0) {
      if (seenDevMode) return check.Fail(child, "a second <devMode>");
      seenDevMode = true;
      std::string hex;
      if (!check.OnlyAttributes(child, {"hex"}) || !check.Required(child, "hex", hex) || !check.NoText(child))
        return false;
      // NoText let elements through; this loop refuses them, so devMode may hold only layout and
      // comments.
      for (pugi::xml_node inner = child.first_child(); inner; inner = inner.next_sibling())
        if (inner.type() == pugi::node_element) return check.Fail(inner, "<devMode> has elements");
      if (!FromHex(hex, settings.devMode.bytes)) return check.Fail(child, "<devMode>: the hex text is not pairs of hexadecimal digits");
      const platform::DevModeFields f = settings.devMode.Fields();
      // The announced public size plus private size must equal the byte count exactly. For
      // example, with size 220 and driverExtra 100 the hex must give 320 bytes. The sum is taken
      // in size_t.
      if (!settings.devMode.Valid() || static_cast<size_t>(f.size) + f.driverExtra != settings.devMode.bytes.size())
        return check.Fail(child, "<devMode>: the bytes are not one whole device mode (public part and the size announced)");
    } else if (std::strcmp(child.name(), kDriverData) == 0) {
      if (seenData) return check.Fail(child, "a second <printerDriverData>");
      seenData = true;
      // An empty allowed list means printerDriverData takes no attributes at all.
      if (!check.OnlyAttributes(child, {}) || !check.NoText(child)) return false;
      for (pugi::xml_node v = child.first_child(); v; v = v.next_sibling()) {
        if (v.type() != pugi::node_element) continue;
        if (std::strcmp(v.name(), kValue) != 0)
          return check.Fail(v, std::string("<printerDriverData>: unknown element <") + v.name() + ">");
        platform::PrinterDataValue value;
        std::string type, hex;
        if (!check.OnlyAttributes(v, {"name", "type", "hex"}) || !check.Required(v, "name", value.name) ||
            !check.Required(v, "type", type) || !check.Required(v, "hex", hex))
          return false;
        // Any child is refused here, even layout or a comment, unlike the other elements.
        if (v.first_child()) return check.Fail(v, "<value> has content");
        // The type must be a decimal unsigned 32-bit number and is stored as given; Import casts
        // it to the registry type.
        if (!ParseUnsigned(type, value.type)) return check.Fail(v, "<value>: the type \"" + type + "\" is not a number");
        if (!FromHex(hex, value.data)) return check.Fail(v, "<value>: the hex text is not pairs of hexadecimal digits");
        // Names are compared without case, so "Speed" after "speed" is refused. The values keep
        // their file order, and each new name is searched against all earlier ones.
        for (const platform::PrinterDataValue& other : settings.driverData)
          if (text::EqualsNoCase(other.name, value.name))
            return check.Fail(v, "<value>: \"" + value.name + "\" is given twice");
        settings.driverData.push_back(std::move(value));
      }
    } else {
      return check.Fail(child, std::string("unknown element <") + child.name() + ">");
    }
  }
  return true;
}

}  // namespace

bool ReadSettingsFile(std::span<const uint8_t> bytes, SettingsFile& settings, std::string& error) {
  // Both outputs are reset first, so a success carries nothing over from the caller's earlier
  // content.
  settings = {};
  error.clear();
  if (ReadInto(bytes, settings, error)) return true;
  settings = {};  // nothing of a refused file is kept
  return false;
}

}  // namespace velmora::tools
