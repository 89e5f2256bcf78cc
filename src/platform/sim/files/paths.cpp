// The drives of the simulated machine: Windows paths mapped below the host folder
// ("C:\x\y" -> <root>/C/x/y), letter case resolved against what exists (case-
// insensitive, case-preserving), and 8.3 short names.
#include <algorithm>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>

#include "common/text.h"
#include "platform/errors.h"
#include "platform/sim/core.h"

namespace velmora::sim {

namespace fs = std::filesystem;
using namespace platform;

fs::path HostPathFromUtf8(const std::string& utf8) {
  // Invalid sequences become U+FFFD first: a wide-character host would refuse them.
  std::string clean = text::Utf16ToUtf8(text::Utf8ToUtf16(utf8));
  std::u8string u(clean.begin(), clean.end());
  try {
    return fs::path(u);
  } catch (const std::exception&) {
    return fs::path();
  }
}

std::string HostPathToUtf8(const fs::path& path) {
  try {
    std::u8string u = path.u8string();
    return std::string(u.begin(), u.end());
  } catch (const std::exception&) {
    return "";  // a host name that has no UTF-8 form
  }
}

uint32_t HostError(const std::error_code& ec) {
  if (!ec) return kOk;
  if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return kErrorPathNotFound;
  if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted) return kErrorAccessDenied;
  if (ec == std::errc::no_space_on_device) return kErrorDiskFull;
  if (ec == std::errc::directory_not_empty) return kErrorDirNotEmpty;
  if (ec == std::errc::file_exists) return kErrorAlreadyExists;
  if (ec == std::errc::filename_too_long) return kErrorFilenameTooLong;
  if (ec == std::errc::read_only_file_system) return kErrorWriteProtect;
  return kErrorIoDevice;
}

uint32_t CopyHostFile(const fs::path& from, const fs::path& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return kErrorAccessDenied;
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  if (!out) return kErrorAccessDenied;
  out << in.rdbuf();
  out.flush();
  return out ? static_cast<uint32_t>(kOk) : static_cast<uint32_t>(kErrorIoDevice);
}

namespace {

bool IsDeviceName(std::string_view name) {
  std::string base = text::ToUpper(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  if (base.size() == 4 && (base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0) && base[3] >= '1' && base[3] <= '9')
    return true;
  return false;
}

bool HasReservedCharacter(std::string_view name) {
  for (unsigned char c : name)
    if (c < 0x20 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' || c == '*' || c == '/' ||
        c == '\\')
      return true;
  return false;
}

}  // namespace

std::string FolderKey(char drive, const std::vector<std::string>& names, size_t count) {
  std::string key(1, drive);
  key += ':';
  for (size_t i = 0; i < count; ++i) {
    key += '\\';
    key += names[i];
  }
  return text::ToLower(key);
}

namespace {

// Reads the kind of one host entry; false for what Windows could not show (a device,
// a pipe, an entry that vanished).
bool ReadHostEntryKind(const fs::directory_entry& entry, HostEntry& e) {
  std::error_code ec;
  fs::file_status st = entry.symlink_status(ec);
  if (ec) return false;
  e.isLink = fs::is_symlink(st);
  if (!e.isLink && !fs::is_directory(st) && !fs::is_regular_file(st)) return false;
  e.isFolder = fs::is_directory(st);
  return true;
}

}  // namespace

// With `like`, the other entries are neither validated nor looked at.
std::vector<HostEntry> ReadHostFolder(const fs::path& folder, bool sorted, bool withSizes, std::string_view like) {
  std::vector<HostEntry> entries;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    HostEntry e;
    e.name = HostPathToUtf8(it->path().filename());
    if (!like.empty() && !text::EqualsNoCase(e.name, like)) continue;
    if (!IsValidWindowsName(e.name)) continue;
    if (!ReadHostEntryKind(*it, e)) continue;
    if (withSizes && !e.isFolder && !e.isLink) {
      std::error_code sec;
      e.size = it->file_size(sec);
    }
    entries.push_back(std::move(e));
  }
  if (sorted)
    std::sort(entries.begin(), entries.end(),
              [](const HostEntry& a, const HostEntry& b) { return CompareNamesUpper(a.name, b.name) < 0; });
  return entries;
}

