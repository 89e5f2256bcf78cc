// The spooler's section of a scenario document: <spooler defaultPrinter
// queueDriverFromCaller> with
// <monitors>, <ports>, <drivers>, <papers>, <printers>, <forms> and <packages>. A port of a monitor that keeps its
// ports in the registry is that monitor's registry key: loading one makes the key,
// removing one removes it, and saving leaves it to the <registry> section.
#include "platform/sim/codec/list_codec.h"
#include "platform/sim/codec/sections.h"
#include "platform/sim/machine_state.h"
#include "platform/sim/rules/rules.h"

namespace velmora::sim::codec {

namespace {

using platform::DriverInfo;
using platform::FormInfo1;
using platform::PortInfo2;
using platform::PrinterInfo2;

// These are the attributes of the <spooler> element itself. UnlessDefault fields are written only
// when they differ from a value-initialised SpoolerState, which SaveSpooler passes to WriteFields.
// The last string of each entry is its sample value.
constexpr Field kSpoolerFields[] = {
    Text<&SpoolerState::defaultPrinter>("defaultPrinter", Save::UnlessDefault, "Label Printer"),
    Flag<&SpoolerState::queueDriverFromCaller>("queueDriverFromCaller", Save::UnlessDefault, "true"),
};
// Lists the SpoolerState members that the field table does not cover, each with the child element
// that holds it. SpoolerTables passes this list together with MemberCount<SpoolerState>() and the
// fields.
constexpr const char* kSpoolerNotInTable[] = {"monitors: <monitors>", "ports: <ports>", "drivers: <drivers>",
                                              "papers: <papers>", "printers: <printers>", "forms: <forms>",
                                              "packages: <packages>"};

// Monitors are matched by name, and the dll attribute is written on every save.
constexpr Field kMonitorFields[] = {
    Key<&SimMonitor::name>("name", "Sample Monitor"),
    Text<&SimMonitor::dll>("dll", Save::Always, "samplemon.dll"),
};

// A port is matched by name. A port on a monitor that keeps its ports in the registry must, in
// PortsCodec::After, keep that monitor's description and type and have reserved 0.
constexpr Field kPortFields[] = {
    Key<&PortInfo2::portName>("name", "USB002"),
    Text<&PortInfo2::monitorName>("monitor", Save::Always, "Dynamic Print Monitor"),
    Text<&PortInfo2::description>("description", Save::Always, "Virtual printer port for USB"),
    Number<&PortInfo2::portType>("type", Save::Always, "3"),
    Number<&PortInfo2::reserved>("reserved", Save::UnlessDefault, "9"),
};

// Shorthand for a text member of the nested DriverInfo, saved only when it differs from the
// default.
template <auto Member>
constexpr Field DriverText(const char* attribute, const char* sample) {
  return Text<&SimDriver::info, Member>(attribute, Save::UnlessDefault, sample);
}

// A driver's identity is its environment plus its name (see DriversCodec::SameKey), although only
// the name is marked Key. The environment is canonicalised by NormaliseKey and restored by After.
constexpr Field kDriverFields[] = {
    Text<&SimDriver::info, &DriverInfo::environment>("environment", Save::Always, "Windows ARM64"),
    Key<&SimDriver::info, &DriverInfo::name>("name", "QZ-420 Label"),
    Number<&SimDriver::info, &DriverInfo::version>("version", Save::Always, "4"),
    DriverText<&DriverInfo::driverPath>("driverPath", "C:\\Windows\\system32\\spool\\DRIVERS\\x64\\3\\QZUNI.dll"),
    DriverText<&DriverInfo::dataFile>("dataFile", "C:\\Windows\\system32\\spool\\DRIVERS\\x64\\3\\QZ-420 Label.dat"),
    DriverText<&DriverInfo::configFile>("configFile", "C:\\Windows\\system32\\spool\\DRIVERS\\x64\\3\\QZUI.dll"),
    DriverText<&DriverInfo::helpFile>("helpFile", "QZ.hlp"),
    List<&SimDriver::info, &DriverInfo::dependentFiles>("dependentFiles", Save::UnlessDefault, "QZUNI.dll|QZ 420.dat"),
    DriverText<&DriverInfo::monitorName>("monitor", "QZ Language Monitor"),
    DriverText<&DriverInfo::defaultDataType>("defaultDataType", "RAW"),
    List<&SimDriver::info, &DriverInfo::previousNames>("previousNames", Save::UnlessDefault, "QZ 420|QZ-420"),
    Hex<&SimDriver::info, &DriverInfo::driverAttributes>("driverAttributes", Save::UnlessDefault, "0x1"),
    Number<&SimDriver::info, &DriverInfo::configVersion>("configVersion", Save::UnlessDefault, "3"),
    Number<&SimDriver::info, &DriverInfo::driverFileVersion>("driverFileVersion", Save::UnlessDefault, "5"),
    Hex<&SimDriver::info, &DriverInfo::driverDate>("driverDate", Save::UnlessDefault, "0x1DABF2A3C5D0000"),
    Hex<&SimDriver::info, &DriverInfo::driverVersion>("driverVersion", Save::UnlessDefault, "0x1000200030028"),
    DriverText<&DriverInfo::mfgName>("manufacturer", "QZNT"),
    DriverText<&DriverInfo::oemUrl>("oemUrl", "https://printers.example/qz"),
    DriverText<&DriverInfo::hardwareId>("hardwareId", "USBPRINT\\QZNTQZ-4207A2B"),
    DriverText<&DriverInfo::provider>("provider", "QZNT"),
    DriverText<&DriverInfo::printProcessor>("printProcessor", "winprint"),
    DriverText<&DriverInfo::vendorSetup>("vendorSetup", "qzsetup.dll"),
    List<&SimDriver::info, &DriverInfo::colorProfiles>("colorProfiles", Save::UnlessDefault, "sRGB Color Space Profile.icm"),
    DriverText<&DriverInfo::infPath>("infPath", "C:\\Windows\\System32\\DriverStore\\FileRepository\\qz0.inf_amd64_1\\qz0.inf"),
    Hex<&SimDriver::info, &DriverInfo::printerDriverAttributes>("printerDriverAttributes", Save::UnlessDefault, "0x10"),
    List<&SimDriver::info, &DriverInfo::coreDriverDependencies>("coreDriverDependencies", Save::UnlessDefault, "{D20EA372-DD35-4950-9ED8-A6335AFE79F0}"),
    Hex<&SimDriver::info, &DriverInfo::minInboxDriverVerDate>("minInboxDriverVerDate", Save::UnlessDefault, "0x1D0000000000000"),
    Hex<&SimDriver::info, &DriverInfo::minInboxDriverVerVersion>("minInboxDriverVerVersion", Save::UnlessDefault, "0xA00000000"),
    Text<&SimDriver::defaultPaper>("defaultPaper", Save::UnlessDefault, "4 x 4 in"),
    Number<&SimDriver::resolution>("resolution", Save::UnlessDefault, "300"),
    Number<&SimDriver::driverExtra>("driverExtra", Save::UnlessDefault, "20"),
};
// The one DriverInfo member without an attribute, with the reason given as text.
constexpr const char* kDriverInfoNotInTable[] = {"level: the level a list was read at, not a driver's"};
// Declares SimDriver::info a nested struct whose members kDriverFields covers, apart from those
// listed.
constexpr Nested kDriverNested[] = {{"info", MemberCount<DriverInfo>(), kDriverInfoNotInTable}};

// Both driver and name are marked Key, so each paper belongs to one driver. This list is kept
// apart from the forms.
constexpr Field kPaperFields[] = {
    Key<&SimPaper::driver>("driver", "QZ-420 Label"),
    Key<&SimPaper::name>("name", "4 x 6 in"),
    Number<&SimPaper::id>("id", Save::Always, "257"),
    Number<&SimPaper::width>("width", Save::Always, "1016"),
    Number<&SimPaper::length>("length", Save::Always, "1524"),
};

// The names the flags attribute accepts, each paired with the constant it stands for.
constexpr NamedNumber kFormFlags[] = {
    {"user", platform::kFormUser}, {"builtin", platform::kFormBuiltin}, {"printer", platform::kFormPrinter}};

// Each form carries its size and its margins. FormsCodec::After rejects a form whose width or
// height is not positive.
constexpr Field kFormFields[] = {
    Key<&SimForm::info, &FormInfo1::name>("name", "4 x 6 in"),
    Choice<&SimForm::info, &FormInfo1::flags>("flags", kFormFlags, "printer"),
    Number<&SimForm::info, &FormInfo1::width>("width", Save::Always, "101600"),
    Number<&SimForm::info, &FormInfo1::height>("height", Save::Always, "152400"),
    Number<&SimForm::info, &FormInfo1::left>("left", Save::UnlessDefault, "1000"),
    Number<&SimForm::info, &FormInfo1::top>("top", Save::UnlessDefault, "2000"),
    Number<&SimForm::info, &FormInfo1::right>("right", Save::Always, "100600"),
    Number<&SimForm::info, &FormInfo1::bottom>("bottom", Save::Always, "150400"),
};
// Every FormInfo1 member appears in kFormFields, so none is listed as left out.
constexpr Nested kFormNested[] = {{"info", MemberCount<FormInfo1>(), {}}};

// A package is matched by its infPath. The drivers and hardwareIds lists use | between items in
// their samples.
constexpr Field kPackageFields[] = {
    Key<&SimDriverPackage::infPath>("infPath", "C:\\Windows\\System32\\DriverStore\\FileRepository\\qz0.inf_amd64_1\\qz0.inf"),
    List<&SimDriverPackage::drivers>("drivers", Save::Always, "QZ-420 Label|QZ-430 Label"),
    List<&SimDriverPackage::hardwareIds>("hardwareIds", Save::Always, "USBPRINT\\QZNTQZ-4207A2B|USBPRINT\\QZNTQZ-4307A2C"),
};

// The printer name is the key. Status and job count are read and saved here, although SetPrinter
// level 2 never changes them.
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
constexpr const char* kPrinterInfoNotInTable[] = {
    "serverName: local printers carry no server name",
    "devMode: the printer key's value \"Default DevMode\" (<registry>)",
    "securityDescriptor: the printer key's value \"Security\" (<registry>)"};
// Declares SimPrinter::info nested, with the three members named above having no attribute.
constexpr Nested kPrinterNested[] = {{"info", MemberCount<PrinterInfo2>(), kPrinterInfoNotInTable}};

// A plain list that uses the default key matching and adds no rules of its own.
class MonitorsCodec : public ListCodec<SimMonitor> {
 public:
  MonitorsCodec() : ListCodec("monitors", "monitor", kMonitorFields) {}
  std::vector<SimMonitor>& Items(MachineState& s) const override { return s.spooler.monitors; }
};

// Ports live in two places: the spooler's own list and, for monitors that keep their ports in the
// registry, one registry key per port. After makes sure each loaded port ends up in only one of
// them.
class PortsCodec : public ListCodec<PortInfo2> {
 public:
  PortsCodec() : ListCodec("ports", "port", kPortFields) {}
  std::vector<PortInfo2>& Items(MachineState& s) const override { return s.spooler.ports; }

