// The sections of a scenario document, each the codec of one service's part of the
// machine (system/, services/, spooler/, registry/, files/). scenario.cpp reads the
// <machine> element's children through this table and writes them in its order.
#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <span>
#include <string>
#include <vector>

#include "platform/sim/codec/fields.h"
#include "platform/sim/codec/reader.h"

namespace velmora::sim {
struct MachineState;
class SimClock;
}

namespace velmora::sim::codec {

struct Section {
  const char* element;  // "services"
  bool (*load)(Reader& reader, const pugi::xml_node& node, MachineState& state, Extras& extras);
  // Appends the section to <machine> (may append nothing); `now` is the clock's tick.
  void (*save)(pugi::xml_node& machine, const MachineState& state, uint64_t now);
};

// Each service's sections, in the order they are saved.
std::span<const Section> SystemSections();    // os, user, program, failures, privileges, modules
std::span<const Section> ServicesSections();  // services
std::span<const Section> SpoolerSections();   // spooler (monitors, ports, drivers, printers)
std::span<const Section> RegistrySections();  // registry
std::span<const Section> FilesSections();     // shortNames, files
std::span<const Section> DevicesSections();   // devices
std::span<const Section> TrustSections();     // signatures
std::span<const Section> BluetoothSections(); // bluetoothRadios, bluetoothDevices

// Every record table of the document, for the round-trip test.
std::vector<RecordTable> SystemTables();
std::vector<RecordTable> ServicesTables();
std::vector<RecordTable> SpoolerTables();
std::vector<RecordTable> RegistryTables();
std::vector<RecordTable> FilesTables();
std::vector<RecordTable> DevicesTables();
std::vector<RecordTable> TrustTables();
std::vector<RecordTable> BluetoothTables();
std::vector<RecordTable> AllRecordTables();

// The last item of a list (where a document's one item lands), or null.
template <typename T>
void* Last(std::vector<T>& items) {
  return items.empty() ? nullptr : &items.back();
}

// The whole document: the machine's state from a document (error: "line N: ...") and
// the state as a document.
bool LoadDocument(const std::string& xml, MachineState& state, Extras& extras, std::string& error);
std::string SaveDocument(const MachineState& state, const SimClock& clock);

// A single-record section: the element's attributes through the table, no children.
bool LoadRecord(Reader& reader, const pugi::xml_node& node, std::span<const Field> fields, void* record);

}  // namespace velmora::sim::codec