namespace {

// A copy of `name` with its first ASCII letter in the other case; false when it has none.
bool FlipFirstAsciiLetter(std::string& name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
      return true;
    }
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
      return true;
    }
  }
  return false;
}

// The quick look-up of one component: the entry spelt exactly `name` in `folder`, when
// that alone settles the answer, i.e. it is a file or folder and no other entry can
// compete. A folder listing prefers the exact spelling anyway; but a host that itself
// ignores case (Windows, Wine, case-folding folders) finds "foo" for "FOO" and may
// answer for its own short names, so the spelling only counts when the same name
// with one letter in the other case is absent (such a host finds that one too), and
// names that might be short names ('~') or have no ASCII letter are always listed.
bool FindExactHostEntry(const fs::path& folder, const std::string& name, HostEntry& e) {
  std::string other = name;
  if (name.find('~') != std::string::npos || !FlipFirstAsciiLetter(other) || !IsValidWindowsName(name)) return false;
  fs::path host = folder / HostPathFromUtf8(name);
  if (host.filename().empty()) return false;
  std::error_code ec;
  fs::file_status st = fs::symlink_status(host, ec);
  if (ec || !(fs::is_regular_file(st) || fs::is_directory(st))) return false;
  // Found (the host ignores case, or both spellings exist) or unknown: list the folder.
  if (fs::symlink_status(folder / HostPathFromUtf8(other), ec).type() != fs::file_type::not_found) return false;
  e.name = name;
  e.isFolder = fs::is_directory(st);
  e.isLink = false;
  return true;
}

// Splits a folder path of the state ("C:\Program Files (x86)\Velmora") into its drive
// and components, without touching the disk.
bool SplitAbsolute(const std::string& path, char& drive, std::vector<std::string>& comps) {
  comps.clear();
  if (path.size() < 2 || path[1] != ':' || !std::isalpha(static_cast<unsigned char>(path[0]))) return false;
  drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  size_t start = 2;
  while (start < path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string::npos) end = path.size();
    std::string c = path.substr(start, end - start);
    if (c == "..") {
      if (!comps.empty()) comps.pop_back();
    } else if (!c.empty() && c != ".") {
      comps.push_back(c);
    }
    start = end + 1;
  }
  return true;
}

std::string CleanShortPart(std::string_view part) {
  std::string out;
  std::u16string w = text::Utf8ToUtf16(part);
  for (char16_t c : w) {
    if (c == ' ' || c == '.') continue;
    if (c >= 0x80) {
      out.push_back('_');
    } else if (c == '+' || c == ',' || c == ';' || c == '=' || c == '[' || c == ']') {
      out.push_back('_');
    } else {
      out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
  }
  return out;
}

}  // namespace

bool IsValidWindowsName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.back() == '.' || name.back() == ' ') return false;
  if (HasReservedCharacter(name) || IsDeviceName(name)) return false;
  return true;
}

bool IsValidShortName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  auto ok = [](unsigned char c) {
    return std::isalnum(c) || std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
  };
  for (unsigned char c : base)
    if (c >= 0x80 || !ok(c)) return false;
  for (unsigned char c : ext)
    if (c >= 0x80 || !ok(c)) return false;
  return true;
}

std::string MakeShortName(std::string_view longName, const std::vector<std::string>& taken) {
  std::string_view s = longName;
  while (!s.empty() && s.front() == '.') s.remove_prefix(1);
  size_t dot = s.rfind('.');
  std::string base = CleanShortPart(dot == std::string_view::npos ? s : s.substr(0, dot));
  std::string ext = dot == std::string_view::npos ? std::string() : CleanShortPart(s.substr(dot + 1));
  if (ext.size() > 3) ext.resize(3);
  if (base.empty()) base = "_";
  for (uint32_t n = 1;; ++n) {
    std::string tail = "~" + std::to_string(n);
    std::string candidate = base.substr(0, 8 - std::min<size_t>(tail.size(), 7)) + tail;
    if (!ext.empty()) candidate += "." + ext;
    bool used = false;
    for (const auto& t : taken) {
      if (text::EqualsNoCase(t, candidate)) {
        used = true;
        break;
      }
    }
    if (!used) return candidate;
  }
}

std::string ResolvedPath::WindowsPath() const {
  std::string out(1, drive);
  out += ":\\";
  for (size_t i = 0; i < actual.size(); ++i) {
    if (i) out += '\\';
    out += actual[i];
  }
  return out;
}

