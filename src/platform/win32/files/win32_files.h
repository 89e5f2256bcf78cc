// Win32Files and Win32File: the files port on the Win32 file functions and the shell's
// folder functions (SHGetFolderPath, SHGetSpecialFolderPath, SHCreateDirectoryEx);
// WOW64's file-system redirection switch is looked up in kernel32 at run time.
#pragma once

#include "platform/files.h"

namespace velmora::platform::win32 {

// An open file handle (CreateFile), closed on destruction.
class Win32File : public File {
 public:
  explicit Win32File(void* handle) : handle_(handle) {}
  ~Win32File() override;
  Win32File(const Win32File&) = delete;
  Win32File& operator=(const Win32File&) = delete;

  uint32_t Write(const void* data, size_t size) override;
  uint32_t Read(void* data, size_t size, size_t& read) override;
  uint32_t SeekToEnd() override;
  uint32_t SetEndOfFile() override;
  uint32_t Size(uint64_t& size) override;

 private:
  void* handle_;  // HANDLE
};

class Win32Files : public Files {
 public:
  std::string ModulePath() override;
  uint32_t LocalAppDataFolder(std::string& path) override;
  uint32_t ProgramFilesFolder(std::string& path) override;
  uint32_t ShortPath(const std::string& path, std::string& shortPath) override;
  uint32_t CreateFolder(const std::string& path) override;
  uint32_t CreateFolderTree(const std::string& path) override;
  uint32_t RemoveFolder(const std::string& path) override;
  uint32_t DeleteFile(const std::string& path) override;
  uint32_t ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) override;
  bool Exists(const std::string& path, bool* isFolder = nullptr) override;
  uint32_t GetAttributes(const std::string& path, uint32_t& attributes) override;
  std::unique_ptr<File> Open(const std::string& path, CreateDisposition disposition, uint32_t& error) override;
  uint32_t CopyFile(const std::string& source, const std::string& target, bool failIfExists) override;
  uint32_t SystemFolder(std::string& path) override;
  uint32_t DisableWow64FsRedirection(uintptr_t& previous) override;
  uint32_t RevertWow64FsRedirection(uintptr_t previous) override;
};

}  // namespace velmora::platform::win32
