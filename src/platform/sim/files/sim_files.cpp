// The files port of the simulated machine: the file and folder calls on the drives
// (paths.cpp resolves the paths).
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

namespace {

// A File over a host fstream opened for reading and writing, with its own position pos_ that every
// read and write seeks to first, so both share one position as a Windows handle does.
class SimFile : public File {
 public:
  SimFile(std::weak_ptr<Core> core, uintptr_t handle, fs::path host)
      : core_(std::move(core)), handle_(handle), host_(std::move(host)) {
    // Opened without truncating or creating, so the host file must already exist; Open makes it
    // first when asked to create.
    stream_.open(host_, std::ios::in | std::ios::out | std::ios::binary);
  }
  ~SimFile() override {
    stream_.close();
    // When the core is gone there is no handle table left to update.
    auto core = core_.lock();
    if (!core) return;
    std::lock_guard lock(core->mutex);
    // Releasing the handle stops Open, DeleteFile and CopyFile from counting this path as open.
    core->state.session.handles.Close(handle_, HandleKind::File);
  }
  bool IsOpen() const { return stream_.is_open(); }

  uint32_t Write(const void* data, size_t size) override {
    if (!stream_.is_open()) return kErrorInvalidHandle;
    // A read that reached the end leaves eofbit or failbit set, which would make the seek and
    // write fail, so the flags are cleared first.
    stream_.clear();
    stream_.seekp(static_cast<std::streamoff>(pos_));
    stream_.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    stream_.flush();
    if (!stream_) {
      stream_.clear();
      return kErrorIoDevice;
    }
    // The position advances only after a successful write, e.g. from 10 to 15 after writing 5
    // bytes.
    pos_ += size;
    return kOk;
  }

  uint32_t Read(void* data, size_t size, size_t& read) override {
    read = 0;
    if (!stream_.is_open()) return kErrorInvalidHandle;
    stream_.clear();
    stream_.seekg(static_cast<std::streamoff>(pos_));
    stream_.read(static_cast<char*>(data), static_cast<std::streamsize>(size));
    // A short read is no error: with a 4-byte file, pos_ 2 and 10 bytes asked, read is 2 and pos_
    // becomes 4.
    read = static_cast<size_t>(stream_.gcount());
    // Clears the end-of-file flags the short read set, so the next call can seek.
    stream_.clear();
    pos_ += read;
    return kOk;  // at the end of the file ReadFile succeeds with nothing read
  }

  // Size moves only the stream's get pointer; pos_ is what later reads and writes use.
  uint32_t SeekToEnd() override {
    uint64_t size = 0;
    uint32_t err = Size(size);
    if (err) return err;
    pos_ = size;
    return kOk;
  }

  // The stream is closed so its buffer cannot conflict with the host resize to pos_, e.g. pos_ 3
  // on a 10-byte file leaves 3 bytes; it is reopened even after a failed resize, but that error is
  // returned first.
  uint32_t SetEndOfFile() override {
    if (!stream_.is_open()) return kErrorInvalidHandle;
    stream_.flush();
    stream_.close();
    std::error_code ec;
    fs::resize_file(host_, pos_, ec);
    stream_.open(host_, std::ios::in | std::ios::out | std::ios::binary);
    if (ec) return HostError(ec);
    return stream_.is_open() ? static_cast<uint32_t>(kOk) : static_cast<uint32_t>(kErrorIoDevice);
  }

  uint32_t Size(uint64_t& size) override {
    if (!stream_.is_open()) return kErrorInvalidHandle;
    stream_.clear();
    stream_.seekg(0, std::ios::end);
    // tellg at the end gives the length, and -1 on failure becomes an I/O device error.
    std::streamoff end = stream_.tellg();
    stream_.clear();
    if (end < 0) return kErrorIoDevice;
    size = static_cast<uint64_t>(end);
    return kOk;
  }

 private:
  std::weak_ptr<Core> core_;
  uintptr_t handle_;
  fs::path host_;
  std::fstream stream_;
  // Starts at 0 on every open, including OpenAlways and OpenExisting on an existing file.
  uint64_t pos_ = 0;
};

}  // namespace

std::string SimFiles::ModulePath() {
  std::lock_guard lock(core_.mutex);
  return core_.state.ModulePath();
}