std::string ResolvedPath::Key() const { return text::ToLower(WindowsPath()); }

uint32_t ResolvedPath::MissingError() const { return ParentIsFolder() ? kErrorFileNotFound : kErrorPathNotFound; }

// ---- the core's drive mapping ------------------------------------------------------------

void AssignShortNames(Core& core, const std::string& folderKey, const fs::path& hostFolder) {
  std::lock_guard lock(core.mutex);
  std::vector<HostEntry> entries = ReadHostFolder(hostFolder, true, false);
  auto& all = core.state.shortNames;
  std::vector<std::string> taken;
  for (const auto& e : entries) taken.push_back(e.name);
  for (const auto& g : all)
    if (g.folder == folderKey) taken.push_back(g.shortName);
  for (const auto& e : entries) {
    if (IsValidShortName(e.name) || !core.state.ShortNameOf(folderKey, e.name).empty()) continue;
    std::string shortName = MakeShortName(e.name, taken);
    taken.push_back(shortName);
    all.push_back({folderKey, e.name, shortName});
  }
}

ResolvedPath Core::Resolve(const std::string& windowsPath, bool followLast) {
  return ResolveIn(windowsPath, followLast, false);
}

ResolvedPath Core::ResolveForProgram(const std::string& windowsPath, bool followLast) {
  std::lock_guard lock(mutex);
  return ResolveIn(windowsPath, followLast, RedirectsThisThread());
}

bool Core::RedirectsThisThread() {
  std::lock_guard lock(mutex);
  if (!RunsUnderWow64(state.os)) return false;
  auto it = state.session.fsRedirectionOff.find(std::this_thread::get_id());
  return it == state.session.fsRedirectionOff.end() || !it->second;
}

namespace {

// The subfolders of System32 that WOW64 does not redirect.
bool ExemptFromRedirection(const std::vector<std::string>& comps, size_t system32) {
  if (comps.size() <= system32 + 1) return false;
  const std::string& sub = comps[system32 + 1];
  for (const char* exempt : {"catroot", "catroot2", "driverstore", "logfiles", "spool"})
    if (text::EqualsNoCase(sub, exempt)) return true;
  return text::EqualsNoCase(sub, "drivers") && comps.size() > system32 + 2 && text::EqualsNoCase(comps[system32 + 2], "etc");
}

// WOW64's file-system redirection on a normalised absolute path: System32 is SysWOW64
// (but for its exempt subfolders), Sysnative is the real System32.
void Redirect(const std::string& windowsFolder, char drive, std::vector<std::string>& comps) {
  char windowsDrive = 'C';
  std::vector<std::string> windows;
  if (!SplitAbsolute(windowsFolder, windowsDrive, windows) || windowsDrive != drive) return;
  const size_t at = windows.size();
  if (comps.size() <= at) return;
  for (size_t i = 0; i < at; ++i)
    if (!text::EqualsNoCase(comps[i], windows[i])) return;
  if (text::EqualsNoCase(comps[at], "System32") && !ExemptFromRedirection(comps, at))
    comps[at] = "SysWOW64";
  else if (text::EqualsNoCase(comps[at], "Sysnative"))
    comps[at] = "System32";
}

}  // namespace

