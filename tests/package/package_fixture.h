// Shared set-up of the extraction tests: a simulated machine whose package resource
// (ZIPRES 129) is built by the test, the report lines caught, a files port that
// records every change it is asked to make, and a sample driver set for "Acme".
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/system_facts.h"
#include "support/test_machine.h"
#include "catalogue/package.h"
#include "base/report.h"
#include "common/text.h"
#include "platform/platform.h"
#include "zip_builder.h"

namespace velmora::testing {

// A files port in front of the machine's own that records every call that changes
// the drives: "create <path>" (Open with CreateAlways, CreateNew or OpenAlways),
// "folder <path>", "tree <path>", "rmdir <path>", "delete <path>", "copy <target>".
class RecordingFiles : public platform::Files {
 public:
  explicit RecordingFiles(platform::Files& inner) : inner_(inner) {}
  std::vector<std::string> calls;

  std::string ModulePath() override { return inner_.ModulePath(); }
  uint32_t LocalAppDataFolder(std::string& path) override { return inner_.LocalAppDataFolder(path); }
  uint32_t ProgramFilesFolder(std::string& path) override { return inner_.ProgramFilesFolder(path); }
  uint32_t ShortPath(const std::string& path, std::string& shortPath) override {
    return inner_.ShortPath(path, shortPath);
  }
  uint32_t CreateFolder(const std::string& path) override { return Note("folder", path, inner_.CreateFolder(path)); }
  uint32_t CreateFolderTree(const std::string& path) override {
    return Note("tree", path, inner_.CreateFolderTree(path));
  }
  uint32_t RemoveFolder(const std::string& path) override { return Note("rmdir", path, inner_.RemoveFolder(path)); }
  uint32_t DeleteFile(const std::string& path) override { return Note("delete", path, inner_.DeleteFile(path)); }
  uint32_t ListFolder(const std::string& folder, std::vector<platform::FolderEntry>& entries) override {
    return inner_.ListFolder(folder, entries);
  }
  bool Exists(const std::string& path, bool* isFolder) override { return inner_.Exists(path, isFolder); }
  uint32_t GetAttributes(const std::string& path, uint32_t& attributes) override {
    return inner_.GetAttributes(path, attributes);
  }
  std::unique_ptr<platform::File> Open(const std::string& path, platform::CreateDisposition disposition,
                                       uint32_t& error) override {
    auto file = inner_.Open(path, disposition, error);
    if (disposition != platform::CreateDisposition::OpenExisting) Note("create", path, error);
    return file;
  }
  uint32_t CopyFile(const std::string& source, const std::string& target, bool failIfExists) override {
    return Note("copy", target, inner_.CopyFile(source, target, failIfExists));
  }
  uint32_t SystemFolder(std::string& path) override { return inner_.SystemFolder(path); }
  uint32_t DisableWow64FsRedirection(uintptr_t& previous) override { return inner_.DisableWow64FsRedirection(previous); }
  uint32_t RevertWow64FsRedirection(uintptr_t previous) override { return inner_.RevertWow64FsRedirection(previous); }
  // How often the path was opened for writing.
  size_t Creations(const std::string& path) const {
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
      return c.rfind("create ", 0) == 0 && text::EqualsNoCase(c.substr(7), path);
    }));
  }

 private:
  uint32_t Note(const char* what, const std::string& path, uint32_t error) {
    calls.push_back(std::string(what) + " " + path);
    return error;
  }
  platform::Files& inner_;
};