uint32_t SimFiles::LocalAppDataFolder(std::string& path) {
  std::lock_guard lock(core_.mutex);
  // A failure code set in the state wins over the real value, and zero means no failure is set.
  if (core_.state.failures.localAppData) return core_.state.failures.localAppData;
  path = core_.state.user.localAppData;
  return kOk;
}

uint32_t SimFiles::ProgramFilesFolder(std::string& path) {
  std::lock_guard lock(core_.mutex);
  if (core_.state.failures.programFiles) return core_.state.failures.programFiles;
  path = core_.state.ProgramFilesFolder();
  return kOk;
}

// Example: "c:\Program Files\x" gives "c:\PROGRA~1\x". A component given in valid 8.3 form is kept
// as typed; any other takes its folder's short name, and the whole folder gets short names on the
// first miss.
uint32_t SimFiles::ShortPath(const std::string& path, std::string& shortPath) {
  std::lock_guard lock(core_.mutex);
  // core_.mutex is taken again inside ResolveForProgram and ResolveIn, so it must allow the same
  // thread to lock it more than once.
  ResolvedPath r = core_.ResolveForProgram(path);
  if (r.error) return r.error;
  if (!r.Exists()) return r.MissingError();
  // The drive letter stays as written.
  std::string out(1, path.size() >= 2 && path[1] == ':' ? path[0] : r.drive);
  out += ":\\";
  fs::path host = core_.root / std::string(1, r.drive);
  for (size_t i = 0; i < r.actual.size(); ++i) {
    if (i) out += '\\';
    if (IsValidShortName(r.given[i])) {
      out += r.given[i];
    } else {
      // The key of the folder holding component i, e.g. "c:" for i 0 and "c:\program files" for i
      // 1.
      std::string key = FolderKey(r.drive, r.actual, i);
      std::string s = core_.state.ShortNameOf(key, r.actual[i]);
      if (s.empty()) {
        // `host` is still the folder holding component i here, because the component is appended
        // only after this step.
        AssignShortNames(core_, key, host);
        s = core_.state.ShortNameOf(key, r.actual[i]);
      }
      // A name that still has no short name is written in its long form.
      out += s.empty() ? r.actual[i] : s;
    }
    host /= HostPathFromUtf8(r.actual[i]);
  }
  if (r.trailingSeparator) out += '\\';
  shortPath = out;
  return kOk;
}

uint32_t SimFiles::CreateFolder(const std::string& path) {
  std::lock_guard lock(core_.mutex);
  ResolvedPath r = core_.ResolveForProgram(path);
  if (r.error) return r.error;
  if (r.IsRoot()) return kErrorAccessDenied;
  if (r.Exists()) return kErrorAlreadyExists;
  if (!r.ParentIsFolder()) return kErrorPathNotFound;
  std::error_code ec;
  fs::create_directory(r.host, ec);
  return HostError(ec);
}

// Example: with only C:\a present, "C:\a\b\c" creates both b and c; when a file stands partway
// along, lastFoundIsFolder is false and the path is reported as not found.
uint32_t SimFiles::CreateFolderTree(const std::string& path) {
  std::lock_guard lock(core_.mutex);
  ResolvedPath r = core_.ResolveForProgram(path);
  if (r.error) return r.error;
  if (!r.absolute) return kErrorBadPathname;
  if (r.Exists()) return r.lastFoundIsFolder ? kErrorAlreadyExists : kErrorFileExists;
  if (!r.lastFoundIsFolder) return kErrorPathNotFound;  // a file stands in the way
  std::error_code ec;
  fs::create_directories(r.host, ec);
  return HostError(ec);
}

uint32_t SimFiles::RemoveFolder(const std::string& path) {
  std::lock_guard lock(core_.mutex);
  // The last component is not followed, so a link itself is removed rather than its target.
  ResolvedPath r = core_.ResolveForProgram(path, false);
  if (r.error) return r.error;
  if (!r.Exists()) return r.MissingError();
  if (r.IsRoot()) return kErrorAccessDenied;
  if (!r.lastFoundIsFolder) return kErrorDirectory;
  std::error_code ec;
  if (r.isLink) {
    // The link goes, whatever its target holds.
    fs::remove(r.host, ec);
    if (!ec) core_.state.RemoveLink(r.Key());
    return HostError(ec);
  }
  // An error from is_empty is reported as that error, and only a folder that is truly non-empty
  // gives kErrorDirNotEmpty.
  if (!fs::is_empty(r.host, ec)) return ec ? HostError(ec) : kErrorDirNotEmpty;
  fs::remove(r.host, ec);
  return HostError(ec);
}

