// spooler x registry: a printer's key. Windows keeps a printer's data keys and its own
// settings below HKLM\SYSTEM\CurrentControlSet\Control\Print\Printers\<printer>, and the
// users' own device modes in HKCU\Printers\DevModePerUser; the machine keeps them there
// too, so the registry port and the scenario's <registry> section see the same values.
#include "common/text.h"
#include "platform/registry.h"
#include "platform/sim/machine_state.h"
#include "platform/sim/rules/rules.h"

namespace velmora::sim::rules {

using platform::DevMode;
using platform::RegRoot;

namespace {

// Path below the local-machine root to the key that holds one subkey per printer. It is a fresh
// vector on each call, so callers may append a printer name to it.
std::vector<std::string> PrintersPath() { return {"SYSTEM", "ControlSet001", "Control", "Print", "Printers"}; }
// Path below the current-user root to the key that holds one binary device-mode value per printer,
// each value named after its printer.
std::vector<std::string> PerUserPath() { return {"Printers", "DevModePerUser"}; }

// Follows the path one subkey at a time. With create false it returns null at the first missing
// part. With create true it adds each missing part, so the result is never null. An empty path
// returns root itself.
RegistryKey* Walk(RegistryKey& root, const std::vector<std::string>& path, bool create) {
  RegistryKey* key = &root;
  for (const auto& part : path) {
    RegistryKey* next = key->FindSubkey(part);
    if (!next && !create) return nullptr;
    key = next ? next : &key->AddSubkey(part);
  }
  return key;
}

// Raw bytes of the named value, or an empty vector when the key is null or lacks that value. The
// value's registry type is not checked.
std::vector<uint8_t> BinaryValue(const RegistryKey* key, std::string_view name) {
  if (!key) return {};
  const RegistryValueEntry* v = key->FindValue(name);
  return v ? v->value.data : std::vector<uint8_t>{};
}

void SetBinary(RegistryKey& key, std::string_view name, const std::vector<uint8_t>& data) {
  platform::RegValue v;
  v.type = platform::RegType::Binary;
  v.data = data;
  key.SetValue(name, v);
}

// A self-relative security descriptor with an empty DACL: what the machine reports for
// a printer that has none of its own.
const std::vector<uint8_t>& DefaultSecurity() {
  static const std::vector<uint8_t> kSd = {1, 0, 0x04, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           20, 0, 0, 0, 2, 0, 8, 0, 0, 0, 0, 0};
  return kSd;
}

}  // namespace

// With create false, null when the printer has no key. With create true, the key and any missing
// parent keys are made.
RegistryKey* PrinterKey(MachineState& state, std::string_view printer, bool create) {
  std::vector<std::string> path = PrintersPath();
  path.emplace_back(printer);
  return Walk(state.localMachine, path, create);
}

// Stores a copy of info with server name, device mode, security descriptor, status and job count
// cleared, the local attribute added, and an empty print processor or datatype given the defaults
// below.
SimPrinter& AddQueue(MachineState& state, const platform::PrinterInfo2& info) {
  SimPrinter p;
  p.info = info;
  p.info.serverName.clear();
  p.info.devMode = {};
  p.info.securityDescriptor.clear();
  p.info.status = 0;
  p.info.jobs = 0;
  p.info.attributes |= platform::kPrinterAttributeLocal;
  if (p.info.printProcessor.empty()) p.info.printProcessor = "winprint";
  if (p.info.datatype.empty()) p.info.datatype = "RAW";
  state.spooler.printers.push_back(p);
  // Removal comes before creation, so a key or per-user device mode left by an earlier printer of
  // that name does not carry over. The printer then starts with an empty key.
  RemovePrinterKeys(state, info.printerName);  // what a printer of that name left behind
  PrinterKey(state, info.printerName, true);
  // The caller's device mode lives only in the registry, since the copy pushed above had it
  // cleared.
  if (!info.devMode.Empty()) SetGlobalDevMode(state, state.spooler.printers.back(), info.devMode);
  // Each driver paper without a form of that name becomes a printer form, with sizes times 100 (a
  // paper 2159 wide gives a form 215900 wide) and the printable area covering the whole sheet.
  for (const SimPaper* paper : state.spooler.PapersOf(info.driverName)) {
    if (state.spooler.FindForm(paper->name)) continue;
    SimForm form;
    form.info.flags = platform::kFormPrinter;
    form.info.name = paper->name;
    form.info.width = static_cast<int32_t>(paper->width * 100);
    form.info.height = static_cast<int32_t>(paper->length * 100);
    form.info.right = form.info.width;
    form.info.bottom = form.info.height;
    state.spooler.forms.push_back(form);
  }
  return state.spooler.printers.back();
}

void RenamePrinterKeys(MachineState& state, std::string_view from, const std::string& to) {
  // A change of case only renames the key in place, since the case-insensitive lookup would find
  // the same key for both names.
  if (text::EqualsNoCase(from, to)) {
    if (RegistryKey* key = PrinterKey(state, from, false)) key->name = to;
  } else if (RegistryKey* printers = Walk(state.localMachine, PrintersPath(), false)) {
    // The key is copied whole, with its values and subkeys. The old key is removed, then any key
    // already named to, so the copy replaces rather than merges.
    if (RegistryKey* old = printers->FindSubkey(from)) {
      RegistryKey moved = *old;
      moved.name = to;
      printers->RemoveSubkey(from);
      printers->RemoveSubkey(to);
      printers->AddSubkey(to) = std::move(moved);
    }
  }
  // The per-user device mode is a value named after the printer, so it is moved the same way.
  if (RegistryKey* perUser = Walk(state.currentUser, PerUserPath(), false)) {
    if (RegistryValueEntry* v = perUser->FindValue(from)) {
      platform::RegValue value = v->value;
      perUser->RemoveValue(from);
      perUser->SetValue(to, value);
    }
  }
}

void RemovePrinterKeys(MachineState& state, std::string_view printer) {
  if (RegistryKey* printers = Walk(state.localMachine, PrintersPath(), false)) printers->RemoveSubkey(printer);
  if (RegistryKey* perUser = Walk(state.currentUser, PerUserPath(), false)) perUser->RemoveValue(printer);
}

// Starts from Letter, portrait, one copy, resolution 203 and no driver extra. A native-environment
// driver of the printer's driver name overrides resolution, extra size and paper; when several
// match, the last one found wins.
DevMode DefaultDevMode(const MachineState& state, const SimPrinter& printer) {
  platform::DevModeFields f;
  f.deviceName = printer.info.printerName;
  f.driverVersion = 0x0100;
  f.fields = platform::kDmOrientation | platform::kDmPaperSize | platform::kDmPaperLength |
             platform::kDmPaperWidth | platform::kDmCopies | platform::kDmPrintQuality | platform::kDmYResolution |
             platform::kDmFormName;
  f.orientation = platform::kDmOrientPortrait;
  f.copies = 1;
  f.paperSize = 1;  // DMPAPER_LETTER
  f.paperWidth = 2159;
  f.paperLength = 2794;
  f.formName = "Letter";
  uint32_t resolution = 203;
  uint32_t extra = 0;
  const SimDriver* driver = nullptr;
  for (const SimDriver& d : state.spooler.drivers)
    if (text::EqualsNoCase(d.info.name, printer.info.driverName) &&
        text::EqualsNoCase(d.info.environment, NativeEnvironment(state.os)))
      driver = &d;
  if (driver) {
    resolution = driver->resolution;
    extra = driver->driverExtra;
    std::vector<const SimPaper*> papers = state.spooler.PapersOf(driver->info.name);
    const SimPaper* paper = papers.empty() ? nullptr : papers.front();
    // Defaults to the driver's first paper; the last paper named like defaultPaper replaces it.
    for (const SimPaper* p : papers)
      if (text::EqualsNoCase(p->name, driver->defaultPaper)) paper = p;
    if (paper) {
      f.paperSize = static_cast<int16_t>(paper->id);
      f.paperWidth = static_cast<int16_t>(paper->width);
      f.paperLength = static_cast<int16_t>(paper->length);
      f.formName = paper->name;
    }
  }
  f.printQuality = static_cast<int16_t>(resolution);
  f.yResolution = static_cast<int16_t>(resolution);
  // The driver-extra area is that many zero bytes.
  return DevMode::Make(f, std::vector<uint8_t>(extra, 0));
}

DevMode GlobalDevMode(MachineState& state, const SimPrinter& printer) {
  // Falls back to a freshly built default when the stored bytes are missing or not valid. Nothing
  // is written back.
  DevMode dm{BinaryValue(PrinterKey(state, printer.info.printerName, false), "Default DevMode")};
  return dm.Valid() ? dm : DefaultDevMode(state, printer);
}

void SetGlobalDevMode(MachineState& state, const SimPrinter& printer, const DevMode& devMode) {
  SetBinary(*PrinterKey(state, printer.info.printerName, true), "Default DevMode", devMode.bytes);
}

DevMode UserDevMode(MachineState& state, const SimPrinter& printer) {
  DevMode dm{BinaryValue(Walk(state.currentUser, PerUserPath(), false), printer.info.printerName)};
  // Missing or invalid bytes give an empty DevMode, not a default one.
  return dm.Valid() ? dm : DevMode{};
}

void SetUserDevMode(MachineState& state, const SimPrinter& printer, const DevMode& devMode) {
  // Creates the per-user key when absent.
  SetBinary(*Walk(state.currentUser, PerUserPath(), true), printer.info.printerName, devMode.bytes);
}

uint32_t PrinterDword(MachineState& state, const SimPrinter& printer, const char* value, uint32_t fallback) {
  RegistryKey* key = PrinterKey(state, printer.info.printerName, false);
  const RegistryValueEntry* v = key ? key->FindValue(value) : nullptr;
  uint32_t out = fallback;
  // Returns fallback both when the key or value is missing and when AsDword rejects the value.
  return v && v->value.AsDword(out) ? out : fallback;
}

void SetPrinterDword(MachineState& state, const SimPrinter& printer, const char* value, uint32_t data) {
  PrinterKey(state, printer.info.printerName, true)->SetValue(value, platform::RegValue::Dword(data));
}

std::vector<uint8_t> PrinterSecurity(MachineState& state, const SimPrinter& printer) {
  std::vector<uint8_t> sd = BinaryValue(PrinterKey(state, printer.info.printerName, false), "Security");
  // An empty or missing Security value gives the default descriptor.
  return sd.empty() ? DefaultSecurity() : sd;
}

}  // namespace velmora::sim::rules
