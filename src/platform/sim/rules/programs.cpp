// services, processes, shell x files: finding the program files the services start,
// the processes run and the shell opens.
#include <mutex>

#include "common/text.h"
#include "platform/errors.h"
#include "platform/services.h"
#include "platform/sim/core.h"
#include "platform/sim/rules/rules.h"

namespace velmora::sim::rules {

using namespace platform;

namespace {

// The extensions the shell tries for a name without one (PATHEXT of a clean Windows),
// in order; these are also the kinds of file it starts as programs.
constexpr const char* kProgramExtensions[] = {".com", ".exe", ".bat", ".cmd"};

bool HasExtension(std::string_view path) {
  size_t slash = path.find_last_of("\\/");
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return file.find('.') != std::string_view::npos;
}

std::string ExtensionOf(std::string_view path) {
  size_t slash = path.find_last_of("\\/");
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = file.rfind('.');
  return dot == std::string_view::npos ? std::string() : text::ToLower(file.substr(dot));
}

bool HasFolder(std::string_view path) { return path.find_first_of("\\/:") != std::string_view::npos; }

// The folders a bare program name is looked for in: the program's own folder (the
// current folder), then System32 and the Windows folder.
std::vector<std::string> SearchFolders(Core& core) {
  std::lock_guard lock(core.mutex);
  std::string module = core.state.ModulePath();
  size_t slash = module.find_last_of('\\');
  const std::string& windows = core.state.program.windowsFolder;
  return {slash == std::string::npos ? module : module.substr(0, slash), windows + "\\System32", windows};
}

bool IsFile(Core& core, const std::string& path) {
  ResolvedPath r = core.Resolve(path);
  return r.Exists() && !r.lastFoundIsFolder;
}

// CreateProcess's program of a command line without quotes: the shortest prefix ending
// at a blank that names a file (".exe" added to a name without an extension), else the
// whole line. "C:\Program Files\x\svc.exe -k" tries "C:\Program.exe" first.
bool FindUnquotedProgram(Core& core, const std::string& line, const std::vector<std::string>& folders) {
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] != ' ' && line[i] != '\t') continue;
    std::string candidate = line.substr(0, i);
    if (candidate.empty()) continue;
    if (!HasExtension(candidate)) candidate += ".exe";
    if (HasFolder(candidate)) {
      if (IsFile(core, candidate)) return true;
    } else {
      for (const auto& folder : folders)
        if (IsFile(core, folder + "\\" + candidate)) return true;
    }
  }
  return false;
}

}  // namespace

uint32_t FindProgramFile(Core& core, const std::string& path) {
  ResolvedPath r = core.ResolveForProgram(path);
  if (r.error) return r.error;
  if (!r.Exists()) return r.MissingError();
  return r.lastFoundIsFolder ? static_cast<uint32_t>(kErrorAccessDenied) : static_cast<uint32_t>(kOk);
}

uint32_t FindServiceProgram(Core& core, const SimService& service) {
  std::string windows;
  {
    std::lock_guard lock(core.mutex);
    windows = core.state.program.windowsFolder;
  }
  std::string line = service.binaryPath;
  size_t start = line.find_first_not_of(" \t");
  line = start == std::string::npos ? std::string() : line.substr(start);
  if (line.empty()) return kErrorFileNotFound;

  if (service.serviceType == kServiceKernelDriver || service.serviceType == kServiceFileSystemDriver) {
    // A driver's image path: "\SystemRoot\...", "\??\C:\...", a path relative to the
    // Windows folder ("System32\drivers\x.sys"), or a full path.
    std::string path = line;
    if (text::StartsWithNoCase(path, "\\SystemRoot\\"))
      path = windows + path.substr(11);
    else if (path.rfind("\\??\\", 0) == 0)
      path = path.substr(4);
    else if (!HasFolder(path) || (path.size() > 1 && path[1] != ':' && path[0] != '\\'))
      path = windows + "\\" + path;
    return IsFile(core, path) ? kOk : kErrorFileNotFound;
  }

  const std::vector<std::string> folders = {windows + "\\System32", windows};
  if (line[0] == '"') {
    size_t close = line.find('"', 1);
    std::string program = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    if (program.empty()) return kErrorFileNotFound;
    if (!HasExtension(program)) program += ".exe";
    if (HasFolder(program)) return IsFile(core, program) ? kOk : kErrorFileNotFound;
    for (const auto& folder : folders)
      if (IsFile(core, folder + "\\" + program)) return kOk;
    return kErrorFileNotFound;
  }
  return FindUnquotedProgram(core, line, folders) ? kOk : kErrorFileNotFound;
}

ShellTarget FindShellTarget(Core& core, const std::string& file) {
  ShellTarget t;
  // A location of a registered scheme ("shell:::{...}", "http://..."): more than one
  // letter before the colon, so not a drive.
  size_t colon = file.find(':');
  if (colon != std::string::npos && colon > 1 && file.find_first_of("\\/") > colon) {
    bool scheme = true;
    for (size_t i = 0; i < colon; ++i)
      scheme = scheme && (std::isalnum(static_cast<unsigned char>(file[i])) || file[i] == '+' || file[i] == '-' ||
                          file[i] == '.');
    if (scheme) {
      t.kind = ShellTarget::Kind::Location;
      t.extension = text::ToLower(file.substr(0, colon + 1));
      return t;
    }
  }
  auto found = [&](const std::string& path, bool* isFolder) {
    ResolvedPath r = core.ResolveForProgram(path);
    if (!r.Exists()) return false;
    *isFolder = r.lastFoundIsFolder;
    return true;
  };
  auto classify = [&](const std::string& path, bool isFolder) {
    t.kind = isFolder ? ShellTarget::Kind::Folder : ShellTarget::Kind::Document;
    t.extension = isFolder ? std::string() : ExtensionOf(path);
    for (const char* e : kProgramExtensions)
      if (!isFolder && t.extension == e) t.kind = ShellTarget::Kind::Program;
    return t;
  };
  if (file.empty()) {
    t.error = kErrorFileNotFound;
    return t;
  }
  // The names to try: the name itself, and with each program extension when it has none.
  std::vector<std::string> names = {file};
  if (!HasExtension(file))
    for (const char* e : kProgramExtensions) names.push_back(file + e);
  bool isFolder = false;
  if (HasFolder(file)) {
    for (const auto& name : names)
      if (found(name, &isFolder)) return classify(name, isFolder);
    ResolvedPath r = core.ResolveForProgram(file);
    t.error = r.error ? r.error : r.MissingError();
    return t;
  }
  // A bare name: a registered tool is found as if on the search path; otherwise the
  // search folders on the drives.
  for (const auto& name : names) {
    std::lock_guard lock(core.mutex);
    if (core.tools.count(text::ToLower(name))) return classify(name, false);
  }
  for (const auto& folder : SearchFolders(core))
    for (const auto& name : names)
      if (found(folder + "\\" + name, &isFolder)) return classify(name, isFolder);
  t.error = kErrorFileNotFound;
  return t;
}

}  // namespace velmora::sim::rules
