// Package extraction: writes the packaged tools and the current manufacturer's driver
// set (its INF and signature files and every file its INFs list) from the package into
// the per-user working folder, before an installation or update.
//
// Working folder ({work} = base::GetWorkFolder()):
//   {work}Drivers\                 the eight tool files
//   {work}Drivers\{Mfr}\           the INF and signature files of the manufacturer
//   {work}Drivers\{Mfr}\amd64\ ... the libraries and data files, in the subfolders the
//                                  INFs name
//
// Names taken from the package or from an INF (the manufacturer name, file names and
// subfolders) must be safe: one that could leave its folder or name a device ends the
// extraction with the extraction failure message, and nothing is written outside the
// working folder. Nor is anything written or deleted through a junction or symbolic
// link from the working folder down ({work} itself included): such a folder or file
// ends the extraction with the write failure message and error 681
// (ERROR_STOPPED_ON_SYMLINK), and the manufacturer folder's clean-up removes links
// without entering them.
#pragma once

#include <string>
#include <string_view>

namespace velmora::engine {

// The tool files extracted into {work}Drivers\, in this order.
inline constexpr const char* kPackageTools[] = {
    "devcon32.exe",   "devcon64.exe",   "devconARM64.exe",   "devconXP32.exe",
    "ZivoVODx86.exe", "ZivoVODx64.exe", "ZivoVODarm64.exe",  "DrvInstallerSvc.exe"};

// The INF sections that list the files of a driver set, in extraction order.
inline constexpr const char* kSourceDisksSections[] = {
    "SourceDisksFiles.amd64", "SourceDisksFiles.arm64", "SourceDisksFiles.x86"};

// The highest INF number looked for (Drivers\{Mfr}\{Mfr}{n}.inf, n = 0, 1, ...).
inline constexpr int kMaxInfNumber = 9999;

// The failure messages (translated before they are filled).
inline constexpr const char* kExtractFailedFormat = "抽取文件: %s. 失败.";
inline constexpr const char* kWriteFailedFormat = "写入文件: %s. 失败. 错误码: %d. 错误描述: %s.";

// Removes the installer service (its program file is about to be replaced; the
// operation or command that follows installs it again where it is needed), extracts the tools and
// then the manufacturer's INF files in number order up to the first gap, each with
// its signature file and the files it lists. False at the first failure (what was
// written before stays).
bool ExtractPackage(const std::string& manufacturer);

// Writes the package entry Drivers\{subpath}{fileName} to {targetFolder}{fileName},
// creating the target folder (one level) first. `subpath` is empty or ends in a
// backslash.
bool ExtractEntry(const std::string& subpath, const std::string& fileName, const std::string& targetFolder);

// Extracts every file the INF {targetFolder}{infFileName} lists in its
// SourceDisksFiles sections (amd64, arm64, x86) into the target folder or the
// subfolder the line names.
bool ExtractInfFiles(const std::string& targetFolder, const std::string& manufacturer, const std::string& infFileName);

// Whether `name` is safe as one file or folder name inside a folder: not empty, not
// containing "..", no separator ('\' or '/'), no colon (drive letters, streams), no
// control character, and not a device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, also
// with an extension).
bool IsSafeName(std::string_view name);
// Whether `path` is a safe relative folder path: one or more safe names separated by
// '\' or '/' (a single trailing separator is allowed; a leading one is not).
bool IsSafeRelativeFolder(std::string_view path);

}  // namespace velmora::engine