ResolvedPath Core::ResolveIn(const std::string& windowsPath, bool followLast, bool redirect) {
  std::lock_guard lock(mutex);  // short names are given out while resolving
  ResolvedPath r;
  std::string p = windowsPath;
  std::replace(p.begin(), p.end(), '/', '\\');
  if (p.empty()) {
    r.error = kErrorPathNotFound;
    return r;
  }
  if (p.rfind("\\\\?\\", 0) == 0) {
    p = p.substr(4);
    if (text::StartsWithNoCase(p, "UNC\\")) {
      r.error = kErrorBadNetPath;
      return r;
    }
  } else if (p.rfind("\\\\.\\", 0) == 0) {
    r.error = kErrorInvalidName;  // devices are not files of the drives
    return r;
  } else if (p.rfind("\\\\", 0) == 0) {
    r.error = kErrorBadNetPath;  // no network on the simulated machine
    return r;
  }

  // The current folder is the program's own folder.
  char cwdDrive = 'C';
  std::vector<std::string> cwd;
  if (SplitAbsolute(state.ModulePath(), cwdDrive, cwd) && !cwd.empty()) cwd.pop_back();

  std::string rest;
  std::vector<std::string> comps;
  if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
    r.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
    rest = p.substr(2);
    if (rest.empty() || rest[0] != '\\') {
      r.absolute = false;
      if (r.drive == cwdDrive) comps = cwd;
    }
  } else {
    r.absolute = false;
    r.drive = cwdDrive;
    rest = p;
    if (rest[0] != '\\') comps = cwd;
  }

  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find('\\', start);
    if (end == std::string::npos) end = rest.size();
    std::string c = rest.substr(start, end - start);
    start = end + 1;
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      if (!comps.empty()) comps.pop_back();  // ".." stops at the drive's root
      continue;
    }
    while (!c.empty() && (c.back() == '.' || c.back() == ' ')) c.pop_back();
    if (c.empty()) continue;
    if (HasReservedCharacter(c) || IsDeviceName(c) || text::Utf16ToUtf8(text::Utf8ToUtf16(c)) != c) {
      r.error = kErrorInvalidName;
      return r;
    }
    if (c.size() > 255) {
      r.error = kErrorFilenameTooLong;
      return r;
    }
    comps.push_back(std::move(c));
  }
  r.trailingSeparator = !rest.empty() && rest.back() == '\\' && !comps.empty();
  if (redirect) Redirect(state.program.windowsFolder, r.drive, comps);

  // The walk starts again at the target of every link on the way.
  int hops = 0;
  fs::path cur;
  bool curIsFolder = true;
  for (bool walking = true; walking;) {
    walking = false;
    r.given = comps;
    r.actual = comps;
    r.found = 0;
    r.isLink = false;
    cur = root / std::string(1, r.drive);
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(cur, ec))) {
      r.error = kErrorPathNotFound;  // no such drive
      return r;
    }
    curIsFolder = true;
    for (size_t i = 0; i < comps.size(); ++i) {
      if (!curIsFolder) break;
      HostEntry exact;
      std::vector<HostEntry> entries;
      const HostEntry* match = nullptr;
      bool maybeShort = comps[i].find('~') != std::string::npos;
      if (FindExactHostEntry(cur, comps[i], exact)) {
        match = &exact;
      } else {
        // Only the names equal ignoring case can match, unless it may be a short name.
        entries = ReadHostFolder(cur, false, false, maybeShort ? std::string_view() : std::string_view(comps[i]));
      }
      for (const auto& e : entries) {
        if (e.name == comps[i]) {
          match = &e;
          break;
        }
        if (!match && text::EqualsNoCase(e.name, comps[i])) match = &e;
      }
      if (!match && maybeShort) {
        std::string folderKey = FolderKey(r.drive, r.actual, i);
        AssignShortNames(*this, folderKey, cur);
        std::string longName = state.LongNameOf(folderKey, comps[i]);
        for (const auto& e : entries) {
          if (!longName.empty() && text::EqualsNoCase(e.name, longName)) {
            match = &e;
            break;
          }
        }
      }
      if (!match) break;
      if (match->isLink) {
        r.error = kErrorAccessDenied;  // host links could lead out of the drives
        return r;
      }
      r.actual[i] = match->name;
      if (const FileLink* link = state.FindLink(FolderKey(r.drive, r.actual, i + 1))) {
        const bool last = i + 1 == comps.size();
        if (!last || followLast) {
          if (++hops > kMaxReparseHops) {
            r.error = kErrorCantResolveFilename;
            return r;
          }
          char targetDrive = 'C';
          std::vector<std::string> target;
          if (!SplitAbsolute(link->target, targetDrive, target)) {
            r.error = kErrorPathNotFound;
            return r;
          }
          target.insert(target.end(), comps.begin() + static_cast<std::ptrdiff_t>(i) + 1, comps.end());
          comps = std::move(target);
          r.drive = targetDrive;
          walking = true;
          break;
        }
        r.isLink = true;
      }
      cur /= HostPathFromUtf8(match->name);
      curIsFolder = match->isFolder;
      r.found = i + 1;
    }
  }
  r.lastFoundIsFolder = curIsFolder;
  for (size_t i = r.found; i < comps.size(); ++i) cur /= HostPathFromUtf8(comps[i]);
  r.host = cur;
  return r;
}

}  // namespace velmora::sim
