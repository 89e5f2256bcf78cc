// Scenario documents: the simulated machine as XML (docs/simulated-machine.md).
// Loading builds a complete new state first and replaces the machine's state only
// when the whole document was understood; saving writes every part of the state, so
// that loading the saved text gives the same machine.
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <sstream>

#include "common/text.h"
#include "platform/errors.h"
#include "platform/sim/clock_calendar.h"
#include "platform/sim/core.h"

namespace velmora::sim {

using platform::RegType;
using platform::RegValue;

namespace {

// ---- value forms ---------------------------------------------------------------------

bool ParseUnsigned(std::string_view s, uint64_t max, uint64_t& out) {
  if (s.empty()) return false;
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  uint64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    if (v > (max - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) return false;
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  out = v;
  return true;
}

std::string Hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
  return buf;
}

std::string HexBytes(const std::vector<uint8_t>& data) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : data) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

bool ParseHexBytes(std::string_view s, std::vector<uint8_t>& out) {
  out.clear();
  int high = -1;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    if (high < 0) {
      high = d;
    } else {
      out.push_back(static_cast<uint8_t>(high * 16 + d));
      high = -1;
    }
  }
  return high < 0;
}

void AppendUtf16(std::vector<uint8_t>& data, const std::string& utf8) {
  for (char16_t c : text::Utf8ToUtf16(utf8)) {
    data.push_back(static_cast<uint8_t>(c & 0xFF));
    data.push_back(static_cast<uint8_t>(c >> 8));
  }
  data.push_back(0);
  data.push_back(0);
}

std::vector<uint8_t> EncodeMultiSz(const std::vector<std::string>& strings) {
  std::vector<uint8_t> data;
  for (const auto& s : strings) AppendUtf16(data, s);
  data.push_back(0);
  data.push_back(0);
  return data;
}

// The UTF-16 strings of a value's data, split at terminators (the data must end with one).
bool DecodeUtf16Strings(const std::vector<uint8_t>& data, std::vector<std::string>& strings) {
  strings.clear();
  if (data.size() % 2) return false;
  std::u16string cur;
  bool open = false;
  for (size_t i = 0; i < data.size(); i += 2) {
    char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (c == 0) {
      strings.push_back(text::Utf16ToUtf8(cur));
      cur.clear();
      open = false;
    } else {
      cur.push_back(c);
      open = true;
    }
  }
  return !open;
}

struct NamedNumber {
  const char* name;
  uint32_t value;
};

constexpr NamedNumber kMachines[] = {{"unknown", platform::kMachineUnknown},
                                     {"i386", platform::kMachineI386},
                                     {"amd64", platform::kMachineAmd64},
                                     {"arm64", platform::kMachineArm64}};
constexpr NamedNumber kMachineAliases[] = {{"x86", platform::kMachineI386}, {"x64", platform::kMachineAmd64}};
constexpr NamedNumber kServiceStates[] = {{"stopped", kServiceStopped},
                                          {"start_pending", kServiceStartPending},
                                          {"stop_pending", kServiceStopPending},
                                          {"running", kServiceRunning},
                                          {"continue_pending", kServiceContinuePending},
                                          {"pause_pending", kServicePausePending},
                                          {"paused", kServicePaused}};
constexpr NamedNumber kStartTypes[] = {{"boot", kStartBoot},
                                       {"system", kStartSystem},
                                       {"auto", kStartAuto},
                                       {"demand", kStartDemand},
                                       {"disabled", kStartDisabled}};
constexpr NamedNumber kErrorControls[] = {{"ignore", 0}, {"normal", 1}, {"severe", 2}, {"critical", 3}};
constexpr NamedNumber kOnStart[] = {{"run", kOnStartRun}, {"hang", kOnStartHang}};
constexpr NamedNumber kOnStop[] = {{"stop", kOnStopStop}, {"refuse", kOnStopRefuse}, {"hang", kOnStopHang}};
constexpr NamedNumber kRegTypes[] = {{"none", 0},  {"sz", 1},       {"expand_sz", 2}, {"binary", 3},
                                     {"dword", 4}, {"multi_sz", 7}, {"qword", 11}};

template <size_t N>
std::string NameOf(const NamedNumber (&table)[N], uint32_t value) {
  for (const auto& e : table)
    if (e.value == value) return e.name;
  return Hex(value);
}

template <size_t N>
bool FindNamed(const NamedNumber (&table)[N], std::string_view name, uint32_t& out) {
  for (const auto& e : table) {
    if (text::EqualsNoCase(e.name, name)) {
      out = e.value;
      return true;
    }
  }
  return false;
}

std::string FormatTime(const platform::LocalTime& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.millisecond);
  return buf;
}

