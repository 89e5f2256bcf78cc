// The spooler's section of a scenario document: <spooler defaultPrinter> with
// <monitors>, <ports>, <drivers> and <printers>. A port of a monitor that keeps its
// ports in the registry is that monitor's registry key: loading one makes the key,
// removing one removes it, and saving leaves it to the <registry> section.
#include "platform/sim/codec/list_codec.h"
#include "platform/sim/codec/sections.h"
#include "platform/sim/machine_state.h"
#include "platform/sim/rules/rules.h"

namespace velmora::sim::codec {

namespace {

using platform::PortInfo2;
using platform::PrinterInfo2;

constexpr Field kSpoolerFields[] = {
    Text<&SpoolerState::defaultPrinter>("defaultPrinter", Save::UnlessDefault, "Label Printer"),
};
constexpr const char* kSpoolerNotInTable[] = {"monitors: <monitors>", "ports: <ports>", "drivers: <drivers>",
                                              "printers: <printers>"};

constexpr Field kMonitorFields[] = {
    Key<&SimMonitor::name>("name", "Sample Monitor"),
    Text<&SimMonitor::dll>("dll", Save::Always, "samplemon.dll"),
};

constexpr Field kPortFields[] = {
    Key<&PortInfo2::portName>("name", "USB002"),
    Text<&PortInfo2::monitorName>("monitor", Save::Always, "Dynamic Print Monitor"),
    Text<&PortInfo2::description>("description", Save::Always, "Virtual printer port for USB"),
    Number<&PortInfo2::portType>("type", Save::Always, "3"),
    Number<&PortInfo2::reserved>("reserved", Save::UnlessDefault, "9"),
};

constexpr Field kDriverFields[] = {
    Text<&SimDriver::environment>("environment", Save::Always, "Windows ARM64"),
    Key<&SimDriver::name>("name", "QZ-420 Label"),
    Number<&SimDriver::version>("version", Save::Always, "4"),
};

constexpr Field kPrinterFields[] = {
    Key<&SimPrinter::info, &PrinterInfo2::printerName>("name", "Printer\nTwo"),
    Text<&SimPrinter::info, &PrinterInfo2::shareName>("share", Save::UnlessDefault),
    Text<&SimPrinter::info, &PrinterInfo2::portName>("port", Save::Always, "USB002"),
    Text<&SimPrinter::info, &PrinterInfo2::driverName>("driver", Save::Always, "QZ-420 Label"),
    Text<&SimPrinter::info, &PrinterInfo2::comment>("comment", Save::UnlessDefault),
    Text<&SimPrinter::info, &PrinterInfo2::location>("location", Save::UnlessDefault),
    Text<&SimPrinter::info, &PrinterInfo2::sepFile>("sepFile", Save::UnlessDefault),
    Text<&SimPrinter::info, &PrinterInfo2::printProcessor>("printProcessor", Save::Always, "qzprint"),
    Text<&SimPrinter::info, &PrinterInfo2::datatype>("datatype", Save::Always, "NT EMF 1.008"),
    Text<&SimPrinter::info, &PrinterInfo2::parameters>("parameters", Save::UnlessDefault),
    Hex<&SimPrinter::info, &PrinterInfo2::attributes>("attributes", Save::Always, "0x248"),
    Number<&SimPrinter::info, &PrinterInfo2::priority>("priority", Save::Always, "2"),
    Number<&SimPrinter::info, &PrinterInfo2::defaultPriority>("defaultPriority", Save::Always, "3"),
    Number<&SimPrinter::info, &PrinterInfo2::startTime>("startTime", Save::Always, "60"),
    Number<&SimPrinter::info, &PrinterInfo2::untilTime>("untilTime", Save::Always, "120"),
    Hex<&SimPrinter::info, &PrinterInfo2::status>("status", Save::Always, "0x80"),
    Number<&SimPrinter::info, &PrinterInfo2::jobs>("jobs", Save::Always, "4"),
    Number<&SimPrinter::info, &PrinterInfo2::averagePPM>("averagePPM", Save::Always, "9"),
};
constexpr const char* kPrinterInfoNotInTable[] = {"serverName: local printers carry no server name"};
constexpr Nested kPrinterNested[] = {{"info", MemberCount<PrinterInfo2>(), kPrinterInfoNotInTable}};

class MonitorsCodec : public ListCodec<SimMonitor> {
 public:
  MonitorsCodec() : ListCodec("monitors", "monitor", kMonitorFields) {}
  std::vector<SimMonitor>& Items(MachineState& s) const override { return s.spooler.monitors; }
};

class PortsCodec : public ListCodec<PortInfo2> {
 public:
  PortsCodec() : ListCodec("ports", "port", kPortFields) {}
  std::vector<PortInfo2>& Items(MachineState& s) const override { return s.spooler.ports; }

