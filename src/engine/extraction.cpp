#include "engine/extraction.h"

#include <algorithm>
#include <array>
#include <span>
#include <unordered_set>
#include <vector>

#include "base/report.h"
#include "base/system_facts.h"
#include "base/translate.h"
#include "catalogue/package.h"
#include "common/text.h"
#include "engine/folders.h"
#include "engine/inf_file.h"
#include "engine/installer_service.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace velmora::engine {
namespace {

// What one ExtractPackage keeps from entry to entry on its thread: the package, the
// inflate buffer, reused for every entry and given back at the end, and the folders
// already created or found (creating an existing folder again changes nothing, so it
// is skipped).
struct ExtractionRun {
  const catalogue::CPackage* package = nullptr;
  catalogue::PackageBuffer buffer;
  std::unordered_set<std::string> folders;
};
thread_local ExtractionRun* t_run = nullptr;

void ReportExtractFailed(const std::string& entryPath) {
  base::ReportMessage(base::kColorFailure,
                      text::FormatOr(base::Translate(kExtractFailedFormat), kExtractFailedFormat, {entryPath}));
}

void ReportWriteFailed(const std::string& path, uint32_t error) {
  std::string description = platform::Current().system->ErrorText(error);
  base::ReportMessage(base::kColorFailure, text::FormatOr(base::Translate(kWriteFailedFormat), kWriteFailedFormat,
                                                          {path, static_cast<int>(error), description}));
}

// Creates one folder level; an existing folder is fine. False, with the write failure
// message, when the folder is a junction or symbolic link: nothing is written through
// one (the working folder lies where any process of the user can plant links).
bool EnsureFolder(platform::Files& files, const std::string& folder) {
  if (t_run && t_run->folders.count(folder)) return true;
  uint32_t error = files.CreateFolder(folder);
  if (IsReparsePoint(folder)) {
    ReportWriteFailed(folder, platform::kErrorStoppedOnSymlink);
    return false;
  }
  if (t_run && (error == platform::kOk || error == platform::kErrorAlreadyExists)) t_run->folders.insert(folder);
  return true;
}

void Debug(const std::string& text) {
  if (platform::System* system = platform::Current().system) system->DebugOutput(text);
}

bool IsDeviceName(std::string_view name) {
  std::string base = text::ToUpper(name.substr(0, name.find('.')));
  while (!base.empty() && (base.back() == ' ' || base.back() == '.')) base.pop_back();
  static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (std::string_view d : kDevices)
    if (base == d) return true;
  if (base.size() >= 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0)) {
    std::string_view digit = std::string_view(base).substr(3);
    // COM1-9 and LPT1-9, and the superscript digits Windows reserves as well.
    if (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') return true;
    if (digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3") return true;
  }
  return false;
}

// Splits a relative folder path at '\' and '/' (one trailing separator dropped).
std::vector<std::string> FolderParts(std::string_view path) {
  std::vector<std::string> parts;
  if (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
  size_t start = 0;
  while (true) {
    size_t end = path.find_first_of("\\/", start);
    parts.emplace_back(path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

}  // namespace

bool IsSafeName(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return false;
    switch (c) {
      case '\\': case '/': case ':': case '<': case '>': case '"': case '|': case '?': case '*':
        return false;
      default:
        break;
    }
  }
  return !IsDeviceName(name);
}

bool IsSafeRelativeFolder(std::string_view path) {
  if (path.empty() || path.front() == '\\' || path.front() == '/') return false;
  for (const std::string& part : FolderParts(path))
    if (!IsSafeName(part)) return false;
  return true;
}

bool ExtractEntry(const std::string& subpath, const std::string& fileName, const std::string& targetFolder) {
  const std::string entryPath = "Drivers\\" + subpath + fileName;
  if (!IsSafeName(fileName) || (!subpath.empty() && !IsSafeRelativeFolder(subpath)) || targetFolder.empty()) {
    ReportExtractFailed(entryPath);
    return false;
  }
  platform::Files& files = *platform::Current().files;
  if (!EnsureFolder(files, targetFolder)) return false;
  const std::string target = text::WithTrailingBackslash(targetFolder) + fileName;
  if (IsReparsePoint(target)) {
    ReportWriteFailed(target, platform::kErrorStoppedOnSymlink);
    return false;
  }

  const catalogue::CPackage& package = t_run ? *t_run->package : catalogue::ThePackage();
  const catalogue::PackageEntry* entry = package.Find(entryPath);
  if (entry == nullptr) {
    ReportExtractFailed(entryPath);
    return false;
  }
  std::span<const uint8_t> bytes;
  catalogue::PackageBuffer ownBuffer;  // only when called outside an extraction run
  catalogue::PackageStatus status = package.Read(*entry, t_run ? t_run->buffer : ownBuffer, bytes);
  if (status != catalogue::PackageStatus::kOk) {
    Debug("Extract " + entryPath + ": " + catalogue::PackageStatusText(status));
    ReportExtractFailed(entryPath);
    return false;
  }
  // One write of the whole entry, straight from the package or the inflate buffer.
  uint32_t error = platform::WriteWholeFile(files, target, bytes.data(), bytes.size());
  if (error != platform::kOk) {
    ReportWriteFailed(target, error);
    return false;
  }
  return true;
}

bool ExtractInfFiles(const std::string& targetFolder, const std::string& manufacturer, const std::string& infFileName) {
  const std::string folder = text::WithTrailingBackslash(targetFolder);
  CInfFile inf;
  if (!inf.Open(folder + infFileName)) {
    Debug("Extract: cannot read the INF file " + folder + infFileName);
    return false;
  }
  platform::Files& files = *platform::Current().files;
  const std::string mfrPath = manufacturer + "\\";
  for (const char* sectionName : kSourceDisksSections) {
    const InfSection* section = inf.FindSection(sectionName);
    if (section == nullptr) continue;  // a missing section is not an error
    for (const InfLine& line : section->lines) {
      const std::string& file = line.key;
      if (line.values.size() < 2 || line.values[1].empty()) {
        if (!ExtractEntry(mfrPath, file, folder)) return false;
        continue;
      }
      const std::string& subfolder = line.values[1];
      if (!IsSafeRelativeFolder(subfolder)) {
        ReportExtractFailed("Drivers\\" + mfrPath + subfolder + "\\" + file);
        return false;
      }
      // The subfolder in Windows form; a path of several levels gets its upper levels
      // created here, the last one by ExtractEntry.
      std::string relative;
      std::vector<std::string> parts = FolderParts(subfolder);
      for (size_t i = 0; i < parts.size(); ++i) {
        if (i) {
          if (!EnsureFolder(files, folder + relative)) return false;
          relative += '\\';
        }
        relative += parts[i];
      }
      if (!ExtractEntry(mfrPath + relative + "\\", file, folder + relative)) return false;
    }
  }
  return true;
}

bool ExtractPackage(const std::string& manufacturer) {
  // The installer service's program file is about to be replaced.
  RemoveInstallerService();

  const catalogue::CPackage& package = catalogue::ThePackage();
  ExtractionRun run;
  run.package = &package;
  struct Scope {
    explicit Scope(ExtractionRun* run) : outer(t_run) { t_run = run; }
    ~Scope() { t_run = outer; }
    ExtractionRun* outer;
  } scope(&run);

  platform::Files& files = *platform::Current().files;
  std::string work = base::GetWorkFolder();
  if (work.empty()) return false;  // GetWorkFolder has told the user
  if (!EnsureFolder(files, work)) return false;
  const std::string drivers = work + "Drivers\\";
  if (!EnsureFolder(files, drivers)) return false;

  for (const char* tool : kPackageTools)
    if (!ExtractEntry("", tool, drivers)) return false;

  if (!IsSafeName(manufacturer)) {
    ReportExtractFailed("Drivers\\" + manufacturer + "\\");
    return false;
  }
  const std::string mfrFolder = drivers + manufacturer + "\\";
  const std::string mfrPath = manufacturer + "\\";
  if (!EnsureFolder(files, mfrFolder)) return false;  // never empty what a link leads to
  DeleteFolderContents(mfrFolder);
  run.folders.clear();  // what was below the manufacturer folder is gone

  for (int n = 0; n <= kMaxInfNumber; ++n) {
    const std::string base = text::Format("%s%d", manufacturer, n);
    const std::string infName = base + ".inf";
    if (!package.Contains("Drivers\\" + mfrPath + infName)) return true;
    if (!ExtractEntry(mfrPath, infName, mfrFolder)) return false;
    if (!ExtractEntry(mfrPath, base + ".cat", mfrFolder)) return false;
    if (!ExtractInfFiles(mfrFolder, manufacturer, infName)) return false;
  }
  return true;
}

}  // namespace velmora::engine
