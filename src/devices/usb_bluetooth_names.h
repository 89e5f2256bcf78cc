// The Bluetooth-name model table: which catalogue model a USB printer of the three
// special hardware ids is, by the Bluetooth name it reports over the device channel.
// The table is data (resources/bluetooth-names.xml, built into the program; a
// manufacturer points VELMORA_BLUETOOTH_NAMES at its own file): ordered rules, each
// "the name equals a text" or "the name contains a text", yielding a model; the first
// rule that matches wins; then a fallback (a name containing a text yields a default
// model); a name that matches nothing yields no model.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::devices {

struct BluetoothNameRule {
  enum class Kind { Equals, Contains };
  Kind kind = Kind::Equals;
  std::string text;
  std::string model;
};

struct BluetoothNameTable {
  std::vector<BluetoothNameRule> rules;
  std::string fallbackContains;  // "Candoria_"
  std::string fallbackModel;     // the brand's default model

  // The model for a reported name, "" for none.
  std::string ModelFor(std::string_view name) const;
};

// Reads a table document; false with a description when it is malformed (a rule
// without a kind, text or model, an unknown kind, a fallback text without a model).
bool ParseBluetoothNameTable(std::string_view xml, BluetoothNameTable& table, std::string& error);

// The table built into the program (parsed on first use; empty when the built-in
// document is malformed, which the build's test prevents).
const BluetoothNameTable& BuiltInBluetoothNames();
// The built-in document's text.
std::string_view BuiltInBluetoothNamesText();

// The three hardware ids whose printers are told apart by their Bluetooth name.
bool IsBluetoothNamedHardwareId(std::string_view hardwareId);

}  // namespace velmora::devices