uint32_t SimFiles::DeleteFile(const std::string& path) {
  std::lock_guard lock(core_.mutex);
  ResolvedPath r = core_.ResolveForProgram(path, false);
  if (r.error) return r.error;
  if (!r.Exists()) return r.MissingError();
  // A folder or a folder link given to DeleteFile is refused.
  if (r.lastFoundIsFolder) return kErrorAccessDenied;
  std::error_code ec;
  if (r.isLink) {
    fs::remove(r.host, ec);
    if (!ec) core_.state.RemoveLink(r.Key());
    return HostError(ec);
  }
  // The same lower-case path key that Open registers its handle under.
  if (core_.state.session.handles.Count(HandleKind::File, text::ToLower(r.WindowsPath())))
    return kErrorSharingViolation;
  fs::remove(r.host, ec);
  return HostError(ec);
}

uint32_t SimFiles::ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
  entries.clear();
  std::lock_guard lock(core_.mutex);
  // The last component is followed, so listing a link lists its target.
  ResolvedPath r = core_.ResolveForProgram(folder);
  if (r.error) return r.error;
  if (!r.IsFolder()) return kErrorPathNotFound;
  if (!r.IsRoot()) {
    entries.push_back({".", true, false, 0});
    entries.push_back({"..", true, false, 0});
  }
  // At the root the key "c:\" already ends in a separator; otherwise "c:\work" becomes "c:\work\"
  // before each lower-case name is appended to look up links.
  const std::string prefix = r.Key() + (r.IsRoot() ? "" : "\\");
  for (const auto& e : ReadHostFolder(r.host)) {
    // Host symlinks are hidden, as ResolveIn refuses to walk through them.
    if (e.isLink) continue;
    const bool reparse = core_.state.FindLink(prefix + text::ToLower(e.name)) != nullptr;
    entries.push_back({e.name, e.isFolder, reparse, reparse ? 0 : e.size});
  }
  // Only the root can list nothing, because any other folder always holds "." and "..".
  return entries.empty() ? kErrorFileNotFound : kOk;
}

bool SimFiles::Exists(const std::string& path, bool* isFolder) {
  std::lock_guard lock(core_.mutex);
  // A path that fails to resolve counts as absent.
  ResolvedPath r = core_.ResolveForProgram(path, false);
  if (!r.Exists()) return false;
  if (isFolder) *isFolder = r.lastFoundIsFolder;
  return true;
}

uint32_t SimFiles::GetAttributes(const std::string& path, uint32_t& attributes) {
  std::lock_guard lock(core_.mutex);
  ResolvedPath r = core_.ResolveForProgram(path, false);
  if (r.error) return r.error;
  if (!r.Exists()) return r.MissingError();
  // Only the directory or archive attribute is reported, plus the reparse-point attribute for a
  // link.
  attributes = r.lastFoundIsFolder ? kFileAttributeDirectory : kFileAttributeArchive;
  if (r.isLink) attributes |= kFileAttributeReparsePoint;
  return kOk;
}

