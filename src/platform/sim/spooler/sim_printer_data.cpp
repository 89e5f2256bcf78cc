// The print spooler of the simulated machine: printer data (the keys below the
// printer's registry key, rules/printer_keys.cpp), device modes and the driver's
// document properties, the driver's capabilities, and the print server's forms.
#include <mutex>

#include "common/text.h"
#include "platform/errors.h"
#include "platform/sim/core.h"
#include "platform/sim/rules/rules.h"
#include "platform/sim/spooler/sim_spooler.h"

namespace velmora::sim {

using namespace platform;

namespace {

// The spooler keeps the directory-service values of every printer under "DsSpooler"
// current with the printer itself; the ones the program reads are derived from the
// printer's record: "printerName" and "driverName" (REG_SZ) and "portName"
// (REG_MULTI_SZ, one string per port of the printer's port list).
RegValue MultiString(const std::vector<std::string>& list) {
  // Each UTF-16 unit is written low byte first, and each string ends with a zero unit. The final
  // empty string adds the list terminator, so {"A"} becomes 41 00 00 00 00 00 and an empty list
  // becomes 00 00.
  RegValue v;
  v.type = RegType::MultiSz;
  auto add = [&v](const std::u16string& s) {
    for (char16_t c : s) {
      v.data.push_back(static_cast<uint8_t>(c & 0xFF));
      v.data.push_back(static_cast<uint8_t>(c >> 8));
    }
    v.data.push_back(0);
    v.data.push_back(0);
  };
  for (const std::string& s : list) add(text::Utf8ToUtf16(s));
  add(u"");
  return v;
}

// Only consulted when the printer's registry has no such value, so a stored value always wins. Any
// key other than "DsSpooler", or any other value name, returns false.
bool DirectoryServiceValue(const SimPrinter& p, const std::string& key, const std::string& value, RegValue& out) {
  if (!text::EqualsNoCase(key, "DsSpooler")) return false;
  if (text::EqualsNoCase(value, "printerName")) {
    out = RegValue::String(p.info.printerName);
  } else if (text::EqualsNoCase(value, "driverName")) {
    out = RegValue::String(p.info.driverName);
  } else if (text::EqualsNoCase(value, "portName")) {
    std::vector<std::string> ports;
    std::string_view rest = p.info.portName;
    // "LPT1:,,COM1:" gives {"LPT1:", "COM1:"}, because empty pieces are dropped. With no comma
    // left, rest becomes empty and the loop ends.
    while (!rest.empty()) {
      size_t comma = rest.find(',');
      std::string_view port = rest.substr(0, comma);
      if (!port.empty()) ports.emplace_back(port);
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    out = MultiString(ports);
  } else {
    return false;
  }
  return true;
}

// The printer data key's components ("PrinterDriverData\\Sub"); false for an empty key.
bool SplitDataKey(const std::string& key, std::vector<std::string>& parts) {
  // Empty pieces are dropped, so "A\\B\" gives {A, B}. Both "" and "\" give no parts and return
  // false.
  parts.clear();
  size_t start = 0;
  while (start <= key.size()) {
    size_t end = key.find('\\', start);
    if (end == std::string::npos) end = key.size();
    if (end > start) parts.push_back(key.substr(start, end - start));
    start = end + 1;
  }
  return !parts.empty();
}

// This starts at the printer's own registry key. Missing subkeys are created only when create is
// set; otherwise the walk stops with null. No parts returns the printer key itself.
RegistryKey* DataKey(MachineState& state, const SimPrinter& p, const std::vector<std::string>& parts, bool create) {
  RegistryKey* key = rules::PrinterKey(state, p.info.printerName, create);
  for (const auto& part : parts) {
    if (!key) return nullptr;
    RegistryKey* next = key->FindSubkey(part);
    key = next ? next : (create ? &key->AddSubkey(part) : nullptr);
  }
  return key;
}

// The largest number of copies the machine's drivers take.
constexpr int16_t kMaxCopies = 999;

// DM_IN_BUFFER: the input's fields whose bits are set replace the current ones, when
// the driver takes them.
DevMode Merge(const DevMode& current, const DevMode& input) {
  // A field is taken only when its bit is set and its value passes that field's check. For
  // example, copies of 0 or 1000 keep the current count. Orientation must be portrait or
  // landscape. Sizes, scale and resolutions must be positive. Source, colour, duplex, collate,
  // media, dither and N-up are taken unchecked.
  DevModeFields out = current.Fields();
  const DevModeFields in = input.Fields();
  const uint32_t f = in.fields;
  if ((f & kDmOrientation) && (in.orientation == kDmOrientPortrait || in.orientation == kDmOrientLandscape))
    out.orientation = in.orientation;
  if ((f & kDmPaperSize) && in.paperSize > 0) out.paperSize = in.paperSize;
  if ((f & kDmPaperLength) && in.paperLength > 0) out.paperLength = in.paperLength;
  if ((f & kDmPaperWidth) && in.paperWidth > 0) out.paperWidth = in.paperWidth;
  if ((f & kDmScale) && in.scale > 0) out.scale = in.scale;
  if ((f & kDmCopies) && in.copies >= 1 && in.copies <= kMaxCopies) out.copies = in.copies;
  if (f & kDmDefaultSource) out.defaultSource = in.defaultSource;
  if ((f & kDmPrintQuality) && in.printQuality > 0) out.printQuality = in.printQuality;
  if ((f & kDmYResolution) && in.yResolution > 0) out.yResolution = in.yResolution;
  if (f & kDmColor) out.color = in.color;
  if (f & kDmDuplex) out.duplex = in.duplex;
  if (f & kDmCollate) out.collate = in.collate;
  if ((f & kDmFormName) && !in.formName.empty()) out.formName = in.formName;
  if (f & kDmMediaType) out.mediaType = in.mediaType;
  if (f & kDmDitherType) out.ditherType = in.ditherType;
  if (f & kDmNup) out.nup = in.nup;
  out.fields |= f & current.Fields().fields;
  // The current mode's driver-private bytes are kept, and the input's are dropped.
  return DevMode::Make(out, current.DriverExtra());
}

// Sizes are in tenths of a millimetre, as the Letter fallback's 2159 × 2794 shows.
struct Paper {
  std::string name;
  uint16_t id;
  PaperSize size;
};

// The papers of the printer's driver; a driver that names none offers Letter.
uint32_t PapersOfDevice(MachineState& state, const std::string& device, std::vector<Paper>& out) {
  // device is a printer name. Papers come from that printer's driver, in the order PapersOf
  // returns them.
  out.clear();
  SimPrinter* p = state.spooler.FindPrinter(device);
  if (!p) return kErrorInvalidPrinterName;
  for (const SimPaper* paper : state.spooler.PapersOf(p->info.driverName))
    out.push_back({paper->name, static_cast<uint16_t>(paper->id),
                   {static_cast<int32_t>(paper->width), static_cast<int32_t>(paper->length)}});
  if (out.empty()) out.push_back({"Letter", 1, {2159, 2794}});
  return kOk;
}

}  // namespace

uint32_t SimSpooler::GetPrinterDataEx(PrinterHandle handle, const std::string& key, const std::string& value,
                                      RegValue& out) {
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  SimPrinter* p = nullptr;
  // An access mask of 0 accepts any printer handle, so reads need no administer right.
  if (uint32_t error = PrinterOf(handle, 0, p)) return error;
  std::vector<std::string> parts;
  if (!SplitDataKey(key, parts)) return kErrorInvalidParameter;
  RegistryKey* k = DataKey(core_.state, *p, parts, false);
  const RegistryValueEntry* v = k ? k->FindValue(value) : nullptr;
  // If neither the key nor the value is stored, the derived DsSpooler values are tried before
  // reporting not found.
  if (!v) return DirectoryServiceValue(*p, key, value, out) ? kOk : kErrorFileNotFound;
  out = v->value;
  return kOk;
}

uint32_t SimSpooler::SetPrinterDataEx(PrinterHandle handle, const std::string& key, const std::string& value,
                                      const RegValue& data) {
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  SimPrinter* p = nullptr;
  if (uint32_t error = PrinterOf(handle, kPrinterAccessAdminister, p)) return error;
  std::vector<std::string> parts;
  if (!SplitDataKey(key, parts)) return kErrorInvalidParameter;
  // Missing keys along the path are created. An existing value is overwritten whatever its type.
  DataKey(core_.state, *p, parts, true)->SetValue(value, data);
  return kOk;
}

uint32_t SimSpooler::DeletePrinterDataEx(PrinterHandle handle, const std::string& key, const std::string& value) {
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  SimPrinter* p = nullptr;
  if (uint32_t error = PrinterOf(handle, kPrinterAccessAdminister, p)) return error;
  std::vector<std::string> parts;
  if (!SplitDataKey(key, parts)) return kErrorInvalidParameter;
  RegistryKey* k = DataKey(core_.state, *p, parts, false);
  // A missing key and a missing value both report not found.
  return k && k->RemoveValue(value) ? kOk : kErrorFileNotFound;
}

uint32_t SimSpooler::EnumPrinterDataEx(PrinterHandle handle, const std::string& key,
                                       std::vector<PrinterDataValue>& values) {
  values.clear();
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  SimPrinter* p = nullptr;
  if (uint32_t error = PrinterOf(handle, 0, p)) return error;
  std::vector<std::string> parts;
  if (!SplitDataKey(key, parts)) return kErrorInvalidParameter;
  RegistryKey* k = DataKey(core_.state, *p, parts, false);
  if (!k) return kErrorFileNotFound;
  // Only values stored in the registry are listed. The derived DsSpooler values do not appear
  // here.
  for (const auto& v : k->values) values.push_back({v.name, static_cast<uint32_t>(v.value.type), v.value.data});
  return kOk;
}

uint32_t SimSpooler::EnumPrinterKey(PrinterHandle handle, const std::string& key, std::vector<std::string>& subkeys) {
  subkeys.clear();
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  SimPrinter* p = nullptr;
  if (uint32_t error = PrinterOf(handle, 0, p)) return error;
  std::vector<std::string> parts;
  // The split result is ignored on purpose, so an empty key lists the subkeys of the printer's own
  // key.
  SplitDataKey(key, parts);
  RegistryKey* k = DataKey(core_.state, *p, parts, false);
  if (!k) return kErrorFileNotFound;
  for (const auto& s : k->subkeys) subkeys.push_back(s.name);
  return kOk;
}

uint32_t SimSpooler::DeletePrinterKey(PrinterHandle handle, const std::string& key) {
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  SimPrinter* p = nullptr;
  if (uint32_t error = PrinterOf(handle, kPrinterAccessAdminister, p)) return error;
  std::vector<std::string> parts;
  if (!SplitDataKey(key, parts)) return kErrorInvalidParameter;
  // The last component is removed from its parent. "A\B" removes B from A, and "A" removes A from
  // the printer key.
  const std::string last = parts.back();
  parts.pop_back();
  RegistryKey* parent = DataKey(core_.state, *p, parts, false);
  return parent && parent->RemoveSubkey(last) ? kOk : kErrorFileNotFound;
}

uint32_t SimSpooler::DocumentPropertiesSize(PrinterHandle handle, const std::string&, uint32_t& size) {
  size = 0;
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  SimPrinter* p = nullptr;
  if (uint32_t error = PrinterOf(handle, 0, p)) return error;
  // The size comes from the driver's default mode, not from the user or global mode that
  // DocumentProperties starts from.
  size = static_cast<uint32_t>(rules::DefaultDevMode(core_.state, *p).bytes.size());
  return kOk;
}

uint32_t SimSpooler::DocumentProperties(uintptr_t owner, PrinterHandle handle, const std::string&,
                                        const DevMode* input, DevMode* output, uint32_t mode, int32_t& answer) {
  answer = -1;
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  SimPrinter* p = nullptr;
  if (uint32_t error = PrinterOf(handle, 0, p)) return error;
  MachineState& state = core_.state;
  // The user's mode is preferred, and the global one is used when the user has none. Mode 0 only
  // reports that mode's size.
  DevMode current = rules::UserDevMode(state, *p);
  if (current.Empty()) current = rules::GlobalDevMode(state, *p);
  if (mode == 0) {
    answer = static_cast<int32_t>(current.bytes.size());
    return kOk;
  }
  // An input that is not Valid fails the whole call before any dialog is shown.
  if ((mode & kDmInBuffer) && input) {
    if (!input->Valid()) return kErrorInvalidParameter;
    current = Merge(current, *input);
  }
  if (mode & kDmInPrompt) {
    state.session.dialogs.push_back("DocumentProperties|" + p->info.printerName);
    state.session.dialogOwners.push_back(owner);
    // Cancel still returns kOk, with the answer set to IDCANCEL and the output left unwritten.
    if (!state.session.dialogsConfirm) {
      answer = kIdCancel;
      return kOk;
    }
  }
  // The merged mode goes only to the output. Neither the user's nor the global mode is changed.
  if ((mode & kDmOutBuffer) && output) *output = current;
  answer = kIdOk;
  return kOk;
}

uint32_t SimSpooler::PaperNames(const std::string& device, const std::string&, std::vector<std::string>& names) {
  names.clear();
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  std::vector<Paper> papers;
  if (uint32_t error = PapersOfDevice(core_.state, device, papers)) return error;
  // Names are cut to 63 characters, so a 70-character name comes back as its first 63.
  for (const auto& p : papers) names.push_back(p.name.size() > 63 ? p.name.substr(0, 63) : p.name);
  return kOk;
}

uint32_t SimSpooler::Papers(const std::string& device, const std::string&, std::vector<uint16_t>& ids) {
  ids.clear();
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  std::vector<Paper> papers;
  if (uint32_t error = PapersOfDevice(core_.state, device, papers)) return error;
  // The order is that of PapersOfDevice, so index i in ids, names and sizes describes the same
  // paper.
  for (const auto& p : papers) ids.push_back(p.id);
  return kOk;
}

uint32_t SimSpooler::PaperSizes(const std::string& device, const std::string&, std::vector<PaperSize>& sizes) {
  sizes.clear();
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  std::vector<Paper> papers;
  if (uint32_t error = PapersOfDevice(core_.state, device, papers)) return error;
  for (const auto& p : papers) sizes.push_back(p.size);
  return kOk;
}

uint32_t SimSpooler::EnumForms(PrinterHandle handle, std::vector<FormInfo1>& forms) {
  forms.clear();
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  if (!core_.state.session.handles.Find(handle, HandleKind::Printer)) return kErrorInvalidHandle;
  // Every form of the print server is returned, whichever printer the handle is for.
  for (const auto& f : core_.state.spooler.forms) forms.push_back(f.info);
  return kOk;
}

uint32_t SimSpooler::AddForm(PrinterHandle handle, const FormInfo1& form) {
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  if (!core_.state.session.handles.Find(handle, HandleKind::Printer)) return kErrorInvalidHandle;
  if (AdminCheck()) return AdminCheck();
  // The name must be 1–63 characters and both sizes must be positive. The stored flags are always
  // set to user, whatever the caller passed.
  if (form.name.empty() || form.name.size() > 63) return kErrorInvalidFormName;
  if (form.width <= 0 || form.height <= 0) return kErrorInvalidFormSize;
  if (core_.state.spooler.FindForm(form.name)) return kErrorFileExists;
  SimForm f;
  f.info = form;
  f.info.flags = kFormUser;
  core_.state.spooler.forms.push_back(f);
  return kOk;
}

uint32_t SimSpooler::DeleteForm(PrinterHandle handle, const std::string& name) {
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  if (!core_.state.session.handles.Find(handle, HandleKind::Printer)) return kErrorInvalidHandle;
  if (AdminCheck()) return AdminCheck();
  SimForm* f = core_.state.spooler.FindForm(name);
  if (!f) return kErrorInvalidFormName;
  // Built-in forms cannot be deleted. The flags are compared for equality, not tested as a bit.
  if (f->info.flags == kFormBuiltin) return kErrorInvalidParameter;
  auto& forms = core_.state.spooler.forms;
  // The index is taken from f's position in the vector.
  forms.erase(forms.begin() + (f - forms.data()));
  return kOk;
}

}  // namespace velmora::sim