bool ParseTime(std::string_view s, platform::LocalTime& t) {
  int y, mo, d, h, mi, se, ms = 0;
  char sep;
  std::string str(s);
  int n = std::sscanf(str.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d.%3d", &y, &mo, &d, &sep, &h, &mi, &se, &ms);
  if (n < 7 || (sep != ' ' && sep != 'T')) return false;
  if (y < 1601 || y > 30827 || mo < 1 || mo > 12 || d < 1 || d > calendar::DaysInMonth(y, mo) || h > 23 || h < 0 ||
      mi > 59 || mi < 0 || se > 59 || se < 0 || ms < 0 || ms > 999)
    return false;
  t = {y, mo, d, h, mi, se, ms};
  return true;
}

// ---- loading ---------------------------------------------------------------------------

struct ScenarioFile {
  std::string path;
  bool folder = false;
  std::vector<uint8_t> data;
};

struct Extras {
  std::vector<ScenarioFile> files;
  std::optional<platform::LocalTime> clock;
};

class Loader {
 public:
  Loader(const std::string& xml, MachineState& state, Extras& extras) : xml_(xml), s_(state), extras_(extras) {}

  bool Load(std::string& error) {
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(xml_.data(), xml_.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!res) {
      error = "line " + std::to_string(LineAt(res.offset)) + ": " + res.description();
      return false;
    }
    pugi::xml_node root = doc.document_element();
    for (auto n : doc.children()) {
      if (n != root && (n.type() == pugi::node_element || n.type() == pugi::node_pcdata)) {
        error = "line " + std::to_string(LineOf(n)) + ": the document holds one <machine> element and nothing else";
        return false;
      }
    }
    if (std::string_view(root.name()) != "machine") {
      error = "line " + std::to_string(LineOf(root)) + ": the document element must be <machine>";
      return false;
    }
    bool ok = Machine(root);
    if (!ok) error = error_;
    return ok;
  }

 private:
  // -- reporting

  int LineAt(ptrdiff_t offset) const {
    int line = 1;
    for (ptrdiff_t i = 0; i < offset && i < static_cast<ptrdiff_t>(xml_.size()); ++i)
      if (xml_[static_cast<size_t>(i)] == '\n') ++line;
    return line;
  }
  int LineOf(const pugi::xml_node& n) const { return LineAt(n.offset_debug()); }

  bool Fail(const pugi::xml_node& n, const std::string& message) {
    error_ = "line " + std::to_string(LineOf(n)) + ": <" + n.name() + ">: " + message;
    return false;
  }

  bool CheckAttributes(const pugi::xml_node& n, std::initializer_list<const char*> allowed) {
    for (auto a : n.attributes()) {
      bool known = false;
      for (const char* name : allowed) known = known || std::string_view(a.name()) == name;
      if (!known) return Fail(n, "unknown attribute \"" + std::string(a.name()) + "\"");
    }
    return true;
  }

  // Calls `child` for every element child; text content is an error.
  template <typename F>
  bool Children(const pugi::xml_node& n, F child) {
    for (auto c : n.children()) {
      if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
        return Fail(n, "text content is not part of the format (values go in attributes)");
      if (c.type() != pugi::node_element) continue;
      if (!child(c)) return false;
    }
    return true;
  }

  bool UnknownElement(const pugi::xml_node& n) { return Fail(n, "unknown element"); }

  // -- attribute readers: absent attributes leave the target unchanged

  bool Str(const pugi::xml_node& n, const char* name, std::string& out) {
    if (auto a = n.attribute(name)) out = a.value();
    return true;
  }

  bool Required(const pugi::xml_node& n, const char* name, std::string& out) {
    auto a = n.attribute(name);
    if (!a || !*a.value()) return Fail(n, "attribute \"" + std::string(name) + "\" is required");
    out = a.value();
    return true;
  }

  template <typename T>
  bool Num(const pugi::xml_node& n, const char* name, T& out) {
    auto a = n.attribute(name);
    if (!a) return true;
    uint64_t v;
    if (!ParseUnsigned(a.value(), static_cast<uint64_t>(static_cast<T>(~T(0))), v))
      return Fail(n, "attribute \"" + std::string(name) + "\" is not a number in range: \"" + a.value() + "\"");
    out = static_cast<T>(v);
    return true;
  }

  bool Bool(const pugi::xml_node& n, const char* name, bool& out) {
    auto a = n.attribute(name);
    if (!a) return true;
    std::string v = text::ToLower(a.value());
    if (v == "true" || v == "1" || v == "yes")
      out = true;
    else if (v == "false" || v == "0" || v == "no")
      out = false;
    else
      return Fail(n, "attribute \"" + std::string(name) + "\" is not true or false: \"" + a.value() + "\"");
    return true;
  }

  template <size_t N>
  bool Named(const pugi::xml_node& n, const char* name, const NamedNumber (&table)[N], uint32_t& out) {
    auto a = n.attribute(name);
    if (!a) return true;
    if (FindNamed(table, a.value(), out)) return true;
    uint64_t v;
    if (ParseUnsigned(a.value(), 0xFFFFFFFFu, v)) {
      out = static_cast<uint32_t>(v);
      return true;
    }
    return Fail(n, "attribute \"" + std::string(name) + "\" has an unknown value: \"" + a.value() + "\"");
  }

  // One of the table's names only (no numbers).
  template <size_t N>
  bool NamedOnly(const pugi::xml_node& n, const char* name, const NamedNumber (&table)[N], uint32_t& out) {
    auto a = n.attribute(name);
    if (!a || FindNamed(table, a.value(), out)) return true;
    std::string names;
    for (const auto& e : table) names += std::string(names.empty() ? "" : ", ") + e.name;
    return Fail(n, "attribute \"" + std::string(name) + "\" must be one of " + names + ": \"" + a.value() + "\"");
  }

  bool MachineType(const pugi::xml_node& n, const char* name, uint16_t& out) {
    auto a = n.attribute(name);
    if (!a) return true;
    uint32_t v = 0;
    if (!FindNamed(kMachines, a.value(), v) && !FindNamed(kMachineAliases, a.value(), v)) {
      uint64_t num;
      if (!ParseUnsigned(a.value(), 0xFFFF, num))
        return Fail(n, "attribute \"" + std::string(name) + "\" is not a machine type: \"" + a.value() + "\"");
      v = static_cast<uint32_t>(num);
    }
    out = static_cast<uint16_t>(v);
    return true;
  }

  bool Removed(const pugi::xml_node& n, bool& removed) {
    removed = false;
    return Bool(n, "remove", removed);
  }

  // Rejects a second item of the same name within this document.
  bool Unique(const pugi::xml_node& n, std::set<std::string>& seen, const std::string& name) {
    if (!seen.insert(text::ToLower(name)).second) return Fail(n, "\"" + name + "\" appears twice");
    return true;
  }

  // -- sections

  bool Machine(const pugi::xml_node& root) {
    if (!CheckAttributes(root, {"base"})) return false;
    std::string base = root.attribute("base").as_string("clean");
    if (base == "clean")
      s_ = MachineState::Clean();
    else if (base == "empty")
      s_ = MachineState::Empty();
    else
      return Fail(root, "attribute \"base\" must be clean or empty: \"" + base + "\"");
    return Children(root, [&](const pugi::xml_node& c) {
      std::string_view name = c.name();
      if (name == "os") return Os(c);
      if (name == "user") return User(c);
      if (name == "program") return Program(c);
      if (name == "failures") return FailuresSection(c);
      if (name == "privileges") return Privileges(c);
      if (name == "modules") return Modules(c);
      if (name == "services") return Services(c);
      if (name == "spooler") return Spooler(c);
      if (name == "registry") return Registry(c);
      if (name == "shortNames") return ShortNames(c);
      if (name == "files") return Files(c);
      if (name == "clock") return Clock(c);
      return UnknownElement(c);
    });
  }

  bool Os(const pugi::xml_node& n) {
    auto& os = s_.os;
    return CheckAttributes(n, {"major", "minor", "build", "spMajor", "spMinor", "native", "process", "isWow64Process2",
                               "isWow64Process", "computerName"}) &&
           Num(n, "major", os.version.major) && Num(n, "minor", os.version.minor) &&
           Num(n, "build", os.version.build) && Num(n, "spMajor", os.version.servicePackMajor) &&
           Num(n, "spMinor", os.version.servicePackMinor) && MachineType(n, "native", os.nativeMachine) &&
           MachineType(n, "process", os.processMachine) && Bool(n, "isWow64Process2", os.hasIsWow64Process2) &&
           Bool(n, "isWow64Process", os.hasIsWow64Process) && Str(n, "computerName", os.computerName) && NoChildren(n);
  }

  bool NoChildren(const pugi::xml_node& n) {
    return Children(n, [&](const pugi::xml_node& c) { return UnknownElement(c); });
  }

  bool User(const pugi::xml_node& n) {
    auto& u = s_.user;
    return CheckAttributes(n, {"language", "profile", "localAppData"}) && Num(n, "language", u.uiLanguage) &&
           Str(n, "profile", u.profileFolder) && Str(n, "localAppData", u.localAppData) && NoChildren(n);
  }

  bool Program(const pugi::xml_node& n) {
    auto& p = s_.program;
    return CheckAttributes(n, {"path", "programFiles", "windows"}) && Str(n, "path", p.modulePath) &&
           Str(n, "programFiles", p.programFiles) && Str(n, "windows", p.windowsFolder) && NoChildren(n);
  }

  bool FailuresSection(const pugi::xml_node& n) {
    auto& f = s_.failures;
    return CheckAttributes(n, {"com", "ole", "winsockStart", "localAppData", "programFiles", "serviceManager"}) &&
           Bool(n, "com", f.com) && Bool(n, "ole", f.ole) && Num(n, "winsockStart", f.winsockStart) &&
           Num(n, "localAppData", f.localAppData) && Num(n, "programFiles", f.programFiles) &&
           Num(n, "serviceManager", f.serviceManager) && NoChildren(n);
  }

  bool Privileges(const pugi::xml_node& n) {
    std::set<std::string> seen;
    return CheckAttributes(n, {}) && Children(n, [&](const pugi::xml_node& c) {
             if (std::string_view(c.name()) != "privilege") return UnknownElement(c);
             std::string name;
             bool remove;
             if (!CheckAttributes(c, {"name", "remove"}) || !Required(c, "name", name) || !Removed(c, remove) ||
                 !Unique(c, seen, name) || !NoChildren(c))
               return false;
             if (!IsKnownPrivilege(name)) return Fail(c, "unknown privilege \"" + name + "\"");
             auto& list = s_.user.privileges;
             for (auto it = list.begin(); it != list.end(); ++it) {
               if (text::EqualsNoCase(*it, name)) {
                 list.erase(it);
                 break;
               }
             }
             if (!remove) list.push_back(name);
             return true;
           });
  }

  bool Modules(const pugi::xml_node& n) {
    std::set<std::string> seen;
    return CheckAttributes(n, {}) && Children(n, [&](const pugi::xml_node& c) {
             if (std::string_view(c.name()) != "module") return UnknownElement(c);
             std::string name;
             bool remove;
             if (!CheckAttributes(c, {"name", "exports", "remove"}) || !Required(c, "name", name) ||
                 !Removed(c, remove) || !Unique(c, seen, name) || !NoChildren(c))
               return false;
             auto& list = s_.modules;
             auto it = list.begin();
             while (it != list.end() && !text::EqualsNoCase(it->name, name)) ++it;
             if (remove) {
               if (it != list.end()) list.erase(it);
               return true;
             }
             if (it == list.end()) it = list.insert(list.end(), SimModule{name, {}});
             if (auto a = c.attribute("exports")) {
               it->exports.clear();
               std::istringstream words(a.value());
               std::string w;
               while (words >> w) it->exports.push_back(w);
             }
             return true;
           });
  }

  bool Services(const pugi::xml_node& n) {
    std::set<std::string> seen;
    return CheckAttributes(n, {}) && Children(n, [&](const pugi::xml_node& c) {
             if (std::string_view(c.name()) != "service") return UnknownElement(c);
             std::string name;
             bool remove;
             if (!CheckAttributes(c, {"name", "displayName", "binaryPath", "type", "start", "state", "errorControl",
                                      "startDelay", "stopDelay", "onStart", "onStop", "pending", "deleted",
                                      "remove"}) ||
                 !Required(c, "name", name) || !Removed(c, remove) || !Unique(c, seen, name) || !NoChildren(c))
               return false;
             auto& list = s_.services;
             auto it = list.begin();
             while (it != list.end() && !text::EqualsNoCase(it->name, name)) ++it;
             if (remove) {
               if (it != list.end()) list.erase(it);
               return true;
             }
             if (it == list.end()) {
               SimService svc;
               svc.name = name;
               svc.displayName = name;
               it = list.insert(list.end(), svc);
             }
             if (!Str(c, "displayName", it->displayName) || !Str(c, "binaryPath", it->binaryPath) ||
                 !Num(c, "type", it->serviceType) || !Named(c, "start", kStartTypes, it->startType) ||
                 !Named(c, "state", kServiceStates, it->state) ||
                 !NamedOnly(c, "errorControl", kErrorControls, it->errorControl) ||
                 !Num(c, "startDelay", it->startDelayMs) || !Num(c, "stopDelay", it->stopDelayMs) ||
                 !NamedOnly(c, "onStart", kOnStart, it->onStart) || !NamedOnly(c, "onStop", kOnStop, it->onStop) ||
                 !Bool(c, "deleted", it->markedForDelete))
               return false;
             // A pending state keeps a timer only when the document gives the time left.
             if (c.attribute("state")) it->pendingLeftMs = kNoTimer;
             if (c.attribute("pending")) {
               if (it->state != kServiceStartPending && it->state != kServiceStopPending)
                 return Fail(c, "attribute \"pending\" needs the state start_pending or stop_pending");
               uint32_t left = 0;
               if (!Num(c, "pending", left)) return false;
               if (left == kNoTimer) return Fail(c, "attribute \"pending\" is not a number in range");
               it->pendingLeftMs = left;
             }
             return true;
           });
  }

  bool Spooler(const pugi::xml_node& n) {
    if (!CheckAttributes(n, {"defaultPrinter"}) || !Str(n, "defaultPrinter", s_.spooler.defaultPrinter)) return false;
    return Children(n, [&](const pugi::xml_node& c) {
      std::string_view name = c.name();
      if (name == "monitors") return Monitors(c);
      if (name == "ports") return Ports(c);
      if (name == "drivers") return Drivers(c);
      if (name == "printers") return Printers(c);
      return UnknownElement(c);
    });
  }

  bool Monitors(const pugi::xml_node& n) {
    std::set<std::string> seen;
    return CheckAttributes(n, {}) && Children(n, [&](const pugi::xml_node& c) {
             if (std::string_view(c.name()) != "monitor") return UnknownElement(c);
             std::string name;
             bool remove;
             if (!CheckAttributes(c, {"name", "dll", "remove"}) || !Required(c, "name", name) || !Removed(c, remove) ||
                 !Unique(c, seen, name) || !NoChildren(c))
               return false;
             auto& list = s_.spooler.monitors;
             auto it = list.begin();
             while (it != list.end() && !text::EqualsNoCase(it->name, name)) ++it;
             if (remove) {
               if (it != list.end()) list.erase(it);
               return true;
             }
             if (it == list.end()) it = list.insert(list.end(), SimMonitor{name, ""});
             return Str(c, "dll", it->dll);
           });
  }

  bool Ports(const pugi::xml_node& n) {
    std::set<std::string> seen;
    return CheckAttributes(n, {}) && Children(n, [&](const pugi::xml_node& c) {
             if (std::string_view(c.name()) != "port") return UnknownElement(c);
             std::string name;
             bool remove;
             if (!CheckAttributes(c, {"name", "monitor", "description", "type", "reserved", "remove"}) ||
                 !Required(c, "name", name) || !Removed(c, remove) || !Unique(c, seen, name) || !NoChildren(c))
               return false;
             auto& list = s_.spooler.ports;
             auto it = list.begin();
             while (it != list.end() && !text::EqualsNoCase(it->portName, name)) ++it;
             if (remove) {
               if (it != list.end()) list.erase(it);
               return true;
             }
             if (it == list.end()) {
               platform::PortInfo2 p;
               p.portName = name;
               p.monitorName = "Local Port";
               p.description = "Local Port";
               p.portType = kPortTypeWrite;
               it = list.insert(list.end(), p);
             }
             return Str(c, "monitor", it->monitorName) && Str(c, "description", it->description) &&
                    Num(c, "type", it->portType) && Num(c, "reserved", it->reserved);
           });
  }

  bool Drivers(const pugi::xml_node& n) {
    std::set<std::string> seen;
    return CheckAttributes(n, {}) && Children(n, [&](const pugi::xml_node& c) {
             if (std::string_view(c.name()) != "driver") return UnknownElement(c);
             std::string name;
             std::string environment = NativeEnvironment(s_.os);
             bool remove;
             if (!CheckAttributes(c, {"environment", "name", "version", "remove"}) || !Required(c, "name", name) ||
                 !Str(c, "environment", environment) || !Removed(c, remove) || !NoChildren(c))
               return false;
             const PrintEnvironment* env = FindPrintEnvironment(environment);
             if (!env) return Fail(c, "unknown environment \"" + environment + "\"");
             if (!Unique(c, seen, std::string(env->name) + "|" + name)) return false;
             auto& list = s_.spooler.drivers;
             auto it = list.begin();
             while (it != list.end() &&
                    !(text::EqualsNoCase(it->environment, env->name) && text::EqualsNoCase(it->name, name)))
               ++it;
             if (remove) {
               if (it != list.end()) list.erase(it);
               return true;
             }
             if (it == list.end()) it = list.insert(list.end(), SimDriver{env->name, name, 3});
             return Num(c, "version", it->version);
           });
  }

  bool Printers(const pugi::xml_node& n) {
    std::set<std::string> seen;
    return CheckAttributes(n, {}) && Children(n, [&](const pugi::xml_node& c) {
             if (std::string_view(c.name()) != "printer") return UnknownElement(c);
             std::string name;
             bool remove;
             if (!CheckAttributes(
                     c, {"name", "share", "port", "driver", "comment", "location", "sepFile", "printProcessor",
                         "datatype", "parameters", "attributes", "priority", "defaultPriority", "startTime",
                         "untilTime", "status", "jobs", "averagePPM", "remove"}) ||
                 !Required(c, "name", name) || !Removed(c, remove) || !Unique(c, seen, name) || !NoChildren(c))
               return false;
             auto& list = s_.spooler.printers;
             auto it = list.begin();
             while (it != list.end() && !text::EqualsNoCase(it->info.printerName, name)) ++it;
             if (remove) {
               if (it != list.end()) list.erase(it);
               return true;
             }
             if (it == list.end()) {
               SimPrinter p;
               p.info.printerName = name;
               p.info.printProcessor = "winprint";
               p.info.datatype = "RAW";
               p.info.priority = 1;
               p.info.attributes = 0x40;  // PRINTER_ATTRIBUTE_LOCAL
               it = list.insert(list.end(), p);
             }
             auto& i = it->info;
             return Str(c, "share", i.shareName) && Str(c, "port", i.portName) && Str(c, "driver", i.driverName) &&
                    Str(c, "comment", i.comment) && Str(c, "location", i.location) && Str(c, "sepFile", i.sepFile) &&
                    Str(c, "printProcessor", i.printProcessor) && Str(c, "datatype", i.datatype) &&
                    Str(c, "parameters", i.parameters) && Num(c, "attributes", i.attributes) &&
                    Num(c, "priority", i.priority) && Num(c, "defaultPriority", i.defaultPriority) &&
                    Num(c, "startTime", i.startTime) && Num(c, "untilTime", i.untilTime) &&
                    Num(c, "status", i.status) && Num(c, "jobs", i.jobs) && Num(c, "averagePPM", i.averagePPM);
           });
  }

  bool RegistryPath(const pugi::xml_node& n, const std::string& path, RegistryKey*& root,
                    std::vector<std::string>& parts) {
    parts.clear();
    size_t start = 0;
    while (start <= path.size()) {
      size_t end = path.find('\\', start);
      if (end == std::string::npos) end = path.size();
      if (end > start) parts.push_back(path.substr(start, end - start));
      start = end + 1;
    }
    if (parts.empty()) return Fail(n, "empty key path");
    std::string r = text::ToUpper(parts[0]);
    if (r == "HKCU" || r == "HKEY_CURRENT_USER")
      root = &s_.currentUser;
    else if (r == "HKLM" || r == "HKEY_LOCAL_MACHINE")
      root = &s_.localMachine;
    else
      return Fail(n, "a key path starts with HKCU or HKLM: \"" + path + "\"");
    parts.erase(parts.begin());
    if (root == &s_.localMachine && parts.size() >= 2 && text::EqualsNoCase(parts[0], "SYSTEM") &&
        text::EqualsNoCase(parts[1], "CurrentControlSet"))
      parts[1] = "ControlSet001";
    return true;
  }

  bool Registry(const pugi::xml_node& n) {
    return CheckAttributes(n, {}) && Children(n, [&](const pugi::xml_node& c) {
             if (std::string_view(c.name()) != "key") return UnknownElement(c);
             std::string path;
             bool remove = false;
             RegistryKey* root = nullptr;
             std::vector<std::string> parts;
             if (!CheckAttributes(c, {"path", "remove"}) || !Required(c, "path", path) || !Removed(c, remove) ||
                 !RegistryPath(c, path, root, parts))
               return false;
             if (remove) {
               if (parts.empty()) {
                 root->subkeys.clear();
                 root->values.clear();
                 return NoChildren(c);
               }
               RegistryKey* parent = root;
               for (size_t i = 0; parent && i + 1 < parts.size(); ++i) parent = parent->FindSubkey(parts[i]);
               if (parent) parent->RemoveSubkey(parts.back());
               return NoChildren(c);
             }
             RegistryKey* key = root;
             for (const auto& p : parts) key = &key->AddSubkey(p);
             return Children(c, [&](const pugi::xml_node& v) { return Value(v, *key); });
           });
  }

  bool Value(const pugi::xml_node& n, RegistryKey& key) {
    if (std::string_view(n.name()) != "value") return UnknownElement(n);
    bool remove;
    if (!CheckAttributes(n, {"name", "type", "data", "hex", "remove"}) || !Removed(n, remove)) return false;
    std::string name = n.attribute("name").value();
    if (remove) {
      key.RemoveValue(name);
      return NoChildren(n);
    }
    uint32_t type = 1;
    if (!Named(n, "type", kRegTypes, type)) return false;
    RegValue value;
    value.type = static_cast<RegType>(type);
    auto hex = n.attribute("hex");
    auto data = n.attribute("data");
    if (hex && data) return Fail(n, "give either data or hex, not both");
    if (hex) {
      if (!ParseHexBytes(hex.value(), value.data)) return Fail(n, "attribute \"hex\" is not hexadecimal bytes");
      return NoChildren(n) && (key.SetValue(name, value), true);
    }
    switch (type) {
      case 1:
      case 2:
        AppendUtf16(value.data, data.value());
        if (!NoChildren(n)) return false;
        break;
      case 4:
      case 11: {
        uint64_t v = 0;
        if (!ParseUnsigned(data.value(), type == 4 ? 0xFFFFFFFFull : ~0ull, v))
          return Fail(n, "attribute \"data\" is not a number in range: \"" + std::string(data.value()) + "\"");
        for (int i = 0; i < (type == 4 ? 4 : 8); ++i) value.data.push_back(static_cast<uint8_t>(v >> (8 * i)));
        if (!NoChildren(n)) return false;
        break;
      }
      case 7: {
        if (data) return Fail(n, "a multi_sz value lists <string data=\"...\"/> elements");
        std::vector<std::string> strings;
        if (!Children(n, [&](const pugi::xml_node& s) {
              if (std::string_view(s.name()) != "string") return UnknownElement(s);
              if (!CheckAttributes(s, {"data"}) || !NoChildren(s)) return false;
              strings.push_back(s.attribute("data").value());
              return true;
            }))
          return false;
        value.data = EncodeMultiSz(strings);
        break;
      }
      default:
        if (data) return Fail(n, "values of this type are given with the hex attribute");
        if (!NoChildren(n)) return false;
        break;
    }
    key.SetValue(name, value);
    return true;
  }

  bool ShortNames(const pugi::xml_node& n) {
    return CheckAttributes(n, {}) && Children(n, [&](const pugi::xml_node& c) {
             if (std::string_view(c.name()) != "shortName") return UnknownElement(c);
             std::string folder, longName, shortName;
             if (!CheckAttributes(c, {"folder", "long", "short"}) || !Required(c, "folder", folder) ||
                 !Required(c, "long", longName) || !Required(c, "short", shortName) || !NoChildren(c))
               return false;
             if (!IsValidShortName(shortName)) return Fail(c, "\"" + shortName + "\" is not an 8.3 name");
             std::string key = text::ToLower(folder);
             std::replace(key.begin(), key.end(), '/', '\\');
             while (key.size() > 2 && key.back() == '\\') key.pop_back();
             auto& list = s_.shortNames[key];
             for (const auto& e : list) {
               if (text::EqualsNoCase(e.longName, longName) || text::EqualsNoCase(e.shortName, shortName))
                 return Fail(c, "\"" + longName + "\" or \"" + shortName + "\" already has a short name entry");
             }
             list.push_back({longName, shortName});
             return true;
           });
  }

  bool Files(const pugi::xml_node& n) {
    return CheckAttributes(n, {}) && Children(n, [&](const pugi::xml_node& c) {
             std::string_view name = c.name();
             ScenarioFile f;
             if (name == "folder") {
               if (!CheckAttributes(c, {"path"}) || !Required(c, "path", f.path) || !NoChildren(c)) return false;
               f.folder = true;
             } else if (name == "file") {
               if (!CheckAttributes(c, {"path", "data", "hex"}) || !Required(c, "path", f.path) || !NoChildren(c))
                 return false;
               if (c.attribute("hex") && c.attribute("data")) return Fail(c, "give either data or hex, not both");
               if (auto h = c.attribute("hex")) {
                 if (!ParseHexBytes(h.value(), f.data)) return Fail(c, "attribute \"hex\" is not hexadecimal bytes");
               } else {
                 std::string d = c.attribute("data").value();
                 f.data.assign(d.begin(), d.end());
               }
             } else {
               return UnknownElement(c);
             }
             if (f.path.size() < 3 || f.path[1] != ':' || (f.path[2] != '\\' && f.path[2] != '/'))
               return Fail(c, "a path with a drive and a root is needed: \"" + f.path + "\"");
             extras_.files.push_back(std::move(f));
             return true;
           });
  }

  bool Clock(const pugi::xml_node& n) {
    std::string now;
    if (!CheckAttributes(n, {"now"}) || !Required(n, "now", now) || !NoChildren(n)) return false;
    platform::LocalTime t;
    if (!ParseTime(now, t))
      return Fail(n, "attribute \"now\" is not a time \"YYYY-MM-DD hh:mm:ss.mmm\": \"" + now + "\"");
    extras_.clock = t;
    return true;
  }

  const std::string& xml_;
  MachineState& s_;
  Extras& extras_;
  std::string error_;
};

// ---- saving --------------------------------------------------------------------------------

void SetIf(pugi::xml_node n, const char* name, const std::string& value) {
  if (!value.empty()) n.append_attribute(name).set_value(value.c_str());
}

void Set(pugi::xml_node n, const char* name, const std::string& value) {
  n.append_attribute(name).set_value(value.c_str());
}

void Set(pugi::xml_node n, const char* name, uint64_t value) {
  n.append_attribute(name).set_value(std::to_string(value).c_str());
}

void SaveValue(pugi::xml_node keyNode, const RegistryValueEntry& v) {
  pugi::xml_node n = keyNode.append_child("value");
  Set(n, "name", v.name);
  uint32_t type = static_cast<uint32_t>(v.value.type);
  Set(n, "type", NameOf(kRegTypes, type));
  const auto& data = v.value.data;
  std::vector<std::string> strings;
  switch (type) {
    case 1:
    case 2:
      if (DecodeUtf16Strings(data, strings) && strings.size() == 1) {
        std::vector<uint8_t> again;
        AppendUtf16(again, strings[0]);
        if (again == data) {
          Set(n, "data", strings[0]);
          return;
        }
      }
      break;
    case 4:
    case 11:
      if (data.size() == (type == 4 ? 4u : 8u)) {
        uint64_t x = 0;
        for (size_t i = 0; i < data.size(); ++i) x |= static_cast<uint64_t>(data[i]) << (8 * i);
        Set(n, "data", x);
        return;
      }
      break;
    case 7:
      if (DecodeUtf16Strings(data, strings) && !strings.empty() && strings.back().empty()) {
        strings.pop_back();
        if (EncodeMultiSz(strings) == data) {
          for (const auto& s : strings) Set(n.append_child("string"), "data", s);
          return;
        }
      }
      break;
    default:
      break;
  }
  Set(n, "hex", HexBytes(data));
}

void SaveKey(pugi::xml_node registry, const RegistryKey& key, const std::string& path, bool isRoot) {
  if (!key.values.empty() || (key.subkeys.empty() && !isRoot)) {
    pugi::xml_node n = registry.append_child("key");
    Set(n, "path", path);
    for (const auto& v : key.values) SaveValue(n, v);
  }
  for (const auto& sub : key.subkeys) SaveKey(registry, sub, path + "\\" + sub.name, false);
}

std::string Save(const MachineState& s, const SimClock& clockRef) {
  pugi::xml_document doc;
  pugi::xml_node m = doc.append_child("machine");
  Set(m, "base", std::string("empty"));

  pugi::xml_node os = m.append_child("os");
  Set(os, "major", s.os.version.major);
  Set(os, "minor", s.os.version.minor);
  Set(os, "build", s.os.version.build);
  Set(os, "spMajor", s.os.version.servicePackMajor);
  Set(os, "spMinor", s.os.version.servicePackMinor);
  Set(os, "native", NameOf(kMachines, s.os.nativeMachine));
  Set(os, "process", NameOf(kMachines, s.os.processMachine));
  Set(os, "isWow64Process2", std::string(s.os.hasIsWow64Process2 ? "true" : "false"));
  Set(os, "isWow64Process", std::string(s.os.hasIsWow64Process ? "true" : "false"));
  Set(os, "computerName", s.os.computerName);

  pugi::xml_node user = m.append_child("user");
  Set(user, "language", Hex(s.user.uiLanguage));
  Set(user, "profile", s.user.profileFolder);
  Set(user, "localAppData", s.user.localAppData);

  pugi::xml_node program = m.append_child("program");
  SetIf(program, "path", s.program.modulePath);
  SetIf(program, "programFiles", s.program.programFiles);
  Set(program, "windows", s.program.windowsFolder);

  pugi::xml_node failures = m.append_child("failures");
  Set(failures, "com", std::string(s.failures.com ? "true" : "false"));
  Set(failures, "ole", std::string(s.failures.ole ? "true" : "false"));
  Set(failures, "winsockStart", s.failures.winsockStart);
  Set(failures, "localAppData", s.failures.localAppData);
  Set(failures, "programFiles", s.failures.programFiles);
  Set(failures, "serviceManager", s.failures.serviceManager);

  pugi::xml_node privileges = m.append_child("privileges");
  for (const auto& p : s.user.privileges) Set(privileges.append_child("privilege"), "name", p);

  pugi::xml_node modules = m.append_child("modules");
  for (const auto& mod : s.modules) {
    pugi::xml_node n = modules.append_child("module");
    Set(n, "name", mod.name);
    std::string exports;
    for (const auto& e : mod.exports) exports += (exports.empty() ? "" : " ") + e;
    Set(n, "exports", exports);
  }

  SimClock& clock = const_cast<SimClock&>(clockRef);
  const uint64_t now = clock.TickMs();
  pugi::xml_node services = m.append_child("services");
  for (const auto& svc : s.services) {
    // The state at this moment: a pending state whose time is up has ended.
    uint32_t state = svc.state;
    uint32_t left = kNoTimer;
    if ((state == kServiceStartPending || state == kServiceStopPending) && svc.pendingLeftMs != kNoTimer) {
      left = svc.pendingLeftMs;
      if (svc.pendingEndKnown) left = svc.pendingEndTick > now ? static_cast<uint32_t>(svc.pendingEndTick - now) : 0;
      if (left == 0) {
        state = state == kServiceStartPending ? kServiceRunning : kServiceStopped;
        left = kNoTimer;
      }
    }
    pugi::xml_node n = services.append_child("service");
    Set(n, "name", svc.name);
    Set(n, "displayName", svc.displayName);
    Set(n, "binaryPath", svc.binaryPath);
    Set(n, "type", Hex(svc.serviceType));
    Set(n, "start", NameOf(kStartTypes, svc.startType));
    Set(n, "state", NameOf(kServiceStates, state));
    Set(n, "errorControl", NameOf(kErrorControls, svc.errorControl));
    if (svc.startDelayMs) Set(n, "startDelay", svc.startDelayMs);
    if (svc.stopDelayMs) Set(n, "stopDelay", svc.stopDelayMs);
    if (svc.onStart != kOnStartRun) Set(n, "onStart", NameOf(kOnStart, svc.onStart));
    if (svc.onStop != kOnStopStop) Set(n, "onStop", NameOf(kOnStop, svc.onStop));
    if (left != kNoTimer) Set(n, "pending", left);
    if (svc.markedForDelete) Set(n, "deleted", std::string("true"));
  }

  pugi::xml_node spooler = m.append_child("spooler");
  SetIf(spooler, "defaultPrinter", s.spooler.defaultPrinter);
  pugi::xml_node monitors = spooler.append_child("monitors");
  for (const auto& mon : s.spooler.monitors) {
    pugi::xml_node n = monitors.append_child("monitor");
    Set(n, "name", mon.name);
    Set(n, "dll", mon.dll);
  }
  pugi::xml_node ports = spooler.append_child("ports");
  for (const auto& p : s.spooler.ports) {
    pugi::xml_node n = ports.append_child("port");
    Set(n, "name", p.portName);
    Set(n, "monitor", p.monitorName);
    Set(n, "description", p.description);
    Set(n, "type", p.portType);
    if (p.reserved) Set(n, "reserved", p.reserved);
  }
  pugi::xml_node drivers = spooler.append_child("drivers");
  for (const auto& d : s.spooler.drivers) {
    pugi::xml_node n = drivers.append_child("driver");
    Set(n, "environment", d.environment);
    Set(n, "name", d.name);
    Set(n, "version", d.version);
  }
  pugi::xml_node printers = spooler.append_child("printers");
  for (const auto& p : s.spooler.printers) {
    const auto& i = p.info;
    pugi::xml_node n = printers.append_child("printer");
    Set(n, "name", i.printerName);
    SetIf(n, "share", i.shareName);
    Set(n, "port", i.portName);
    Set(n, "driver", i.driverName);
    SetIf(n, "comment", i.comment);
    SetIf(n, "location", i.location);
    SetIf(n, "sepFile", i.sepFile);
    Set(n, "printProcessor", i.printProcessor);
    Set(n, "datatype", i.datatype);
    SetIf(n, "parameters", i.parameters);
    Set(n, "attributes", Hex(i.attributes));
    Set(n, "priority", i.priority);
    Set(n, "defaultPriority", i.defaultPriority);
    Set(n, "startTime", i.startTime);
    Set(n, "untilTime", i.untilTime);
    Set(n, "status", Hex(i.status));
    Set(n, "jobs", i.jobs);
    Set(n, "averagePPM", i.averagePPM);
  }

  pugi::xml_node registry = m.append_child("registry");
  SaveKey(registry, s.currentUser, "HKCU", true);
  SaveKey(registry, s.localMachine, "HKLM", true);

  if (!s.shortNames.empty()) {
    pugi::xml_node shortNames = m.append_child("shortNames");
    for (const auto& [folder, entries] : s.shortNames) {
      for (const auto& e : entries) {
        pugi::xml_node n = shortNames.append_child("shortName");
        Set(n, "folder", folder);
        Set(n, "long", e.longName);
        Set(n, "short", e.shortName);
      }
    }
  }

  if (clock.IsManual()) Set(m.append_child("clock"), "now", FormatTime(clock.Now()));

  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

}  // namespace

// ---- Machine's scenario calls ---------------------------------------------------------------

bool Machine::LoadScenarioText(const std::string& xml, std::string& error) {
  MachineState next;
  Extras extras;
  Loader loader(xml, next, extras);
  if (!loader.Load(error)) return false;

  Core& core = *impl_->core;
  // The files come first: a file that cannot be made leaves the state as it was.
  for (const auto& f : extras.files) {
    ResolvedPath r = core.Resolve(f.path);
    std::error_code ec;
    uint32_t err = r.error;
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
    next.session = std::move(core.state.session);
    core.state = std::move(next);
  }
  if (extras.clock) core.clock.SetManual(*extras.clock);
  core.EnsureStandardFolders();
  return true;
}

bool Machine::LoadScenarioFile(const std::string& hostPath, std::string& error) {
  std::ifstream in(HostPathFromUtf8(hostPath), std::ios::binary);
  if (!in) {
    error = "cannot read \"" + hostPath + "\"";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (!LoadScenarioText(text.str(), error)) {
    error = hostPath + ": " + error;
    return false;
  }
  return true;
}

std::string Machine::SaveScenarioText() const {
  std::lock_guard lock(impl_->core->mutex);
  return Save(impl_->core->state, impl_->core->clock);
}

bool Machine::SaveScenarioFile(const std::string& hostPath, std::string& error) const {
  std::string text = SaveScenarioText();
  std::ofstream out(HostPathFromUtf8(hostPath), std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) {
    error = "cannot write \"" + hostPath + "\"";
    return false;
  }
  return true;
}

}  // namespace velmora::sim