 protected:
  // Defaults for a port element that names a port not yet listed: a local write port. If a
  // registry monitor already has a key by that name, that monitor's description and type are taken
  // instead, so the element need not repeat them.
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
  // Removing a registry-kept port deletes its key first; the list removal that follows may then
  // find nothing.
  bool Remove(MachineState& s, const PortInfo2& key) const override {
    std::string monitor = rules::RegistryPortMonitor(s, key.portName);
    if (!monitor.empty()) rules::RemoveRegistryPort(s, monitor, key.portName);
    return ListCodec::Remove(s, key);
  }
  bool After(Reader& reader, const pugi::xml_node& n, PortInfo2& p, const PortInfo2&, MachineState& s) const override {
    const std::string name = p.portName;
    std::string previous = rules::RegistryPortMonitor(s, name);
    // A port now on a monitor that lists its ports itself is dropped from any registry monitor
    // that held it before, so it is not listed twice.
    if (!rules::KeepsPortsInRegistry(s, p.monitorName)) {
      if (!previous.empty()) rules::RemoveRegistryPort(s, previous, name);  // now the spooler's own port
      return true;
    }
    const rules::MonitorPortsKey* m = rules::FindMonitorPortsKey(p.monitorName);
    // Attributes left out take the monitor's values, and given values must equal them. For
    // example, a description other than the monitor's fails the load with a message naming all
    // three required values.
    if (!n.attribute("description")) p.description = m->description;  // what is not given is the monitor's
    if (!n.attribute("type")) p.portType = m->portType;
    if (p.description != m->description || p.portType != m->portType || p.reserved != 0)
      return reader.Fail(n, "the ports of the \"" + std::string(m->monitor) +
                                "\" monitor are its registry keys: their description is \"" + m->description +
                                "\", their type " + std::to_string(m->portType) + ", nothing reserved");
    // A port that moves between two registry monitors loses the old monitor's key.
    if (!previous.empty() && !text::EqualsNoCase(previous, p.monitorName))
      rules::RemoveRegistryPort(s, previous, name);
    const std::string monitor = p.monitorName;
    // The port leaves the spooler's list, where reading placed it, and is recorded only as the
    // monitor's registry key. Its name and monitor were copied beforehand, so nothing is read from
    // p after the removal.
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
  // Drivers match on environment and name together, both without regard to case, so one name can
  // exist once per environment.
  bool SameKey(const SimDriver& a, const SimDriver& b) const override {
    return text::EqualsNoCase(a.info.environment, b.info.environment) && text::EqualsNoCase(a.info.name, b.info.name);
  }
  // The key text joins environment and name with |, for example "Windows ARM64|QZ-420 Label".
  std::string KeyText(const SimDriver& key) const override { return key.info.environment + "|" + key.info.name; }
  // The environment: the native one when not given, by its canonical name.
  bool NormaliseKey(Reader& reader, const pugi::xml_node& n, SimDriver& key, const MachineState& s) const override {
    // With no environment attribute, the machine's native environment is used. Any spelling that
    // FindPrintEnvironment accepts is replaced by that entry's name, and an unknown one fails the
    // load.
    std::string environment = NativeEnvironment(s.os);
    if (auto a = n.attribute("environment")) environment = a.value();
    const PrintEnvironment* env = FindPrintEnvironment(environment);
    if (!env) return reader.Fail(n, "unknown environment \"" + environment + "\"");
    key.info.environment = env->name;
    return true;
  }
  SimDriver Fresh(const SimDriver& key, const MachineState&) const override {
    SimDriver d = key;
    // A driver new to the list starts at version 3, which the element's version attribute can
    // override.
    d.info.version = 3;
    return d;
  }
  bool After(Reader&, const pugi::xml_node&, SimDriver& d, const SimDriver& before, MachineState&) const override {
    // Reading the fields writes the attribute's raw text into environment; this puts back the
    // canonical name that NormaliseKey chose.
    d.info.environment = before.info.environment;  // as the key named it, canonical
    return true;
  }
};

class PapersCodec : public ListCodec<SimPaper> {
 public:
  PapersCodec() : ListCodec("papers", "paper", kPaperFields) {}
  std::vector<SimPaper>& Items(MachineState& s) const override { return s.spooler.papers; }
};

class FormsCodec : public ListCodec<SimForm> {
 public:
  FormsCodec() : ListCodec("forms", "form", kFormFields) {}
  std::vector<SimForm>& Items(MachineState& s) const override { return s.spooler.forms; }