std::unique_ptr<File> SimFiles::Open(const std::string& path, CreateDisposition disposition, uint32_t& error) {
  std::lock_guard lock(core_.mutex);
  // The last component is followed, so opening a link opens its target.
  ResolvedPath r = core_.ResolveForProgram(path);
  error = r.error;
  if (error) return nullptr;
  bool exists = r.Exists();
  if (r.IsRoot() || (exists && r.lastFoundIsFolder)) {
    error = kErrorAccessDenied;
    return nullptr;
  }
  if (!r.ParentIsFolder()) {
    error = kErrorPathNotFound;
    return nullptr;
  }
  std::string key = text::ToLower(r.WindowsPath());
  // Any handle already open on the same existing path blocks a new one, whatever the disposition.
  if (exists && core_.state.session.handles.Count(HandleKind::File, key)) {
    error = kErrorSharingViolation;  // the other handle writes and shares reading only
    return nullptr;
  }
  bool create = false;
  switch (disposition) {
    case CreateDisposition::CreateNew:
      if (exists) {
        error = kErrorFileExists;
        return nullptr;
      }
      create = true;
      break;
    case CreateDisposition::CreateAlways:
      create = true;
      break;
    case CreateDisposition::OpenExisting:
      if (!exists) {
        error = kErrorFileNotFound;
        return nullptr;
      }
      break;
    case CreateDisposition::OpenAlways:
      create = !exists;
      break;
    default:
      error = kErrorInvalidParameter;
      return nullptr;
  }
  if (create) {
    // Creating makes or empties the host file, which CreateAlways uses to truncate an existing
    // one, because SimFile's stream cannot create files.
    std::ofstream make(r.host, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!make.is_open()) {
      error = kErrorAccessDenied;
      return nullptr;
    }
  }
  // The handle is closed by the file's destructor.
  auto file =
      std::make_unique<SimFile>(core_.weak_from_this(), core_.state.session.handles.Open(HandleKind::File, key), r.host);
  // If the stream failed, returning null destroys the SimFile, whose destructor releases the
  // handle just registered.
  if (!file->IsOpen()) {
    error = kErrorAccessDenied;
    return nullptr;
  }
  return file;
}

uint32_t SimFiles::CopyFile(const std::string& source, const std::string& target, bool failIfExists) {
  std::lock_guard lock(core_.mutex);
  ResolvedPath from = core_.ResolveForProgram(source);
  if (from.error) return from.error;
  if (!from.Exists()) return from.MissingError();
  // The source must be a file, and the target path must be neither a folder nor a drive root.
  if (from.lastFoundIsFolder) return kErrorAccessDenied;
  ResolvedPath to = core_.ResolveForProgram(target);
  if (to.error) return to.error;
  if (to.IsRoot() || to.IsFolder()) return kErrorAccessDenied;
  if (!to.ParentIsFolder()) return kErrorPathNotFound;
  if (to.Exists() && failIfExists) return kErrorFileExists;
  // Case-insensitive keys let the self-copy test catch "C:\A.txt" onto "c:\a.TXT".
  const std::string fromKey = text::ToLower(from.WindowsPath());
  const std::string toKey = text::ToLower(to.WindowsPath());
  auto& handles = core_.state.session.handles;
  // The source is read sharing reading, the target written: an open handle of ours
  // (read-write, sharing reading) stands in the way of both, as does copying onto itself.
  if (handles.Count(HandleKind::File, fromKey) || (to.Exists() && handles.Count(HandleKind::File, toKey)) ||
      fromKey == toKey)
    return kErrorSharingViolation;
  return CopyHostFile(from.host, to.host);
}

uint32_t SimFiles::SystemFolder(std::string& path) {
  std::lock_guard lock(core_.mutex);
  // Built from the Windows folder without resolving, so WOW64 redirection does not change it.
  path = core_.state.program.windowsFolder + "\\system32";
  return kOk;
}

uint32_t SimFiles::DisableWow64FsRedirection(uintptr_t& previous) {
  std::lock_guard lock(core_.mutex);
  if (!core_.state.os.hasIsWow64Process) return kErrorProcNotFound;  // systems before XP SP2 / Server 2003 SP1
  if (!RunsUnderWow64(core_.state.os)) return kErrorInvalidFunction;
  // A thread's first call creates its entry as false, so `previous` comes back 0;
  // RedirectsThisThread redirects while the entry is missing or false.
  bool& off = core_.state.session.fsRedirectionOff[std::this_thread::get_id()];
  previous = off ? 1 : 0;
  off = true;
  return kOk;
}

uint32_t SimFiles::RevertWow64FsRedirection(uintptr_t previous) {
  std::lock_guard lock(core_.mutex);
  if (!core_.state.os.hasIsWow64Process) return kErrorProcNotFound;
  if (!RunsUnderWow64(core_.state.os)) return kErrorInvalidFunction;
  // Any nonzero `previous` leaves redirection off for this thread, and 0 turns it back on.
  core_.state.session.fsRedirectionOff[std::this_thread::get_id()] = previous != 0;
  return kOk;
}

}  // namespace velmora::sim