 protected:
  PortInfo2 Fresh(const PortInfo2& key, const MachineState& s) const override {
    PortInfo2 p;
    p.portName = key.portName;
    p.monitorName = "Local Port";
    p.description = "Local Port";
    p.portType = kPortTypeWrite;
    // A port that is a registry monitor's key is changed as that monitor's port.
    std::string monitor = rules::RegistryPortMonitor(s, key.portName);
    if (const rules::MonitorPortsKey* m = monitor.empty() ? nullptr : rules::FindMonitorPortsKey(monitor)) {
      p.monitorName = monitor;
      p.description = m->description;
      p.portType = m->portType;
    }
    return p;
  }
  bool Remove(MachineState& s, const PortInfo2& key) const override {
    std::string monitor = rules::RegistryPortMonitor(s, key.portName);
    if (!monitor.empty()) rules::RemoveRegistryPort(s, monitor, key.portName);
    return ListCodec::Remove(s, key);
  }
  bool After(Reader& reader, const pugi::xml_node& n, PortInfo2& p, const PortInfo2&, MachineState& s) const override {
    const std::string name = p.portName;
    std::string previous = rules::RegistryPortMonitor(s, name);
    if (!rules::KeepsPortsInRegistry(s, p.monitorName)) {
      if (!previous.empty()) rules::RemoveRegistryPort(s, previous, name);  // now the spooler's own port
      return true;
    }
    const rules::MonitorPortsKey* m = rules::FindMonitorPortsKey(p.monitorName);
    if (p.description != m->description || p.portType != m->portType || p.reserved != 0)
      return reader.Fail(n, "the ports of the \"" + std::string(m->monitor) +
                                "\" monitor are its registry keys: their description is \"" + m->description +
                                "\", their type " + std::to_string(m->portType) + ", nothing reserved");
    if (!previous.empty() && !text::EqualsNoCase(previous, p.monitorName))
      rules::RemoveRegistryPort(s, previous, name);
    const std::string monitor = p.monitorName;
    ListCodec::Remove(s, p);  // not a port of the spooler's own list
    rules::AddRegistryPort(s, monitor, name);
    return true;
  }
};

class DriversCodec : public ListCodec<SimDriver> {
 public:
  DriversCodec() : ListCodec("drivers", "driver", kDriverFields) {}
  std::vector<SimDriver>& Items(MachineState& s) const override { return s.spooler.drivers; }

 protected:
  bool SameKey(const SimDriver& a, const SimDriver& b) const override {
    return text::EqualsNoCase(a.environment, b.environment) && text::EqualsNoCase(a.name, b.name);
  }
  std::string KeyText(const SimDriver& key) const override { return key.environment + "|" + key.name; }
  // The environment: the native one when not given, by its canonical name.
  bool NormaliseKey(Reader& reader, const pugi::xml_node& n, SimDriver& key, const MachineState& s) const override {
    std::string environment = NativeEnvironment(s.os);
    if (auto a = n.attribute("environment")) environment = a.value();
    const PrintEnvironment* env = FindPrintEnvironment(environment);
    if (!env) return reader.Fail(n, "unknown environment \"" + environment + "\"");
    key.environment = env->name;
    return true;
  }
  bool After(Reader&, const pugi::xml_node&, SimDriver& d, const SimDriver& before, MachineState&) const override {
    d.environment = before.environment;  // as the key named it, canonical
    return true;
  }
};

class PrintersCodec : public ListCodec<SimPrinter> {
 public:
  PrintersCodec() : ListCodec("printers", "printer", kPrinterFields) {}
  std::vector<SimPrinter>& Items(MachineState& s) const override { return s.spooler.printers; }