 protected:
  bool After(Reader& reader, const pugi::xml_node& n, SimForm& f, const SimForm&, MachineState&) const override {
    // The check runs after each form element, new or updated, so a zero or negative width or
    // height fails the load.
    if (f.info.width <= 0 || f.info.height <= 0) return reader.Fail(n, "a form needs a width and a height");
    return true;
  }
};

class PackagesCodec : public ListCodec<SimDriverPackage> {
 public:
  PackagesCodec() : ListCodec("packages", "package", kPackageFields) {}
  std::vector<SimDriverPackage>& Items(MachineState& s) const override { return s.spooler.packages; }
};

class PrintersCodec : public ListCodec<SimPrinter> {
 public:
  PrintersCodec() : ListCodec("printers", "printer", kPrinterFields) {}
  std::vector<SimPrinter>& Items(MachineState& s) const override { return s.spooler.printers; }

 protected:
  // Defaults for a new printer are the winprint processor, RAW data, priority 1 and the local
  // attribute; every other member starts value-initialised.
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

// One instance of each list codec, shared by LoadSpooler and SaveSpooler.
const MonitorsCodec kMonitors;
const PortsCodec kPorts;
const DriversCodec kDrivers;
const PapersCodec kPapers;
const PrintersCodec kPrinters;
const FormsCodec kForms;
const PackagesCodec kPackages;

bool LoadSpooler(Reader& reader, const pugi::xml_node& n, MachineState& s, Extras&) {
  // Attributes are checked and read into s.spooler before any child list is loaded.
  if (!reader.CheckAttributes(n, kSpoolerFields) || !ReadFields(reader, n, kSpoolerFields, &s.spooler)) return false;
  // Children are handled in document order, each list element by its own codec, and any other
  // element goes to reader.UnknownElement. Each handler's bool result is returned to
  // reader.Children.
  return reader.Children(n, [&](const pugi::xml_node& c) {
    std::string_view name = c.name();
    if (name == kMonitors.ListElement()) return kMonitors.Load(reader, c, s);
    if (name == kPorts.ListElement()) return kPorts.Load(reader, c, s);
    if (name == kDrivers.ListElement()) return kDrivers.Load(reader, c, s);
    if (name == kPapers.ListElement()) return kPapers.Load(reader, c, s);
    if (name == kPrinters.ListElement()) return kPrinters.Load(reader, c, s);
    if (name == kForms.ListElement()) return kForms.Load(reader, c, s);
    if (name == kPackages.ListElement()) return kPackages.Load(reader, c, s);
    return reader.UnknownElement(c);
  });
}

void SaveSpooler(pugi::xml_node& machine, const MachineState& s, uint64_t now) {
  // Attributes are compared against a value-initialised SpoolerState, so UnlessDefault fields left
  // at their default are not written.
  static const SpoolerState kDefaults{};
  pugi::xml_node n = machine.append_child("spooler");
  WriteFields(n, kSpoolerFields, &s.spooler, &kDefaults);
  // The lists are written in this fixed order, whatever order they were loaded in.
  kMonitors.Save(n, s, now);
  kPorts.Save(n, s, now);
  kDrivers.Save(n, s, now);
  kPapers.Save(n, s, now);
  kPrinters.Save(n, s, now);
  kForms.Save(n, s, now);
  kPackages.Save(n, s, now);
}

// The spooler adds a single top-level section, loaded and saved by the two functions above.
constexpr Section kSections[] = {{"spooler", LoadSpooler, SaveSpooler}};

// Value-initialised records that SpoolerTables gives each table as its defaults.
const SpoolerState kSpoolerDefaults{};
const SimMonitor kMonitorDefaults{};
const PortInfo2 kPortDefaults{};
const SimDriver kDriverDefaults{};
const SimPrinter kPrinterDefaults{};
const SimPaper kPaperDefaults{};
const SimForm kFormDefaults{};
const SimDriverPackage kPackageDefaults{};

}  // namespace

// Exposes the spooler's section for the scenario loader and saver.
std::span<const Section> SpoolerSections() { return kSections; }

// Each table pairs a record type with its fields, member count, members left out, nested structs
// and defaults. It also has a machine document template whose %s takes one record's XML, and an
// accessor that finds that record in the loaded state: the spooler state itself, or the last entry
// of the matching list.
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
      {"driver", kDriverFields, MemberCount<SimDriver>(), {}, kDriverNested, &kDriverDefaults,
       "<machine base='empty'><spooler><drivers>%s</drivers></spooler></machine>",
       [](void* s) -> void* { return Last(static_cast<MachineState*>(s)->spooler.drivers); }},
      {"printer", kPrinterFields, MemberCount<SimPrinter>(), {}, kPrinterNested, &kPrinterDefaults,
       "<machine base='empty'><spooler><printers>%s</printers></spooler></machine>",
       [](void* s) -> void* { return Last(static_cast<MachineState*>(s)->spooler.printers); }},
      {"paper", kPaperFields, MemberCount<SimPaper>(), {}, {}, &kPaperDefaults,
       "<machine base='empty'><spooler><papers>%s</papers></spooler></machine>",
       [](void* s) -> void* { return Last(static_cast<MachineState*>(s)->spooler.papers); }},
      {"form", kFormFields, MemberCount<SimForm>(), {}, kFormNested, &kFormDefaults,
       "<machine base='empty'><spooler><forms>%s</forms></spooler></machine>",
       [](void* s) -> void* { return Last(static_cast<MachineState*>(s)->spooler.forms); }},
      {"package", kPackageFields, MemberCount<SimDriverPackage>(), {}, {}, &kPackageDefaults,
       "<machine base='empty'><spooler><packages>%s</packages></spooler></machine>",
       [](void* s) -> void* { return Last(static_cast<MachineState*>(s)->spooler.packages); }},
  };
}

}  // namespace velmora::sim::codec
