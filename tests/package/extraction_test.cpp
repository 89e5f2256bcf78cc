// Package extraction on the simulated machine: the working-folder layout file by
// file, the INF numbering, the manufacturer folder, the failure messages, and names
// from the package or an INF that try to leave the working folder.
#include <gtest/gtest.h>

#include "engine/extraction.h"
#include "engine/folders.h"
#include "engine/installer_service.h"
#include "package_fixture.h"
#include "platform/errors.h"
#include "platform/sim/machine_state.h"

namespace velmora::engine {
namespace {

using testing::MakeInf;
using testing::PackageSpec;
using testing::ReportLine;
using testing::SamplePackage;
using testing::SampleWorkFiles;

// The fixture gives each test a simulated machine, swaps the current files port for `recorder`,
// and collects every report line in `lines` under a mutex. `work` is the working folder, and the
// package is reset on both construction and destruction, so no test sees another's package.
class ExtractionTest : public testing::PackageTest {};

TEST_F(ExtractionTest, SamplePackageLaysOutTheWorkingFolder) {
  UsePackage(SamplePackage().Build());
  // The working folder ends in a backslash, so the tests append relative paths such as
  // "Drivers\\devcon32.exe" to it directly.
  EXPECT_EQ(work, "C:\\Users\\Admin\\AppData\\Local\\Velmora\\");
  ASSERT_TRUE(ExtractPackage("Acme"));
  EXPECT_EQ(FilesBelow(work), SampleWorkFiles());
  EXPECT_TRUE(lines.empty());
  // The tools in their order, then INF 0, its signature and its files in section
  // order, then INF 1 with its own; each file written once, in one piece.
  std::vector<std::string> created;
  // Only the "create " calls are kept, cut by the seven letters of "create " plus the working
  // folder. For example, "create C:\\...\\Velmora\\Drivers\\devcon32.exe" becomes
  // "Drivers\\devcon32.exe".
  for (const std::string& c : recorder.calls)
    if (c.rfind("create ", 0) == 0) created.push_back(c.substr(7 + work.size()));
  // Within INF 0 the order is amd64 (three libraries, then ModelA and ModelB), arm64, then x86
  // (the i386 libraries and Readme.txt). The UI files and the Other manufacturer's entries never
  // appear.
  const std::vector<std::string> expected = {
      "Drivers\\devcon32.exe",         "Drivers\\devcon64.exe",        "Drivers\\devconARM64.exe",
      "Drivers\\devconXP32.exe",       "Drivers\\ZivoVODx86.exe",      "Drivers\\ZivoVODx64.exe",
      "Drivers\\ZivoVODarm64.exe",     "Drivers\\DrvInstallerSvc.exe", "Drivers\\Acme\\Acme0.inf",
      "Drivers\\Acme\\Acme0.cat",      "Drivers\\Acme\\amd64\\AcmeUNI.dll", "Drivers\\Acme\\amd64\\AcmeUI.dll",
      "Drivers\\Acme\\amd64\\AcmeLM.dll", "Drivers\\Acme\\Acme0\\ModelA.dat", "Drivers\\Acme\\Acme0\\ModelB.dat",
      "Drivers\\Acme\\arm64\\AcmeUNI.dll", "Drivers\\Acme\\arm64\\AcmeUI.dll", "Drivers\\Acme\\arm64\\AcmeLM.dll",
      "Drivers\\Acme\\i386\\AcmeUNI.dll", "Drivers\\Acme\\i386\\AcmeUI.dll", "Drivers\\Acme\\i386\\AcmeLM.dll",
      "Drivers\\Acme\\Readme.txt",     "Drivers\\Acme\\Acme1.inf",     "Drivers\\Acme\\Acme1.cat",
      "Drivers\\Acme\\Acme1\\ModelC.dat"};
  EXPECT_EQ(created, expected);

  // A second run gives the same folder (tools overwritten, manufacturer folder anew).
  ASSERT_TRUE(ExtractPackage("Acme"));
  // Stale files from the first run do not add to the result; the map must match exactly, not just
  // contain the sample.
  EXPECT_EQ(FilesBelow(work), SampleWorkFiles());
}

// The working folder lies where any process of the user can plant junctions and
// links. The manufacturer folder's clean-up removes a link without entering it;
// anything else in the way from the working folder down ends the extraction before a
// byte is written or deleted through it. The system folder the links lead to is left
// as it was.
TEST_F(ExtractionTest, NothingIsWrittenOrDeletedThroughALink) {
  // The system folder as the 32-bit program sees it (WOW64 redirects its System32 here).
  const std::string system32 = "C:\\Windows\\SysWOW64";
  // One row per place a link is planted. `folder` picks a folder link or a file link. `succeeds`
  // says whether the extraction completes. `reported` is appended to the working folder to form
  // the path in the expected write failure, so "" names the working folder itself.
  const struct {
    const char* what;
    std::string link;  // relative to the working folder ("" = the working folder itself)
    bool folder;
    std::string target;
    bool succeeds;
    std::string reported;  // the path of the write failure (relative to the working folder)
  } cases[] = {
      {"junction below the manufacturer folder", "Drivers\\Acme\\amd64", true, system32, true, ""},
      {"the manufacturer folder", "Drivers\\Acme", true, system32, false, "Drivers\\Acme\\"},
      {"the tool folder", "Drivers", true, system32, false, "Drivers\\"},
      {"the working folder", "", true, system32, false, ""},
      {"a tool's file", "Drivers\\devcon32.exe", false, system32 + "\\keep.dll", false, "Drivers\\devcon32.exe"},
  };
  for (const auto& c : cases) {
    // A new machine per case, so a link planted in one case cannot reach the next.
    testing::TestMachine fresh;
    platform::Files& files = *platform::Current().files;
    // Reset before the resource is added, as UsePackage does, so the extraction reads this
    // machine's package.
    catalogue::ResetThePackage();
    fresh.AddResourceText("ZIPRES", platform::kResourcePackage, SamplePackage().Build());
    // `lines` is a fixture member and outlives each case, so it is emptied by hand.
    lines.clear();
    const std::string w = base::GetWorkFolder();
    files.CreateFolderTree(system32);
    // A six-byte marker whose content and folder entry count are compared after the extraction to
    // show that nothing reached the system folder.
    ASSERT_EQ(platform::WriteWholeFile(files, system32 + "\\keep.dll", "system", 6), platform::kOk);
    std::vector<platform::FolderEntry> before;
    ASSERT_EQ(files.ListFolder(system32, before), platform::kOk);
    // For the working-folder case the link takes the folder's own name without the backslash, e.g.
    // "...\\Velmora". Otherwise it is e.g. "...\\Velmora\\Drivers\\Acme\\amd64".
    const std::string link = c.link.empty() ? w.substr(0, w.size() - 1) : w + c.link;
    if (c.link.empty()) {
      // The working folder must go first so that a link can be created under its name.
      ASSERT_EQ(files.RemoveFolder(link), platform::kOk);
    } else {
      // Creates the link's parent: for "Drivers\\Acme\\amd64" that is "...\\Drivers\\Acme", and
      // for "Drivers" it is the working folder.
      files.CreateFolderTree(link.substr(0, link.rfind('\\')));
    }
    ASSERT_EQ(fresh.machine().AddLink(link, c.target, c.folder), platform::kOk) << c.what;

    // Only the junction below the manufacturer folder lets the extraction finish; every other row
    // expects failure.
    EXPECT_EQ(ExtractPackage("Acme"), c.succeeds) << c.what;
    EXPECT_EQ(fresh.ReadFile(system32 + "\\keep.dll"), "system") << c.what;
    std::vector<platform::FolderEntry> after;
    ASSERT_EQ(files.ListFolder(system32, after), platform::kOk);
    // A count is enough here: any file written through a link would add an entry, and any deletion
    // would remove one.
    EXPECT_EQ(after.size(), before.size()) << c.what;  // nothing was written or deleted there
    if (c.succeeds) {
      EXPECT_TRUE(lines.empty()) << c.what;
      // The junction was removed, not followed, and a real folder was created where it stood.
      EXPECT_FALSE(engine::IsReparsePoint(w + c.link)) << c.what;  // a plain folder in its place
      EXPECT_EQ(fresh.ReadFile(w + "Drivers\\Acme\\amd64\\AcmeUNI.dll"), testing::Content("amd64/AcmeUNI.dll"));
    } else {
      // Exactly one line, red, with the stopped-on-link error and the full path where the write
      // was refused.
      EXPECT_EQ(lines, (std::vector<ReportLine>{{base::kColorFailure,
                                                 WriteFailed(w + c.reported, platform::kErrorStoppedOnSymlink)}}))
          << c.what;
    }
  }
}

// The installer service goes before anything is written, also when the extraction
// then fails.
TEST_F(ExtractionTest, InstallerServiceIsRemovedFirst) {
  // Run once with a complete package and once with devcon32.exe missing, so the extraction fails
  // at the very first tool.
  for (bool toolMissing : {false, true}) {
    {
      auto lock = tm.machine().Lock();
      sim::SimService service;
      service.name = engine::kInstallerServiceName;
      service.displayName = engine::kInstallerServiceDisplayName;
      // The service's program is the tool the extraction would overwrite, quoted as a service
      // command line.
      service.binaryPath = "\"" + work + "Drivers\\DrvInstallerSvc.exe\"";
      service.state = sim::kServiceRunning;
      tm.machine().State().services.push_back(service);
    }
    PackageSpec p = SamplePackage();
    if (toolMissing) p.Remove("Drivers/devcon32.exe");
    UsePackage(p.Build());
    EXPECT_EQ(ExtractPackage("Acme"), !toolMissing);
    auto lock = tm.machine().Lock();
    EXPECT_EQ(tm.machine().State().FindService(engine::kInstallerServiceName), nullptr) << toolMissing;
  }
}

// With Acme0 present, Acme1 missing and Acme2 present, numbering stops at 1. Acme2.inf, its
// signature and ModelD.dat must not appear, while the sample's other files do.
TEST_F(ExtractionTest, InfNumbersEndAtTheFirstGap) {
  PackageSpec p = SamplePackage();
  p.Remove("Drivers/Acme/Acme1.inf");
  // Acme2's INF names its own signature so that, if it were read, it would be complete.
  p.Set("Drivers/Acme/Acme2.inf", MakeInf({"ModelD.dat = 1,Acme2"}, {}, {}, "Acme2.cat"));
  p.Set("Drivers/Acme/Acme2.cat", "cat 2");
  p.Set("Drivers/Acme/Acme2/ModelD.dat", "model D");
  UsePackage(p.Build());
  ASSERT_TRUE(ExtractPackage("Acme"));
  auto expected = SampleWorkFiles();
  expected.erase("Drivers\\Acme\\Acme1.inf");
  expected.erase("Drivers\\Acme\\Acme1.cat");
  expected.erase("Drivers\\Acme\\Acme1\\ModelC.dat");
  EXPECT_EQ(FilesBelow(work), expected);
  EXPECT_TRUE(lines.empty());
}

// A package with only the eight tools: no Acme0.inf is found, which is not an error.
TEST_F(ExtractionTest, NoInfAtAllStillSucceeds) {
  PackageSpec p;
  for (const auto& tool : testing::kTools) p.Set("Drivers/" + tool, "t");
  UsePackage(p.Build());
  ASSERT_TRUE(ExtractPackage("Acme"));
  // Exactly the tools are written, nothing else.
  EXPECT_EQ(FilesBelow(work).size(), testing::kTools.size());
  bool isFolder = false;
  // The manufacturer folder is still created, empty, and it is a folder rather than a file.
  EXPECT_TRUE(platform::Current().files->Exists(work + "Drivers\\Acme", &isFolder));
  EXPECT_TRUE(isFolder);
}

// Acme0.inf is written before its signature is looked up. So after the failure the working folder
// holds the 8 tools plus that INF (9 files), and none of the files it lists.
TEST_F(ExtractionTest, MissingSignatureFailsAfterTheInfIsWritten) {
  PackageSpec p = SamplePackage();
  p.Remove("Drivers/Acme/Acme0.cat");
  UsePackage(p.Build());
  EXPECT_FALSE(ExtractPackage("Acme"));
  // The failure names the package entry in backslash form, relative to the package root, not the
  // working-folder path.
  EXPECT_EQ(lines, (std::vector<ReportLine>{{base::kColorFailure, ExtractFailed("Drivers\\Acme\\Acme0.cat")}}));
  auto files = FilesBelow(work);
  EXPECT_EQ(files.count("Drivers\\Acme\\Acme0.inf"), 1u);
  EXPECT_EQ(files.count("Drivers\\Acme\\amd64\\AcmeUNI.dll"), 0u);
  EXPECT_EQ(files.size(), testing::kTools.size() + 1);
}

// The signature entry exists only in lower case; it is still found and written as "Acme0.cat", the
// name the INF asks for.
TEST_F(ExtractionTest, SignatureFoundIgnoringCaseAndWrittenUnderTheRequestedName) {
  PackageSpec p = SamplePackage();
  p.Remove("Drivers/Acme/Acme0.cat");
  p.Set("drivers/acme/acme0.cat", testing::Content("Acme0.cat"));
  UsePackage(p.Build());
  ASSERT_TRUE(ExtractPackage("Acme"));
  EXPECT_EQ(FilesBelow(work), SampleWorkFiles());  // the map's keys carry the exact case
}

// A file listed in all three architecture sections is opened for writing once per listing, and the
// last write leaves the expected content.
TEST_F(ExtractionTest, FileInEverySectionIsWrittenEachTime) {
  PackageSpec p = SamplePackage();
  p.Set("Drivers/Acme/Acme0.inf",
        MakeInf({"Shared.dat = 1,Acme0"}, {"Shared.dat = 1,Acme0"}, {"Shared.dat = 1,Acme0"}));
  p.Set("Drivers/Acme/Acme0/Shared.dat", "shared data");
  UsePackage(p.Build());
  ASSERT_TRUE(ExtractPackage("Acme"));
  // Creations compares paths ignoring case and counts only calls that opened the path for writing.
  EXPECT_EQ(recorder.Creations(work + "Drivers\\Acme\\Acme0\\Shared.dat"), 3u);
  EXPECT_EQ(FilesBelow(work)["Drivers\\Acme\\Acme0\\Shared.dat"], "shared data");
}

// Everything already in the manufacturer folder is removed, including nested folders and a folder
// the package recreates. Beside it, the tools are rewritten in place and unrelated files stay.
TEST_F(ExtractionTest, ManufacturerFolderIsEmptiedAndToolsAreOverwritten) {
  UsePackage(SamplePackage().Build());
  platform::Files& files = *platform::Current().files;
  ASSERT_EQ(files.CreateFolderTree(work + "Drivers\\Acme\\Old\\Deeper"), platform::kOk);
  ASSERT_EQ(platform::WriteWholeFile(files, work + "Drivers\\Acme\\Old\\Deeper\\stale.dat", "s", 1), 0u);
  ASSERT_EQ(platform::WriteWholeFile(files, work + "Drivers\\Acme\\stale.inf", "s", 1), 0u);
  // amd64 already exists and holds a file the package lacks. Old.dll must not survive, even though
  // the folder is filled again.
  ASSERT_EQ(files.CreateFolder(work + "Drivers\\Acme\\amd64"), platform::kOk);
  ASSERT_EQ(platform::WriteWholeFile(files, work + "Drivers\\Acme\\amd64\\Old.dll", "s", 1), 0u);
  // Outside the manufacturer folder nothing is removed; a longer tool file is cut.
  ASSERT_EQ(platform::WriteWholeFile(files, work + "Drivers\\keep.txt", "k", 1), 0u);
  // 10000 bytes, longer than Content("devcon32.exe"); the expected map holds the shorter content,
  // so the old tail must be cut off, not left behind.
  const std::string longer(10000, 'x');
  ASSERT_EQ(platform::WriteWholeFile(files, work + "Drivers\\devcon32.exe", longer.data(), longer.size()), 0u);

  ASSERT_TRUE(ExtractPackage("Acme"));
  auto expected = SampleWorkFiles();
  // keep.txt sits in Drivers, outside the manufacturer folder, and is expected to be untouched.
  expected["Drivers\\keep.txt"] = "k";
  EXPECT_EQ(FilesBelow(work), expected);
  // Checks that the emptied Old and Deeper folders are removed too, not just their files.
  EXPECT_FALSE(files.Exists(work + "Drivers\\Acme\\Old"));
}

// Each row either removes an entry or damages one, never both. `filesWritten` counts the regular
// files left below the working folder after the failure.
TEST_F(ExtractionTest, MissingOrDamagedEntriesEndTheExtraction) {
  const struct {
    const char* what;
    std::string remove;     // entry taken out of the sample
    std::string damaged;    // entry stored with a wrong CRC
    std::string message;    // the entry path in the message
    size_t filesWritten;    // below the working folder
  } cases[] = {
      {"a tool is missing", "Drivers/devconXP32.exe", "", "Drivers\\devconXP32.exe", 3},
      {"a tool is damaged", "", "Drivers/ZivoVODx64.exe", "Drivers\\ZivoVODx64.exe", 5},
      {"a library is missing", "Drivers/Acme/arm64/AcmeUI.dll", "", "Drivers\\Acme\\arm64\\AcmeUI.dll", 8 + 2 + 5 + 1},
      {"a data file is damaged", "", "Drivers/Acme/Acme1/ModelC.dat", "Drivers\\Acme\\Acme1\\ModelC.dat",
       SampleWorkFiles().size() - 1},
      {"a readme without subfolder is missing", "Drivers/Acme/Readme.txt", "", "Drivers\\Acme\\Readme.txt",
       8 + 2 + 5 + 3 + 3},
  };
  for (const auto& c : cases) {
    testing::TestMachine fresh;
    // A recording port in front of this machine's files port; this test counts files on the host
    // instead of reading the calls.
    testing::RecordingFiles recording(*platform::Current().files);
    platform::Current().files = &recording;
    PackageSpec p = SamplePackage();
    std::string zip;
    if (!c.remove.empty()) {
      p.Remove(c.remove);
      // Removal cases build from the edited spec; damage cases build the sample first and then
      // edit the archive bytes.
      zip = p.Build();
    } else {
      zip = p.Build();
      const std::string key = c.damaged;
      // Local headers come before the central directory in a zip, so the first match of the name
      // is the local header's copy.
      size_t at = zip.find(key);
      // PackageSpec::Build deflates even-indexed entries and stores odd ones. ZivoVODx64.exe is
      // entry 7 (stored) and ModelC.dat entry 26 (deflated), so both kinds of damage are covered.
      ASSERT_NE(at, std::string::npos) << c.what;
      // The local header's name sits 30 bytes after its start; its data follows the
      // name: flip the first data byte.
      zip[at + key.size()] = static_cast<char>(zip[at + key.size()] ^ 0x20);
    }
    catalogue::ResetThePackage();
    // The resource goes into the fresh machine, after the reset, so the damaged bytes are what the
    // extraction reads.
    fresh.resources().Add("ZIPRES", platform::kResourcePackage, std::vector<uint8_t>(zip.begin(), zip.end()));
    lines.clear();
    EXPECT_FALSE(ExtractPackage("Acme")) << c.what;
    EXPECT_EQ(lines, (std::vector<ReportLine>{{base::kColorFailure, ExtractFailed(c.message)}})) << c.what;
    std::filesystem::path root = fresh.machine().HostPath(work);
    size_t count = 0;
    // Counted on the host disk, so files left by any port are included.
    for (auto& e : std::filesystem::recursive_directory_iterator(root)) count += e.is_regular_file();
    EXPECT_EQ(count, c.filesWritten) << c.what;
  }
}

// A folder planted where devcon64.exe goes makes the file impossible to open. This must report the
// write message with the system error, not the extraction message.
TEST_F(ExtractionTest, ToolThatCannotBeWrittenFailsWithTheWriteMessage) {
  UsePackage(SamplePackage().Build());
  platform::Files& files = *platform::Current().files;
  // CreateFolderTree on the file's own path leaves a folder under the tool's name.
  ASSERT_EQ(files.CreateFolderTree(work + "Drivers\\devcon64.exe"), platform::kOk);
  EXPECT_FALSE(ExtractPackage("Acme"));
  const std::string path = work + "Drivers\\devcon64.exe";
  EXPECT_EQ(lines, (std::vector<ReportLine>{{base::kColorFailure, WriteFailed(path, platform::kErrorAccessDenied)}}));
  // The full text is fixed: path, a period, the failure word, the error code in decimal, and the
  // system description, then the format's own period.
  EXPECT_EQ(lines[0].text, "写入文件: C:\\Users\\Admin\\AppData\\Local\\Velmora\\Drivers\\devcon64.exe. 失败. "
                           "错误码: 5. 错误描述: Access is denied..");  // the system's text ends in its own period
  auto written = FilesBelow(work);
  // Only devcon32.exe, written before devcon64.exe, is left; the failing write stops everything
  // after it.
  EXPECT_EQ(written.size(), 1u);
  EXPECT_EQ(written.count("Drivers\\devcon32.exe"), 1u);
}

TEST_F(ExtractionTest, ToolInUseCannotBeOverwritten) {
  UsePackage(SamplePackage().Build());
  // The first run must succeed, so the only difference in the second run is the open handle.
  ASSERT_TRUE(ExtractPackage("Acme"));
  lines.clear();
  // A running installer service holds its program file.
  uint32_t error = 0;
  // `running` stays open until the test ends, so the second extraction meets the file while it is
  // still held.
  auto running = platform::Current().files->Open(work + "Drivers\\DrvInstallerSvc.exe",
                                                 platform::CreateDisposition::OpenExisting, error);
  ASSERT_TRUE(running);
  EXPECT_FALSE(ExtractPackage("Acme"));
  EXPECT_EQ(lines, (std::vector<ReportLine>{{base::kColorFailure, WriteFailed(work + "Drivers\\DrvInstallerSvc.exe",
                                                                        platform::kErrorSharingViolation)}}));
}

// Names close to device names or with unusual separators that must still be accepted. These are
// COM10, lpt0 as a folder, Console, nul_, a folder with mixed separators, an empty folder after
// the comma (the manufacturer folder itself), and quoted name and folder.
TEST_F(ExtractionTest, InfWithoutFileSectionsAndUnusualButSafeNames) {
  PackageSpec p = SamplePackage();
  p.Set("Drivers/Acme/Acme0.inf",
        MakeInf({"a.b.c.dat = 1,Acme0", "COM10.dat = 1,Acme0", "Console.dat = 1,lpt0", "nul_.dat = 1,Acme0",
                 "Deep.dat = 1,amd64/sub\\deeper", "Root.dat = 1,", "\"Quoted name.dat\" = 1,\"Acme0\""},
                {}, {}));
  for (const char* e : {"Drivers/Acme/Acme0/a.b.c.dat", "Drivers/Acme/Acme0/COM10.dat", "Drivers/Acme/lpt0/Console.dat",
                        "Drivers/Acme/Acme0/nul_.dat", "Drivers/Acme/amd64/sub/deeper/Deep.dat", "Drivers/Acme/Root.dat",
                        "Drivers/Acme/Acme0/Quoted name.dat"})
    p.Set(e, e);
  // An INF with no SourceDisksFiles sections is accepted and contributes only itself and its
  // signature; ModelC.dat is then never written.
  p.Set("Drivers/Acme/Acme1.inf", MakeInf({}, {}, {}, "Acme1.cat"));  // no file sections at all
  UsePackage(p.Build());
  // On failure, the last report line is streamed to show which name was refused.
  ASSERT_TRUE(ExtractPackage("Acme")) << (lines.empty() ? "" : lines.back().text);
  auto files = FilesBelow(work);
  EXPECT_EQ(files["Drivers\\Acme\\Acme0\\a.b.c.dat"], "Drivers/Acme/Acme0/a.b.c.dat");
  EXPECT_EQ(files["Drivers\\Acme\\Acme0\\COM10.dat"], "Drivers/Acme/Acme0/COM10.dat");
  EXPECT_EQ(files["Drivers\\Acme\\lpt0\\Console.dat"], "Drivers/Acme/lpt0/Console.dat");
  EXPECT_EQ(files["Drivers\\Acme\\amd64\\sub\\deeper\\Deep.dat"], "Drivers/Acme/amd64/sub/deeper/Deep.dat");
  EXPECT_EQ(files["Drivers\\Acme\\Root.dat"], "Drivers/Acme/Root.dat");
  EXPECT_EQ(files["Drivers\\Acme\\Acme0\\Quoted name.dat"], "Drivers/Acme/Acme0/Quoted name.dat");
  EXPECT_EQ(files.count("Drivers\\Acme\\Acme1\\ModelC.dat"), 0u);
}

TEST_F(ExtractionTest, InfThatCannotBeReadFails) {
  UsePackage(SamplePackage().Build());
  // The folder does not exist, so the INF cannot be read; the call returns false without a report
  // line and without writing anything.
  EXPECT_FALSE(ExtractInfFiles(work + "Nowhere", "Acme", "Acme0.inf"));
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(FilesBelow(work).empty());
}

TEST_F(ExtractionTest, PackageMissingOrNotAZip) {
  // "" means no resource is added at all; "garbage" is a resource that is not a zip. Both fail at
  // the first tool.
  for (const char* zip : {"", "garbage"}) {
    testing::TestMachine fresh;
    catalogue::ResetThePackage();
    // `*zip` is false only for the empty string, so only the garbage case adds a resource.
    if (*zip) fresh.AddResourceText("ZIPRES", platform::kResourcePackage, zip);
    lines.clear();
    EXPECT_FALSE(ExtractPackage("Acme"));
    EXPECT_EQ(lines, (std::vector<ReportLine>{{base::kColorFailure, ExtractFailed("Drivers\\devcon32.exe")}}));
  }
}

TEST_F(ExtractionTest, NoMessageViewNoProblem) {
  // An empty sink: failures must still return false, and extraction must keep working without
  // anywhere to report.
  base::SetMessageSink({});
  PackageSpec p = SamplePackage();
  p.Remove("Drivers/devcon32.exe");
  UsePackage(p.Build());
  EXPECT_FALSE(ExtractPackage("Acme"));
  // The first argument is the folder below Drivers in the package; "" means Drivers itself.
  EXPECT_TRUE(ExtractEntry("", "devcon64.exe", work + "Drivers"));
}

TEST_F(ExtractionTest, ExtractEntryCreatesOneLevelAndNamesTheEntry) {
  UsePackage(SamplePackage().Build());
  // One level is created; the file takes the name asked for.
  EXPECT_TRUE(ExtractEntry("Acme\\", "ACME0.INF", work + "One"));
  EXPECT_EQ(FilesBelow(work)["One\\ACME0.INF"], testing::SampleInf0());
  // The same target folder given with a trailing backslash, now existing, is also accepted.
  EXPECT_TRUE(ExtractEntry("Acme\\amd64\\", "AcmeUI.dll", work + "One\\"));
  // Two missing levels: the file cannot be created.
  EXPECT_FALSE(ExtractEntry("Acme\\", "Acme0.inf", work + "Two\\Levels"));
  EXPECT_EQ(lines, (std::vector<ReportLine>{
                       {base::kColorFailure, WriteFailed(work + "Two\\Levels\\Acme0.inf", platform::kErrorPathNotFound)}}));
}

// Names from the package or an INF that would leave the working folder or name a
// device: each ends the extraction with the extraction message, and nothing is written
// outside the working folder.
TEST_F(ExtractionTest, UnsafeNamesFromTheInf) {
  // `message` joins "Drivers\\Acme\\", the folder after the comma and the name with backslashes,
  // without normalising. For example, ",\\Windows" gives a doubled backslash, and "sub/evil.dll"
  // keeps its forward slash because the name is not split.
  const struct {
    std::string line;   // in SourceDisksFiles.amd64, after a sound line
    std::string entry;  // the package entry the line would read (present in the package)
    std::string message;
  } cases[] = {
      {"..\\..\\evil.dll = 1", "Drivers/Acme/../../evil.dll", "Drivers\\Acme\\..\\..\\evil.dll"},
      {"evil.dll = 1,..", "Drivers/Acme/../evil.dll", "Drivers\\Acme\\..\\evil.dll"},
      {"evil.dll = 1,..\\..\\..\\..", "Drivers/Acme/../../../../evil.dll", "Drivers\\Acme\\..\\..\\..\\..\\evil.dll"},
      {"evil.dll = 1,amd64\\..\\..\\..", "Drivers/Acme/amd64/../../../evil.dll",
       "Drivers\\Acme\\amd64\\..\\..\\..\\evil.dll"},
      {"evil.dll = 1,C:\\Windows", "Drivers/Acme/C:/Windows/evil.dll", "Drivers\\Acme\\C:\\Windows\\evil.dll"},
      {"evil.dll = 1,C:", "Drivers/Acme/C:/evil.dll", "Drivers\\Acme\\C:\\evil.dll"},
      {"evil.dll = 1,\\Windows", "Drivers/Acme//Windows/evil.dll", "Drivers\\Acme\\\\Windows\\evil.dll"},
      {"evil.dll = 1,\\\\server\\share", "Drivers/Acme///server/share/evil.dll",
       "Drivers\\Acme\\\\\\server\\share\\evil.dll"},
      {"evil.dll = 1,/tmp", "Drivers/Acme//tmp/evil.dll", "Drivers\\Acme\\/tmp\\evil.dll"},
      {"sub\\evil.dll = 1,amd64", "Drivers/Acme/amd64/sub/evil.dll", "Drivers\\Acme\\amd64\\sub\\evil.dll"},
      {"sub/evil.dll = 1", "Drivers/Acme/sub/evil.dll", "Drivers\\Acme\\sub/evil.dll"},
      {"C:evil.dll = 1", "Drivers/Acme/C:evil.dll", "Drivers\\Acme\\C:evil.dll"},
      {"evil.dll:stream = 1", "Drivers/Acme/evil.dll:stream", "Drivers\\Acme\\evil.dll:stream"},
      {"CON = 1,amd64", "Drivers/Acme/amd64/CON", "Drivers\\Acme\\amd64\\CON"},
      {"nul.dat = 1", "Drivers/Acme/nul.dat", "Drivers\\Acme\\nul.dat"},
      {"com1.txt = 1,amd64", "Drivers/Acme/amd64/com1.txt", "Drivers\\Acme\\amd64\\com1.txt"},
      {"LPT9 = 1", "Drivers/Acme/LPT9", "Drivers\\Acme\\LPT9"},
      {"Aux.tar.gz = 1", "Drivers/Acme/Aux.tar.gz", "Drivers\\Acme\\Aux.tar.gz"},
      {"evil.dll = 1,aux", "Drivers/Acme/aux/evil.dll", "Drivers\\Acme\\aux\\evil.dll"},
      {"evil.dll = 1,amd64\\prn.x", "Drivers/Acme/amd64/prn.x/evil.dll", "Drivers\\Acme\\amd64\\prn.x\\evil.dll"},
  };
  for (const auto& c : cases) {
    testing::TestMachine fresh;
    testing::RecordingFiles recording(*platform::Current().files);
    platform::Current().files = &recording;
    PackageSpec p = SamplePackage();
    // The accepted line comes first, so the test can check that the extraction stops only at the
    // refused one.
    p.Set("Drivers/Acme/Acme0.inf", MakeInf({"AcmeUNI.dll = 1,amd64", c.line}, {}, {}));
    // The entry exists, so the failure must come from the name check and not from a missing entry.
    p.Set(c.entry, "evil");
    catalogue::ResetThePackage();
    const std::string zip = p.Build();
    fresh.resources().Add("ZIPRES", platform::kResourcePackage, std::vector<uint8_t>(zip.begin(), zip.end()));
    lines.clear();
    std::error_code ec;
    std::set<std::string> before;
    for (auto& e : std::filesystem::recursive_directory_iterator(fresh.machine().FilesRoot(), ec))
      if (!e.is_directory()) before.insert(e.path().string());

    EXPECT_FALSE(ExtractPackage("Acme")) << c.line;
    EXPECT_EQ(lines, (std::vector<ReportLine>{{base::kColorFailure, ExtractFailed(c.message)}})) << c.line;
    // The sound line before it was extracted.
    EXPECT_EQ(fresh.ReadFile(work + "Drivers\\Acme\\amd64\\AcmeUNI.dll"), testing::Content("amd64/AcmeUNI.dll"));
    // Every change asked of the drives was inside the working folder...
    for (const std::string& call : recording.calls) {
      // Each recorded call is a verb, a space, then the Windows path, so everything after the
      // first space is the path.
      std::string path = call.substr(call.find(' ') + 1);
      // Compared ignoring case, as Windows paths are; a path that starts inside but climbs out
      // with ".." is caught by the next check.
      EXPECT_TRUE(text::StartsWithNoCase(path, work)) << c.line << ": " << call;
      EXPECT_EQ(path.find(".."), std::string::npos) << c.line << ": " << call;
    }
    // ...and every new file of the machine is there, none of them the evil one.
    const std::string workHost = fresh.machine().HostPath(work);
    for (auto& e : std::filesystem::recursive_directory_iterator(fresh.machine().FilesRoot(), ec)) {
      if (e.is_directory() || before.count(e.path().string())) continue;
      // rfind(..., 0) == 0 means the host path starts with the working folder's host path.
      EXPECT_EQ(e.path().string().rfind(workHost, 0), 0u) << c.line << ": " << e.path();
      EXPECT_NE(e.path().filename(), "evil.dll") << c.line;
    }
  }
}

// Manufacturer names that would leave Drivers, name a drive, a device or a stream, or be empty;
// each must fail before anything is removed.
TEST_F(ExtractionTest, UnsafeManufacturerNames) {
  UsePackage(SamplePackage().Build());
  platform::Files& files = *platform::Current().files;
  // Drivers exists up front so that keep.txt can be planted in it before the first run.
  ASSERT_EQ(files.CreateFolder(work + "Drivers"), platform::kOk);
  for (const char* name : {"", "..", "Acme\\..", "..\\..\\Windows", "C:", "C:\\Temp", "\\Acme", "Acme/x", "CON",
                                 "lpt1.acme", "Ac:me"}) {
    // Both keep files are rewritten each round, so a deletion in any round would show.
    ASSERT_EQ(platform::WriteWholeFile(files, work + "Drivers\\keep.txt", "k", 1), 0u);
    ASSERT_EQ(platform::WriteWholeFile(files, work + "keep.txt", "k", 1), 0u);
    lines.clear();
    recorder.calls.clear();
    EXPECT_FALSE(ExtractPackage(name)) << name;
    // The message is "Drivers\\" + name + "\\"; for "" that is "Drivers\\\\", and for "CON" it is
    // "Drivers\\CON\\".
    EXPECT_EQ(lines, (std::vector<ReportLine>{{base::kColorFailure, ExtractFailed("Drivers\\" + std::string(name) + "\\")}}))
        << name;
    // Nothing was removed, and nothing but the tools was written.
    EXPECT_EQ(FilesBelow(work).size(), testing::kTools.size() + 2) << name;
    // Not a single folder removal or file deletion is asked for, not even inside the working
    // folder.
    for (const std::string& call : recorder.calls)
      EXPECT_TRUE(call.rfind("rmdir", 0) != 0 && call.rfind("delete", 0) != 0) << name << ": " << call;
  }
}

// Rejected: any "..", path separators, colons, control and wildcard characters, and device names
// with any extension or trailing spaces. Accepted: COM10, LPT0, CONIN, a trailing single dot and
// non-ASCII letters; CONIN$ and CONOUT$ are rejected.
TEST(SafeNames, Table) {
  const struct {
    const char* name;
    bool safe;
  } names[] = {
      {"AcmeUNI.dll", true},   {"a.b.c.dat", true},     {"COM10.dat", true},  {"LPT0", true},
      {"Console.dat", true},   {"nul_.dat", true},      {"CONIN", true},      {"Model 80 mm.dat", true},
      {"Ölfilter.dat", true},  {"name.", true},         {"...", false},       {"..", false},
      {".", false},            {"", false},             {"a..b", false},      {"..hidden", false},
      {"a\\b", false},         {"a/b", false},          {"\\a", false},       {"C:", false},
      {"C:a", false},          {"a:b", false},          {"CON", false},       {"con", false},
      {"CON.txt", false},      {"Con .txt", false},     {"PRN", false},       {"AUX.tar.gz", false},
      {"NUL", false},          {"COM1", false},         {"com9.x", false},    {"LPT1", false},
      {"lpt9", false},         {"CONIN$", false},       {"CONOUT$.x", false}, {"COM\xC2\xB9", false},
      {"LPT\xC2\xB3.dat", false}, {"a\tb", false},      {"a*b", false},       {"a?b", false},
      {"a|b", false},          {"a<b", false},          {"a\"b", false},
  };
  for (const auto& n : names) EXPECT_EQ(IsSafeName(n.name), n.safe) << n.name;

  // A relative folder is accepted only if it is non-empty, does not start with a separator, has no
  // empty part between separators, and every part passes the name rules; one trailing separator is
  // allowed.
  const struct {
    const char* path;
    bool safe;
  } folders[] = {
      {"amd64", true},      {"amd64\\sub", true},  {"amd64/sub", true}, {"amd64\\", true},
      {"", false},          {"\\amd64", false},    {"/amd64", false},   {"amd64\\\\sub", false},
      {"amd64\\..", false}, {"C:\\x", false},      {"a\\CON", false},   {"amd64\\\\", false},
  };
  for (const auto& f : folders) EXPECT_EQ(IsSafeRelativeFolder(f.path), f.safe) << f.path;
}

}  // namespace
}  // namespace velmora::engine