 protected:
  SimPrinter Fresh(const SimPrinter& key, const MachineState&) const override {
    SimPrinter p;
    p.info.printerName = key.info.printerName;
    p.info.printProcessor = "winprint";
    p.info.datatype = "RAW";
    p.info.priority = 1;
    p.info.attributes = 0x40;  // PRINTER_ATTRIBUTE_LOCAL
    return p;
  }
};

const MonitorsCodec kMonitors;
const PortsCodec kPorts;
const DriversCodec kDrivers;
const PrintersCodec kPrinters;

bool LoadSpooler(Reader& reader, const pugi::xml_node& n, MachineState& s, Extras&) {
  if (!reader.CheckAttributes(n, kSpoolerFields) || !ReadFields(reader, n, kSpoolerFields, &s.spooler)) return false;
  return reader.Children(n, [&](const pugi::xml_node& c) {
    std::string_view name = c.name();
    if (name == kMonitors.ListElement()) return kMonitors.Load(reader, c, s);
    if (name == kPorts.ListElement()) return kPorts.Load(reader, c, s);
    if (name == kDrivers.ListElement()) return kDrivers.Load(reader, c, s);
    if (name == kPrinters.ListElement()) return kPrinters.Load(reader, c, s);
    return reader.UnknownElement(c);
  });
}

void SaveSpooler(pugi::xml_node& machine, const MachineState& s, uint64_t now) {
  static const SpoolerState kDefaults{};
  pugi::xml_node n = machine.append_child("spooler");
  WriteFields(n, kSpoolerFields, &s.spooler, &kDefaults);
  kMonitors.Save(n, s, now);
  kPorts.Save(n, s, now);
  kDrivers.Save(n, s, now);
  kPrinters.Save(n, s, now);
}

constexpr Section kSections[] = {{"spooler", LoadSpooler, SaveSpooler}};

const SpoolerState kSpoolerDefaults{};
const SimMonitor kMonitorDefaults{};
const PortInfo2 kPortDefaults{};
const SimDriver kDriverDefaults{};
const SimPrinter kPrinterDefaults{};

}  // namespace

std::span<const Section> SpoolerSections() { return kSections; }

std::vector<RecordTable> SpoolerTables() {
  return {
      {"spooler", kSpoolerFields, MemberCount<SpoolerState>(), kSpoolerNotInTable, {}, &kSpoolerDefaults,
       "<machine base='empty'>%s</machine>", [](void* s) -> void* { return &static_cast<MachineState*>(s)->spooler; }},
      {"monitor", kMonitorFields, MemberCount<SimMonitor>(), {}, {}, &kMonitorDefaults,
       "<machine base='empty'><spooler><monitors>%s</monitors></spooler></machine>",
       [](void* s) -> void* { return Last(static_cast<MachineState*>(s)->spooler.monitors); }},
      {"port", kPortFields, MemberCount<PortInfo2>(), {}, {}, &kPortDefaults,
       "<machine base='empty'><spooler><ports>%s</ports></spooler></machine>",
       [](void* s) -> void* { return Last(static_cast<MachineState*>(s)->spooler.ports); }},
      {"driver", kDriverFields, MemberCount<SimDriver>(), {}, {}, &kDriverDefaults,
       "<machine base='empty'><spooler><drivers>%s</drivers></spooler></machine>",
       [](void* s) -> void* { return Last(static_cast<MachineState*>(s)->spooler.drivers); }},
      {"printer", kPrinterFields, MemberCount<SimPrinter>(), {}, kPrinterNested, &kPrinterDefaults,
       "<machine base='empty'><spooler><printers>%s</printers></spooler></machine>",
       [](void* s) -> void* { return Last(static_cast<MachineState*>(s)->spooler.printers); }},
  };
}

}  // namespace velmora::sim::codec