struct ReportLine {
  uint32_t color;
  std::string text;
  bool operator==(const ReportLine&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const ReportLine& l) {
  return os << std::hex << l.color << std::dec << " " << l.text;
}

// Entries of a package in order, edited by the tests before it is built.
class PackageSpec {
 public:
  void Set(const std::string& name, const std::string& data) {
    for (auto& e : entries_)
      if (e.first == name) {
        e.second = data;
        return;
      }
    entries_.emplace_back(name, data);
  }
  void Remove(const std::string& name) {
    std::erase_if(entries_, [&](const auto& e) { return e.first == name; });
  }
  std::string Build() const {
    ZipBuilder zip;
    bool stored = false;
    for (const auto& [name, data] : entries_) {
      // Every other entry stored: both kinds reach the disk.
      ZipEntryOptions o;
      o.deflate = !stored;
      stored = !stored;
      zip.Add(name, data, o);
    }
    return zip.Build();
  }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

// An INF whose SourceDisksFiles sections hold the given lines (a section with no
// lines is left out).
inline std::string MakeInf(const std::vector<std::string>& amd64, const std::vector<std::string>& arm64,
                           const std::vector<std::string>& x86, const std::string& catalogue = "Acme0.cat") {
  std::string inf =
      "; Acme thermal printers\r\n"
      "[Version]\r\n"
      "Signature=\"$Windows NT$\"\r\n"
      "Class=Printer\r\n"
      "ClassGUID={4D36E979-E325-11CE-BFC1-08002BE10318}\r\n"
      "Provider=%Mfr%\r\n"
      "CatalogFile=" + catalogue + "\r\n"
      "DriverVer=03/14/2024,2.1.0.7\r\n\r\n"
      "[SourceDisksNames]\r\n1=%Disk%,,,\r\n\r\n";
  auto section = [&](const char* name, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    inf += std::string("[") + name + "]\r\n";
    for (const auto& l : lines) inf += l + "\r\n";
    inf += "\r\n";
  };
  section("SourceDisksFiles.amd64", amd64);
  section("SourceDisksFiles.arm64", arm64);
  section("SourceDisksFiles.x86", x86);
  inf += "[Strings]\r\nMfr=\"Acme\"\r\nDisk=\"Acme driver disk\"\r\n";
  return inf;
}

inline const std::vector<std::string> kTools = {
    "devcon32.exe",   "devcon64.exe",   "devconARM64.exe",  "devconXP32.exe",
    "ZivoVODx86.exe", "ZivoVODx64.exe", "ZivoVODarm64.exe", "DrvInstallerSvc.exe"};

inline std::string Content(const std::string& name) {
  std::string s = "content of " + name + "\n";
  // Some bulk so that deflate has something to do.
  for (int i = 0; i < 40; ++i) s += name + " line " + std::to_string(i) + "\n";
  return s;
}

// The INFs of the sample: INF 0 lists libraries for three architectures, two data
// files and a readme without subfolder; INF 1 one data file.
inline std::string SampleInf0() {
  std::vector<std::string> amd64, arm64, x86;
  for (const char* lib : {"AcmeUNI.dll", "AcmeUI.dll", "AcmeLM.dll"}) {
    amd64.push_back(std::string(lib) + " = 1,amd64");
    arm64.push_back(std::string(lib) + " = 1,arm64");
    x86.push_back(std::string(lib) + " = 1,i386");
  }
  amd64.push_back("ModelA.dat = 1,Acme0");
  amd64.push_back("ModelB.dat = 1,Acme0");
  x86.push_back("Readme.txt = 1");
  return MakeInf(amd64, arm64, x86);
}
inline std::string SampleInf1() { return MakeInf({"ModelC.dat = 1,Acme1"}, {}, {}, "Acme1.cat"); }

// The sample package: the UI files, the eight tools, Acme's two INFs with their
// files, and another manufacturer's set.
inline PackageSpec SamplePackage() {
  PackageSpec p;
  p.Set("config.xml", "<Window/>");
  p.Set("Lang/English/StringResource.lng", "strings");
  for (const auto& tool : kTools) p.Set("Drivers/" + tool, Content(tool));
  for (const char* arch : {"amd64", "arm64", "i386"})
    for (const char* lib : {"AcmeUNI.dll", "AcmeUI.dll", "AcmeLM.dll"})
      p.Set(std::string("Drivers/Acme/") + arch + "/" + lib, Content(std::string(arch) + "/" + lib));
  p.Set("Drivers/Acme/Acme0.inf", SampleInf0());
  p.Set("Drivers/Acme/Acme0.cat", Content("Acme0.cat"));
  p.Set("Drivers/Acme/Acme0/ModelA.dat", Content("ModelA.dat"));
  p.Set("Drivers/Acme/Acme0/ModelB.dat", Content("ModelB.dat"));
  p.Set("Drivers/Acme/Readme.txt", Content("Readme.txt"));
  p.Set("Drivers/Acme/Acme1.inf", SampleInf1());
  p.Set("Drivers/Acme/Acme1.cat", Content("Acme1.cat"));
  p.Set("Drivers/Acme/Acme1/ModelC.dat", Content("ModelC.dat"));
  p.Set("Drivers/Other/Other0.inf", MakeInf({"x.dat = 1"}, {}, {}));
  p.Set("Drivers/Other/x.dat", "x");
  return p;
}

// What the sample package puts into the working folder (paths below it).
inline std::map<std::string, std::string> SampleWorkFiles() {
  std::map<std::string, std::string> files;
  for (const auto& tool : kTools) files["Drivers\\" + tool] = Content(tool);
  for (const char* arch : {"amd64", "arm64", "i386"})
    for (const char* lib : {"AcmeUNI.dll", "AcmeUI.dll", "AcmeLM.dll"})
      files[std::string("Drivers\\Acme\\") + arch + "\\" + lib] = Content(std::string(arch) + "/" + lib);
  files["Drivers\\Acme\\Acme0.inf"] = SampleInf0();
  files["Drivers\\Acme\\Acme0.cat"] = Content("Acme0.cat");
  files["Drivers\\Acme\\Acme0\\ModelA.dat"] = Content("ModelA.dat");
  files["Drivers\\Acme\\Acme0\\ModelB.dat"] = Content("ModelB.dat");
  files["Drivers\\Acme\\Readme.txt"] = Content("Readme.txt");
  files["Drivers\\Acme\\Acme1.inf"] = SampleInf1();
  files["Drivers\\Acme\\Acme1.cat"] = Content("Acme1.cat");
  files["Drivers\\Acme\\Acme1\\ModelC.dat"] = Content("ModelC.dat");
  return files;
}

class PackageTest : public ::testing::Test {
 protected:
  PackageTest() : recorder(*platform::Current().files) {
    catalogue::ResetThePackage();
    platform::Current().files = &recorder;
    base::SetMessageSink([this](uint32_t color, const std::string& text) {
      std::lock_guard<std::mutex> lock(linesLock);
      lines.push_back({color, text});
    });
    work = base::GetWorkFolder();
    recorder.calls.clear();
  }
  ~PackageTest() override {
    base::SetMessageSink({});
    catalogue::ResetThePackage();
  }

  void UsePackage(const std::string& zip) {
    catalogue::ResetThePackage();
    tm.resources().Add("ZIPRES", platform::kResourcePackage, std::vector<uint8_t>(zip.begin(), zip.end()));
  }

  // Every file below a Windows folder of the machine: path relative to it -> content.
  std::map<std::string, std::string> FilesBelow(const std::string& folder) {
    std::map<std::string, std::string> out;
    std::filesystem::path root = tm.machine().HostPath(folder);
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      std::string rel = std::filesystem::relative(it->path(), root).generic_string();
      std::replace(rel.begin(), rel.end(), '/', '\\');
      std::ifstream in(it->path(), std::ios::binary);
      out[rel] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return out;
  }
  static std::string ExtractFailed(const std::string& entry) { return "抽取文件: " + entry + ". 失败."; }
  std::string WriteFailed(const std::string& path, uint32_t error) {
    return "写入文件: " + path + ". 失败. 错误码: " + std::to_string(error) +
           ". 错误描述: " + platform::Current().system->ErrorText(error) + ".";
  }

  TestMachine tm;
  RecordingFiles recorder;
  std::mutex linesLock;
  std::vector<ReportLine> lines;
  std::string work;
};

}  // namespace velmora::testing
