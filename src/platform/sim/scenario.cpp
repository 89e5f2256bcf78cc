// Scenario documents: the simulated machine as XML (docs/simulated-machine.md). The
// <machine> element's children are the sections of the services' codecs
// (codec/sections.h), read and written in the order of one table. Loading builds a
// complete new state first and replaces the machine's state only when the whole
// document was understood; saving writes every part of the state, so that loading the
// saved text gives the same machine.
#include <fstream>
#include <mutex>
#include <pugixml.hpp>
#include <sstream>

#include "platform/errors.h"
#include "platform/sim/codec/forms.h"
#include "platform/sim/codec/sections.h"
#include "platform/sim/core.h"
#include "platform/sim/rules/rules.h"

namespace velmora::sim {

namespace codec {

namespace {

// Reads the clock section, which must have exactly the attribute now and no children. The parsed
// time goes into extras rather than into the state, because the clock is not part of MachineState;
// a time that does not parse fails with the element's position and the text as given.
bool LoadClock(Reader& reader, const pugi::xml_node& n, MachineState&, Extras& extras) {
  std::string now;
  if (!reader.CheckAttributes(n, {"now"}) || !reader.Required(n, "now", now) || !reader.NoChildren(n)) return false;
  platform::LocalTime t;
  if (!ParseTime(now, t))
    return reader.Fail(n, "attribute \"now\" is not a time \"YYYY-MM-DD hh:mm:ss.mmm\": \"" + now + "\"");
  extras.clock = t;
  return true;
}

// Every section in the order of a saved document; the clock's own section is written
// by SaveDocument (it is not part of the state).
std::vector<Section> AllSections() {
  // The parts are appended in a fixed order: system, services, spooler, devices, trust, Bluetooth,
  // registry, files. SaveDocument writes the sections in this order. Loading looks each child up
  // by its element name, so a document may give its sections in another order.
  std::vector<Section> all;
  for (auto part : {SystemSections(), ServicesSections(), SpoolerSections(), DevicesSections(), TrustSections(), BluetoothSections(),
                    RegistrySections(), FilesSections()})
    all.insert(all.end(), part.begin(), part.end());
  // The clock's saver writes nothing. SaveDocument adds the clock element itself, after every
  // other section and only for a manual clock.
  all.push_back({"clock", LoadClock, [](pugi::xml_node&, const MachineState&, uint64_t) {}});
  return all;
}

}  // namespace

// The && chain stops at the first failure and leaves that message in the reader. A record passes
// only when all its attributes are known fields, every field reads, and the element has no
// children.
bool LoadRecord(Reader& reader, const pugi::xml_node& node, std::span<const Field> fields, void* record) {
  return reader.CheckAttributes(node, fields) && ReadFields(reader, node, fields, record) && reader.NoChildren(node);
}

// The tables follow the same order of parts as AllSections, so the record kinds line up with the
// sections they belong to.
std::vector<RecordTable> AllRecordTables() {
  std::vector<RecordTable> all;
  for (auto part : {SystemTables(), ServicesTables(), SpoolerTables(), DevicesTables(), TrustTables(), BluetoothTables(), RegistryTables(),
                    FilesTables()})
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

bool LoadDocument(const std::string& xml, MachineState& state, Extras& extras, std::string& error) {
  Reader reader(xml);
  pugi::xml_document doc;
  // A parse failure gives only a byte offset; reader.LineAt turns it into the line number used in
  // the message.
  pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!res) {
    error = "line " + std::to_string(reader.LineAt(res.offset)) + ": " + res.description();
    return false;
  }
  pugi::xml_node root = doc.document_element();
  // Comments and declarations may stand beside the root, but any other element or text at top
  // level is rejected.
  for (auto n : doc.children()) {
    if (n != root && (n.type() == pugi::node_element || n.type() == pugi::node_pcdata)) {
      error = "line " + std::to_string(reader.LineOf(n)) + ": the document holds one <machine> element and nothing else";
      return false;
    }
  }
  if (std::string_view(root.name()) != "machine") {
    error = "line " + std::to_string(reader.LineOf(root)) + ": the document element must be <machine>";
    return false;
  }
  // A missing base means "clean". The whole state is first replaced by Clean() or Empty(), so the
  // sections only add to or change that base.
  std::string base = root.attribute("base").as_string("clean");
  bool ok = reader.CheckAttributes(root, {"base"});
  if (ok && base == "clean")
    state = MachineState::Clean();
  else if (ok && base == "empty")
    state = MachineState::Empty();
  else if (ok)
    ok = reader.Fail(root, "attribute \"base\" must be clean or empty: \"" + base + "\"");
  const std::vector<Section> sections = AllSections();
  // Each child goes to the section with the same element name, and the first section that fails
  // ends the walk; an element no section knows is an error.
  ok = ok && reader.Children(root, [&](const pugi::xml_node& c) {
    for (const Section& s : sections)
      if (c.name() == std::string_view(s.element)) return s.load(reader, c, state, extras);
    return reader.UnknownElement(c);
  });
  if (!ok) error = reader.Error();
  return ok;
}

std::string SaveDocument(const MachineState& state, const SimClock& clockRef) {
  SimClock& clock = const_cast<SimClock&>(clockRef);
  // The tick is read once, so every section's timed state (for example a service's pending time
  // left) is written against the same moment.
  const uint64_t now = clock.TickMs();
  pugi::xml_document doc;
  pugi::xml_node machine = doc.append_child("machine");
  // Writing base="empty" makes a reload build from nothing but this document, since every section
  // writes its whole part of the state; this is what lets the saved text load back as the same
  // machine.
  machine.append_attribute("base").set_value("empty");
  for (const Section& s : AllSections()) s.save(machine, state, now);
  if (clock.IsManual()) machine.append_child("clock").append_attribute("now").set_value(FormatTime(clock.Now()).c_str());
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

}  // namespace codec

// ---- Machine's scenario calls ---------------------------------------------------------------

bool Machine::LoadScenarioText(const std::string& xml, std::string& error) {
  // The document loads into a fresh state, so a document that is not understood leaves the
  // machine's state untouched.
  MachineState next;
  codec::Extras extras;
  if (!codec::LoadDocument(xml, next, extras, error)) return false;

  Core& core = *impl_->core;
  // The files come first: a file that cannot be made leaves the state as it was.
  for (const auto& f : extras.files) {
    ResolvedPath r = core.Resolve(f.path);
    std::error_code ec;
    uint32_t err = r.error;
    // A folder entry fails with kErrorAlreadyExists where a file already stands. A file entry
    // fails with kErrorAccessDenied where a folder stands; otherwise the file is truncated and
    // rewritten. Files made before a failing entry stay on the drive.
    if (!err && f.folder) {
      if (r.Exists() && !r.lastFoundIsFolder) {
        err = platform::kErrorAlreadyExists;
      } else if (!r.Exists()) {
        std::filesystem::create_directories(r.host, ec);
        err = HostError(ec);
      }
    } else if (!err) {
      if (r.Exists() && r.lastFoundIsFolder) {
        err = platform::kErrorAccessDenied;
      } else {
        std::filesystem::create_directories(r.host.parent_path(), ec);
        std::ofstream out(r.host, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(f.data.data()), static_cast<std::streamsize>(f.data.size()));
        if (!out) err = platform::kErrorAccessDenied;
      }
    }
    if (err) {
      error = "cannot create \"" + f.path + "\": " + SystemErrorText(err);
      return false;
    }
  }
  {
    std::lock_guard lock(core.mutex);
    // The session, which holds what was recorded while the process ran (such as the manager
    // opens), moves over from the old state; everything else is replaced.
    next.session = std::move(core.state.session);
    core.state = std::move(next);
  }
  // Without a clock section the clock keeps its current mode and time.
  if (extras.clock) core.clock.SetManual(*extras.clock);
  // This runs after the swap because it reads the new state's folders, module path and native
  // machine.
  rules::EnsureStandardFiles(core);
  EnsureLinkStandIns(core);
  return true;
}

bool Machine::LoadScenarioFile(const std::string& hostPath, std::string& error) {
  std::ifstream in(HostPathFromUtf8(hostPath), std::ios::binary);
  if (!in) {
    error = "cannot read \"" + hostPath + "\"";
    return false;
  }
  // The whole file is read in binary and handed over as text; any error from loading is prefixed
  // with the host path.
  std::ostringstream text;
  text << in.rdbuf();
  if (!LoadScenarioText(text.str(), error)) {
    error = hostPath + ": " + error;
    return false;
  }
  return true;
}

std::string Machine::SaveScenarioText() const {
  Core& core = *impl_->core;
  // Holding the mutex keeps the state and the clock from changing while they are written.
  std::lock_guard lock(core.mutex);
  return codec::SaveDocument(core.state, core.clock);
}

bool Machine::SaveScenarioFile(const std::string& hostPath, std::string& error) const {
  std::string text = SaveScenarioText();
  std::ofstream out(HostPathFromUtf8(hostPath), std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // The stream is closed before the check, so a failure while flushing also reports "cannot
  // write".
  out.close();
  if (!out) {
    error = "cannot write \"" + hostPath + "\"";
    return false;
  }
  return true;
}

}  // namespace velmora::sim
