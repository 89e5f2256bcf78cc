// The system facts and services of the simulated machine: version and architecture,
// UI language, privileges, the single-instance guard, COM/OLE and Winsock start-up,
// optional modules, error texts, debugger output, message boxes, argument splitting.
#include <mutex>

#include "common/cmdline.h"
#include "common/text.h"
#include "platform/errors.h"
#include "platform/sim/core.h"

namespace velmora::sim {

using namespace platform;

namespace {

// A handle of a named mutex: closing it gives up its entry in the handle table.
class SimNamedMutex : public NamedMutex {
 public:
  // The core is held weakly so an open mutex handle does not keep the machine alive; if the core
  // is gone by destruction time, there is no table left to release the handle from.
  SimNamedMutex(std::weak_ptr<Core> core, uintptr_t handle) : core_(std::move(core)), handle_(handle) {}
  ~SimNamedMutex() override {
    auto core = core_.lock();
    if (!core) return;
    std::lock_guard lock(core->mutex);
    // Only this handle's entry is closed. Other handles opened under the same name stay, so a
    // later CreateNamedMutex still reports the name as existing until every handle is gone.
    core->state.session.handles.Close(handle_, HandleKind::Mutex);
  }

 private:
  std::weak_ptr<Core> core_;
  uintptr_t handle_;
};

// A fixed handle for kernel32 that never enters the handle table. LoadModule returns it,
// FreeModule ignores it and HasExport answers it from Kernel32Exports.
constexpr ModuleHandle kKernel32Handle = 0x7FF00000;

// LoadLibrary's file name: the last path component, ".dll" added when it has no
// extension (a trailing dot means "no extension").
std::string ModuleFileName(const std::string& name) {
  // Either separator ends the directory part, so only the final component decides the extension.
  // For example, "C:\\a.b\\Foo" gives "Foo.dll", "Foo." gives "Foo" and "x/WinSpool.drv" stays
  // "WinSpool.drv".
  size_t slash = name.find_last_of("\\/");
  std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  if (!file.empty() && file.back() == '.') {
    file.pop_back();
  } else if (file.find('.') == std::string::npos) {
    file += ".dll";
  }
  return file;
}

// The six base names are always exported. The two IsWow64 functions appear only when the OS facts
// grant them, which keeps HasExport consistent with IsWow64Process and IsWow64Process2 returning
// false.
std::vector<std::string> Kernel32Exports(const OsFacts& os) {
  std::vector<std::string> e = {"GetNativeSystemInfo",           "GetUserDefaultUILanguage",
                                "SetThreadUILanguage",           "Wow64DisableWow64FsRedirection",
                                "Wow64EnableWow64FsRedirection", "Wow64RevertWow64FsRedirection"};
  if (os.hasIsWow64Process) e.push_back("IsWow64Process");
  if (os.hasIsWow64Process2) e.push_back("IsWow64Process2");
  return e;
}

}  // namespace

OsVersion SimSystem::TrueVersion() {
  std::lock_guard lock(core_.mutex);
  return core_.state.os.version;
}

// Compares major, then minor, then service-pack major, as a tuple; build and service-pack minor
// play no part. For example, version 6.3 SP0 checked against (6, 1, 2) is true because minor 3 > 1
// decides before the service pack is looked at.
bool SimSystem::VersionAtLeast(uint32_t major, uint32_t minor, uint32_t servicePackMajor) {
  std::lock_guard lock(core_.mutex);
  const OsVersion& v = core_.state.os.version;
  if (v.major != major) return v.major > major;
  if (v.minor != minor) return v.minor > minor;
  return v.servicePackMajor >= servicePackMajor;
}

// Returns false and leaves out untouched when the API is absent. The process machine is reported
// as unknown whenever RunsUnderWow64 says the process is not under WOW64, e.g. amd64 on amd64.
bool SimSystem::IsWow64Process2(Wow64Machines& out) {
  std::lock_guard lock(core_.mutex);
  const OsFacts& os = core_.state.os;
  if (!os.hasIsWow64Process2) return false;
  out.process = RunsUnderWow64(os) ? os.processMachine : static_cast<uint16_t>(kMachineUnknown);
  out.native = os.nativeMachine;
  return true;
}

bool SimSystem::IsWow64Process(bool& wow64) {
  std::lock_guard lock(core_.mutex);
  const OsFacts& os = core_.state.os;
  if (!os.hasIsWow64Process) return false;
  // Same rule as IsWow64Process2, so the two answers never disagree for one set of facts.
  wow64 = RunsUnderWow64(os);
  return true;
}

uint16_t SimSystem::UserDefaultUILanguage() {
  std::lock_guard lock(core_.mutex);
  return core_.state.user.uiLanguage;
}

uint16_t SimSystem::SetThreadUILanguage(uint16_t langId) {
  std::lock_guard lock(core_.mutex);
  // 0 selects the user's default UI language.
  uint16_t lang = langId ? langId : core_.state.user.uiLanguage;
  core_.state.session.threadUiLanguage = lang;
  // Returns the language actually stored, so a call with 0 reports the user default it resolved
  // to.
  return lang;
}

// Three outcomes: a name outside kPrivilegeNames gives no-such-privilege; a known name the user
// does not hold gives not-all-assigned; a held name is recorded lowercased, so "SeDebugPrivilege"
// and "sedebugprivilege" are stored under one spelling.
uint32_t SimSystem::EnablePrivilege(const std::string& name) {
  std::lock_guard lock(core_.mutex);
  if (!IsKnownPrivilege(name)) return kErrorNoSuchPrivilege;
  for (const auto& held : core_.state.user.privileges) {
    if (text::EqualsNoCase(held, name)) {
      core_.state.session.enabledPrivileges.insert(text::ToLower(name));
      return kOk;
    }
  }
  return kErrorNotAllAssigned;
}

// Names are matched after upper-case folding in UTF-16, so "MyMsg" and "MYMSG" share one id. The
// empty name and a full table both yield 0.
uint32_t SimSystem::RegisterWindowMessage(const std::string& name) {
  if (name.empty()) return 0;
  std::u16string key = text::Utf8ToUtf16(name);
  for (auto& c : key) c = static_cast<char16_t>(text::FoldUpper(c));
  std::lock_guard lock(core_.mutex);
  SystemSession& s = core_.state.session;
  auto it = s.windowMessages.find(key);
  // The lookup runs before the full check, so names registered earlier keep resolving after ids
  // run out.
  if (it != s.windowMessages.end()) return it->second;
  if (s.nextWindowMessage > 0xFFFF) return 0;  // the atom table is full
  uint32_t id = s.nextWindowMessage++;
  s.windowMessages.emplace(std::move(key), id);
  return id;
}

// Every call opens a new handle, even when the name already exists; alreadyExisted only reports
// that other handles were open first. An empty key never counts as existing, so unnamed mutexes
// never collide.
std::unique_ptr<NamedMutex> SimSystem::CreateNamedMutex(const std::string& name, bool& alreadyExisted,
                                                        uint32_t& error) {
  alreadyExisted = false;
  error = kOk;
  std::string key = name;
  // One session: the "Local\" and "Global\" namespaces are the same place.
  if (key.rfind("Local\\", 0) == 0)
    key = key.substr(6);
  else if (key.rfind("Global\\", 0) == 0)
    key = key.substr(7);
  // After one prefix is stripped, any further backslash, as in "Local\\a\\b", names a namespace
  // that does not exist here.
  if (key.find('\\') != std::string::npos) {
    error = kErrorPathNotFound;  // no such object namespace
    return nullptr;
  }
  std::lock_guard lock(core_.mutex);
  HandleTable& handles = core_.state.session.handles;
  alreadyExisted = !key.empty() && handles.Count(HandleKind::Mutex, key) > 0;
  // weak_from_this yields an empty pointer unless the Core is owned by a shared_ptr, in which case
  // the handle would never be closed.
  return std::make_unique<SimNamedMutex>(core_.weak_from_this(), handles.Open(HandleKind::Mutex, key));
}

// Listeners are copied under the lock and called after it is released, so a listener runs without
// holding core_.mutex.
void SimSystem::BroadcastToApplications(uint32_t message) {
  std::vector<std::function<void(uint32_t)>> listeners;
  {
    std::lock_guard lock(core_.mutex);
    core_.state.session.broadcasts.push_back(message);
    for (const auto& l : core_.listeners) listeners.push_back(l.second);
  }
  for (const auto& l : listeners) l(message);
}

bool SimSystem::InitializeCom() {
  std::lock_guard lock(core_.mutex);
  // An injected failure returns false without counting, so the caller should not pair it with
  // UninitializeCom. Uninitialize clamps at zero in any case.
  if (core_.state.failures.com) return false;
  ++core_.state.session.comInitialized;
  return true;
}

void SimSystem::UninitializeCom() {
  std::lock_guard lock(core_.mutex);
  if (core_.state.session.comInitialized > 0) --core_.state.session.comInitialized;
}

bool SimSystem::InitializeOle() {
  std::lock_guard lock(core_.mutex);
  if (core_.state.failures.ole) return false;
  ++core_.state.session.oleInitialized;
  return true;
}

void SimSystem::UninitializeOle() {
  std::lock_guard lock(core_.mutex);
  if (core_.state.session.oleInitialized > 0) --core_.state.session.oleInitialized;
}

// An injected failure returns that nonzero code itself, e.g. 10091, and does not count a start.
uint32_t SimSystem::StartWinsock() {
  std::lock_guard lock(core_.mutex);
  if (core_.state.failures.winsockStart) return core_.state.failures.winsockStart;
  ++core_.state.session.winsockStarted;
  return kOk;
}

void SimSystem::CleanupWinsock() {
  std::lock_guard lock(core_.mutex);
  if (core_.state.session.winsockStarted > 0) --core_.state.session.winsockStarted;
}

// Reduces the name with ModuleFileName. Kernel32 bypasses the table. A module already open gains a
// reference and returns the same handle; a configured module is opened under its configured
// spelling. Any other name returns 0.
ModuleHandle SimSystem::LoadModule(const std::string& name) {
  std::string file = ModuleFileName(name);
  if (text::EqualsNoCase(file, "kernel32.dll")) return kKernel32Handle;
  std::lock_guard lock(core_.mutex);
  HandleTable& handles = core_.state.session.handles;
  if (uintptr_t loaded = handles.FindObject(HandleKind::Module, file)) {
    ++handles.Find(loaded, HandleKind::Module)->references;  // loading again counts a reference
    return loaded;
  }
  for (const auto& m : core_.state.modules)
    if (text::EqualsNoCase(m.name, file)) return handles.Open(HandleKind::Module, m.name);
  return 0;
}

void SimSystem::FreeModule(ModuleHandle module) {
  if (module == 0 || module == kKernel32Handle) return;
  std::lock_guard lock(core_.mutex);
  HandleTable& handles = core_.state.session.handles;
  HandleEntry* entry = handles.Find(module, HandleKind::Module);
  // The handle is closed once its reference count drops to zero or below, so each LoadModule needs
  // one FreeModule. Zero, kernel32 and unknown handles are ignored.
  if (entry && --entry->references <= 0) handles.Close(module, HandleKind::Module);
}

// Module names match case-insensitively, but export names must match exactly, so "getprinterw" is
// not found in WinSpool.drv.
bool SimSystem::HasExport(ModuleHandle module, const std::string& function) {
  std::lock_guard lock(core_.mutex);
  if (module == kKernel32Handle) {
    for (const auto& e : Kernel32Exports(core_.state.os))
      if (e == function) return true;
    return false;
  }
  const HandleEntry* loaded = core_.state.session.handles.Find(module, HandleKind::Module);
  if (!loaded) return false;
  for (const auto& m : core_.state.modules) {
    if (!text::EqualsNoCase(m.name, loaded->object)) continue;
    for (const auto& e : m.exports)
      if (e == function) return true;
  }
  return false;
}

std::string SimSystem::ErrorText(uint32_t code) { return SystemErrorText(code); }

std::string SimSystem::ComputerName() {
  std::lock_guard lock(core_.mutex);
  return core_.state.os.computerName;
}

void SimSystem::DebugOutput(const std::string& text) {
  std::string line = text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::lock_guard lock(core_.mutex);
  core_.state.session.debugOutput.push_back(std::move(line));
}

int SimSystem::MessageBox(uintptr_t owner, const std::string& text, const std::string& caption, uint32_t flags) {
  std::lock_guard lock(core_.mutex);
  SystemSession& s = core_.state.session;
  // Each box is recorded as "caption|text", with its owner appended to a parallel list at the same
  // index.
  s.messageBoxes.push_back(caption + "|" + text);
  s.messageBoxOwners.push_back(owner);
  // The answer must be one of the box's buttons; otherwise the first button.
  int answer = s.messageBoxAnswer;
  // The low four bits select the button set. The scripted answer is kept only if that set has it:
  // with Yes/No flags and a scripted Cancel the result is Yes, and any other set always answers
  // OK.
  switch (flags & 0xF) {
    case kMbOkCancel:
      return (answer == kIdOk || answer == kIdCancel) ? answer : kIdOk;
    case kMbYesNo:
      return (answer == kIdYes || answer == kIdNo) ? answer : kIdYes;
    default:
      return kIdOk;
  }
}

std::vector<std::string> SimSystem::SplitCommandLine(const std::string& commandLine) {
  // An empty command line stands for the program alone, so the result is just the module path,
  // e.g. "C:\\Program Files\\Velmora\\velmora.exe" by default.
  if (commandLine.empty()) {
    std::lock_guard lock(core_.mutex);
    return {core_.state.ModulePath()};
  }
  // The first word is the program name: up to the next quote when it starts with one,
  // else up to the first white space; no backslash rules. Leading white space makes
  // it empty.
  std::vector<std::string> args;
  size_t i = 0;
  std::string program;
  if (commandLine[0] == '"') {
    size_t close = commandLine.find('"', 1);
    // An unclosed quote makes the rest of the line the program name, leaving nothing for
    // SplitArguments.
    if (close == std::string::npos) {
      program = commandLine.substr(1);
      i = commandLine.size();
    } else {
      program = commandLine.substr(1, close - 1);
      i = close + 1;
    }
  } else {
    while (i < commandLine.size() && commandLine[i] != ' ' && commandLine[i] != '\t') ++i;
    program = commandLine.substr(0, i);
  }
  args.push_back(std::move(program));
  // The remainder starts just after the program name, or just after its closing quote, so its
  // leading white space reaches SplitArguments.
  for (auto& a : cmdline::SplitArguments(std::string_view(commandLine).substr(i))) args.push_back(std::move(a));
  return args;
}

}  // namespace velmora::sim
