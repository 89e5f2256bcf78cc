/*
 * Files, folders and special paths on Windows through the wide-character calls. UTF-8 paths go in
 * through Wide and answers come back through Narrow. Win32File owns a handle from Win32Files::Open
 * and closes it when destroyed; its synchronous reads and writes go in pieces of at most 1 GB.
 * Calls whose answer may outgrow a buffer ask again, a bounded number of times, with the size the
 * system reports.
 */
#include "platform/win32/win32_api.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/win32/files/win32_files.h"

namespace velmora::platform::win32 {
namespace {

// ReadFile and WriteFile take 32-bit sizes; larger requests go in pieces.
constexpr size_t kMaxChunk = 1u << 30;

}  // namespace

Win32File::~Win32File() { ::CloseHandle(static_cast<HANDLE>(handle_)); }

// Each piece advances by what was actually written. For example, 3 GB goes as three 1 GB requests.
// A successful write of zero bytes ends with kErrorWriteProtect rather than looping forever.
uint32_t Win32File::Write(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (size) {
    DWORD chunk = static_cast<DWORD>(std::min(size, kMaxChunk));
    DWORD written = 0;
    if (!::WriteFile(static_cast<HANDLE>(handle_), p, chunk, &written, nullptr)) return LastErrorOr(kErrorWriteProtect);
    if (written == 0) return kErrorWriteProtect;
    p += written;
    size -= written;
  }
  return kOk;
}

// A zero-byte read is the end of the file and returns kOk with read below size, so callers compare
// read with size. On a failed piece, read holds what came before it.
uint32_t Win32File::Read(void* data, size_t size, size_t& read) {
  read = 0;
  auto* p = static_cast<uint8_t*>(data);
  while (read < size) {
    DWORD chunk = static_cast<DWORD>(std::min(size - read, kMaxChunk));
    DWORD got = 0;
    if (!::ReadFile(static_cast<HANDLE>(handle_), p + read, chunk, &got, nullptr)) return LastErrorOr(kErrorHandleEof);
    if (got == 0) break;  // end of file
    read += got;
  }
  return kOk;
}

uint32_t Win32File::SeekToEnd() {
  LARGE_INTEGER zero{};
  if (!::SetFilePointerEx(static_cast<HANDLE>(handle_), zero, nullptr, FILE_END)) return LastErrorOr(kErrorInvalidHandle);
  return kOk;
}

// Cuts or extends the file at the current file pointer, so a seek or write decides where that is.
uint32_t Win32File::SetEndOfFile() {
  if (!::SetEndOfFile(static_cast<HANDLE>(handle_))) return LastErrorOr(kErrorInvalidHandle);
  return kOk;
}

uint32_t Win32File::Size(uint64_t& size) {
  LARGE_INTEGER s{};
  if (!::GetFileSizeEx(static_cast<HANDLE>(handle_), &s)) return LastErrorOr(kErrorInvalidHandle);
  size = static_cast<uint64_t>(s.QuadPart);
  return kOk;
}

// A result equal to the buffer size means the path was truncated, so the buffer doubles: 260, 520,
// and so on up to 33280. A path still truncated at 32768 or more characters gives an empty answer.
std::string Win32Files::ModulePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  while (true) {
    DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return Narrow(std::wstring_view(buffer.data(), n));
    if (buffer.size() >= 32768) return {};
    buffer.assign(buffer.size() * 2, L'\0');  // truncated: ask with a larger buffer
  }
}

uint32_t Win32Files::LocalAppDataFolder(std::string& path) {
  wchar_t buffer[MAX_PATH] = {};
  HRESULT hr = ::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer);
  if (FAILED(hr)) return ErrorFromHresult(hr);
  path = Narrow(buffer);
  return kOk;
}

uint32_t Win32Files::ProgramFilesFolder(std::string& path) {
  wchar_t buffer[MAX_PATH] = {};
  ::SetLastError(ERROR_SUCCESS);
  // The last error is cleared first because this call can fail without setting one. The fallback
  // then applies.
  if (!::SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_PROGRAM_FILES, FALSE)) return LastErrorOr(kErrorPathNotFound);
  path = Narrow(buffer);
  return kOk;
}

// The first call gives the size with the terminator and the second the length without it. A result
// not below the size means the path grew between the calls. Up to four attempts are made; zero, or
// running out of attempts, returns the last error.
uint32_t Win32Files::ShortPath(const std::string& path, std::string& shortPath) {
  std::wstring wide = Wide(path);
  DWORD needed = ::GetShortPathNameW(wide.c_str(), nullptr, 0);
  for (int attempt = 0; attempt < 4 && needed; ++attempt) {
    std::wstring buffer(needed, L'\0');
    DWORD n = ::GetShortPathNameW(wide.c_str(), buffer.data(), needed);
    if (n == 0) break;
    if (n < needed) {
      shortPath = Narrow(std::wstring_view(buffer.data(), n));
      return kOk;
    }
    needed = n;  // the answer grew between the calls
  }
  return LastErrorOr(kErrorFileNotFound);
}

uint32_t Win32Files::CreateFolder(const std::string& path) {
  if (!::CreateDirectoryW(Wide(path).c_str(), nullptr)) return LastErrorOr(kErrorPathNotFound);
  return kOk;
}

// SHCreateDirectoryExW's own code is returned as it is, including when the folder already exists.
uint32_t Win32Files::CreateFolderTree(const std::string& path) {
  return static_cast<uint32_t>(::SHCreateDirectoryExW(nullptr, Wide(path).c_str(), nullptr));
}

uint32_t Win32Files::RemoveFolder(const std::string& path) {
  if (!::RemoveDirectoryW(Wide(path).c_str())) return LastErrorOr(kErrorPathNotFound);
  return kOk;
}

uint32_t Win32Files::DeleteFile(const std::string& path) {
  if (!::DeleteFileW(Wide(path).c_str())) return LastErrorOr(kErrorFileNotFound);
  return kOk;
}

// A separator is added only when the folder lacks one. The . and .. entries are listed like any
// other.
uint32_t Win32Files::ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
  entries.clear();
  std::wstring pattern = Wide(folder);
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L"*.*";
  WIN32_FIND_DATAW data{};
  HANDLE find = ::FindFirstFileW(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return LastErrorOr(kErrorPathNotFound);
  uint32_t result = kOk;
  do {
    FolderEntry e;
    e.name = Narrow(data.cFileName);
    e.isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    e.isReparsePoint = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    e.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    entries.push_back(std::move(e));
  } while (::FindNextFileW(find, &data));
  // FindNextFileW ends the loop with ERROR_NO_MORE_FILES. Any other error is returned along with
  // the entries read before it.
  if (DWORD e = ::GetLastError(); e != ERROR_NO_MORE_FILES && e != ERROR_SUCCESS) result = e;
  ::FindClose(find);
  return result;
}

// Answers false for any failure, not only for a missing path. isFolder is written only when the
// attributes are read.
bool Win32Files::Exists(const std::string& path, bool* isFolder) {
  DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (isFolder) *isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return true;
}

uint32_t Win32Files::GetAttributes(const std::string& path, uint32_t& attributes) {
  DWORD a = ::GetFileAttributesW(Wide(path).c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return LastErrorOr(kErrorFileNotFound);
  attributes = a;
  return kOk;
}

// disposition is passed as the creation value itself. While the file is open, other processes may
// read it but not write it.
std::unique_ptr<File> Win32Files::Open(const std::string& path, CreateDisposition disposition, uint32_t& error) {
  error = kOk;
  HANDLE h = ::CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           static_cast<DWORD>(disposition), FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = LastErrorOr(kErrorFileNotFound);
    return nullptr;
  }
  return std::make_unique<Win32File>(h);
}

uint32_t Win32Files::CopyFile(const std::string& source, const std::string& target, bool failIfExists) {
  ::SetLastError(ERROR_SUCCESS);
  return ::CopyFileW(Wide(source).c_str(), Wide(target).c_str(), failIfExists ? TRUE : FALSE)
             ? kOk
             : LastErrorOr(kErrorFileNotFound);
}

// The answer is the length without the terminator when it fits, and the size with it when it does
// not. So n below the buffer size is success; otherwise the buffer grows to n characters.
uint32_t Win32Files::SystemFolder(std::string& path) {
  std::wstring buffer(MAX_PATH + 1, L'\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    ::SetLastError(ERROR_SUCCESS);
    UINT n = ::GetSystemDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
    if (n == 0) return LastErrorOr(kErrorPathNotFound);
    if (n < buffer.size()) {
      path = Narrow(std::wstring_view(buffer.data(), n));
      return kOk;
    }
    buffer.assign(n + 1, L'\0');  // n is the size needed, terminator included
  }
  return kErrorInsufficientBuffer;
}

// Looked up by name, so a system without the call answers with missing's code. previous is written
// only on success and is the value RevertWow64FsRedirection takes back.
uint32_t Win32Files::DisableWow64FsRedirection(uintptr_t& previous) {
  uint32_t missing = kErrorProcNotFound;
  auto fn = LookUp<BOOL(WINAPI*)(PVOID*)>(L"kernel32.dll", "Wow64DisableWow64FsRedirection", false, &missing);
  if (!fn) return missing;
  PVOID old = nullptr;
  ::SetLastError(ERROR_SUCCESS);
  if (!fn(&old)) return LastErrorOr(kErrorInvalidFunction);
  previous = reinterpret_cast<uintptr_t>(old);
  return kOk;
}

uint32_t Win32Files::RevertWow64FsRedirection(uintptr_t previous) {
  uint32_t missing = kErrorProcNotFound;
  auto fn = LookUp<BOOL(WINAPI*)(PVOID)>(L"kernel32.dll", "Wow64RevertWow64FsRedirection", false, &missing);
  if (!fn) return missing;
  ::SetLastError(ERROR_SUCCESS);
  return fn(reinterpret_cast<PVOID>(previous)) ? kOk : LastErrorOr(kErrorInvalidFunction);
}

}  // namespace velmora::platform::win32
