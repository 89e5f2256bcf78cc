// CInfFile on the simulated machine: opening through the files port, the getters the
// driver installation reads, the search for the INF that lists a model and the recursive
// file search.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/system_facts.h"
#include "support/test_machine.h"
#include "engine/folders.h"
#include "engine/inf_file.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace velmora::engine {
namespace {

using velmora::testing::TestMachine;

// This is the smallest [Version] header. Every INF made in memory here starts with it, because the
// parser refuses text without a signature.
const std::string kVersion = "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\n";

// The fixture is read from the host disk, not the simulated machine. If the open fails, the
// failure is recorded and an empty string is still returned.
std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(VELMORA_TEST_DATA) + "/inf/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

platform::Files& Files() { return *platform::Current().files; }

// Writes a file of the simulated machine, creating its folder.
void WriteFile(const std::string& path, const std::string& content) {
  // The folder is everything before the last backslash. Because the result of CreateFolderTree is
  // ignored, Exists checks it. A failed ASSERT here leaves only WriteFile, and the calling test
  // goes on.
  const std::string folder = path.substr(0, path.find_last_of('\\'));
  Files().CreateFolderTree(folder);
  ASSERT_TRUE(Files().Exists(folder)) << folder;
  ASSERT_EQ(platform::WriteWholeFile(Files(), path, content.data(), content.size()), platform::kOk) << path;
}

bool Parse(CInfFile& inf, const std::string& text) {
  // The span views the string's own bytes, so the text must outlive the call.
  return inf.Parse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

TEST(InfFile, OpenReadsThroughTheFilesPort) {
  TestMachine tm;
  WriteFile("C:\\Drivers\\printer.inf", ReadFixture("printer.inf"));
  WriteFile("C:\\Drivers\\utf16.inf", ReadFixture("utf16_bom.inf"));
  CInfFile inf;
  ASSERT_TRUE(inf.Open("C:\\Drivers\\printer.inf"));
  EXPECT_NE(inf.FindSection("Acme.NTamd64"), nullptr);
  // The second open spells the folder and file in a different case, so path lookup ignores case.
  // The sections of the first file are replaced, not added to.
  ASSERT_TRUE(inf.Open("c:\\drivers\\UTF16.INF"));
  EXPECT_EQ(inf.FindSection("Acme.NTamd64"), nullptr);  // what the first file held is gone
  EXPECT_NE(inf.FindSection("Mfg.NTamd64"), nullptr);

  const struct {
    const char* path;
    uint32_t error;
  } failures[] = {
      {"C:\\Drivers\\missing.inf", platform::kErrorFileNotFound},
      {"C:\\Missing\\printer.inf", platform::kErrorPathNotFound},
      {"C:\\Drivers", platform::kErrorAccessDenied},
  };
  // A good file is opened before each failing path. That way the empty Sections check proves that
  // a failed Open drops what an earlier Open loaded. A folder path gives access denied, not
  // file-not-found.
  for (const auto& f : failures) {
    ASSERT_TRUE(inf.Open("C:\\Drivers\\printer.inf"));
    EXPECT_FALSE(inf.Open(f.path)) << f.path;
    EXPECT_EQ(inf.Error(), f.error) << f.path;
    EXPECT_TRUE(inf.Sections().empty()) << f.path;
  }
}

TEST(InfFile, GettersOfAPrinterInf) {
  CInfFile inf;
  ASSERT_TRUE(Parse(inf, ReadFixture("printer.inf")));
  EXPECT_EQ(inf.GetManufacturer(), "Acme");
  EXPECT_EQ(inf.GetProvider(), "Acme Labels");
  EXPECT_EQ(inf.GetDriverVersion(), "1.2.3.40");
  platform::LocalTime date = inf.GetDriverDate();
  EXPECT_EQ(date.year, 2024);
  EXPECT_EQ(date.month, 6);
  EXPECT_EQ(date.day, 15);
  // The date carries only day, month and year. Every time-of-day part must be zero.
  EXPECT_EQ(date.hour + date.minute + date.second + date.millisecond, 0);
  EXPECT_EQ(inf.GetString("disk"), "Acme driver disk");
  EXPECT_EQ(inf.GetString("Missing"), "");

  // The section and the key are both matched ignoring case, while the returned line keeps the
  // file's own spelling of the key.
  const InfLine* line = inf.FindLine("sourcedisksfiles.AMD64", "acme lp-80.DAT");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->key, "Acme LP-80.dat");
  EXPECT_EQ(line->values, (std::vector<std::string>{"1", "Acme0"}));
  EXPECT_EQ(inf.FindLine("SourceDisksFiles.amd64", "Acme0.cat")->values, (std::vector<std::string>{"1"}));
  EXPECT_EQ(inf.FindLine("SourceDisksFiles.x86", "Acme LP-80.dat")->values, (std::vector<std::string>{"1", "Acme0"}));
  EXPECT_EQ(inf.FindLine("SourceDisksFiles.arm64", "AcmeUNI.dll"), nullptr);
  EXPECT_EQ(inf.FindLine("SourceDisksFiles.amd64", "Missing.dll"), nullptr);
  // The first line of several with the same key.
  ASSERT_TRUE(Parse(inf, kVersion + "[A]\r\nk=1\r\nK=2\r\n"));
  // k and K are the same key ignoring case. FindLine returns the line that comes first in the
  // file. The object is reused, so this Parse also replaces the fixture's sections.
  EXPECT_EQ(inf.FindLine("a", "k")->values.front(), "1");
}

TEST(InfFile, Provider) {
  const struct {
    std::string version;
    std::string strings;
    std::string provider;
  } cases[] = {
      {"Provider=Acme", "", "Acme"},
      {"Provider=%Mfg%", "Mfg=\"Acme Labels\"", "Acme Labels"},
      {"Provider=%Mfg%", "", ""},  // a token that [Strings] lacks
      {"Provider=%Mfg%", "Other=x", ""},
      {"Provider=\"%\"", "", "%"},
      {"Provider=%%Mfg%%", "Mfg=Acme", "Acme"},  // "%%" reads as "%", and the rule applies to "%Mfg%"
      {"Provider=%Mfg% Labels", "Mfg=Acme", "Acme Labels"},
      {"Provider=", "", ""},
      {"", "", ""},
      {"PROVIDER = First , Second", "", "First"},
  };
  // The last case shows that the Provider key matches ignoring case, the spaces around fields are
  // trimmed, and only the first field is the provider.
  for (const auto& c : cases) {
    CInfFile inf;
    // Each case gets a fresh CInfFile and always a [Strings] section, which stays empty when
    // c.strings is empty.
    ASSERT_TRUE(Parse(inf, kVersion + c.version + "\r\n[Strings]\r\n" + c.strings + "\r\n")) << c.version;
    EXPECT_EQ(inf.GetProvider(), c.provider) << c.version << " / " << c.strings;
  }
}

TEST(InfFile, DriverVer) {
  const struct {
    std::string line;
    int month, day, year;
    std::string version;
  } cases[] = {
      {"DriverVer=06/15/2024,1.2.3.40", 6, 15, 2024, "1.2.3.40"},
      {"DriverVer = 6/1/2023 , 10.0.19041.1", 6, 1, 2023, "10.0.19041.1"},
      {"DriverVer=12/31/1999", 12, 31, 1999, ""},
      {"driverver=\"01/02/2003\",\"4.5.6.7\"", 1, 2, 2003, "4.5.6.7"},
      {"DriverVer=%Date%,%Version%", 3, 4, 2005, "9.8.7.6"},
      {"DriverVer=2024-06-15,1.0", 2024, 0, 0, "1.0"},
      {"DriverVer=06/15", 6, 15, 0, ""},
      {"DriverVer=,1.0", 0, 0, 0, "1.0"},
      {"", 0, 0, 0, ""},
  };
  // Cases to note: a date without slashes puts 2024 in month and leaves day and year 0, so the
  // parts are not checked against calendar ranges. "06/15" leaves the year 0. A missing version or
  // date gives an empty string or zeros.
  for (const auto& c : cases) {
    CInfFile inf;
    ASSERT_TRUE(Parse(inf, kVersion + c.line + "\r\n[Strings]\r\nDate=03/04/2005\r\nVersion=9.8.7.6\r\n")) << c.line;
    const platform::LocalTime date = inf.GetDriverDate();
    EXPECT_EQ(date.month, c.month) << c.line;
    EXPECT_EQ(date.day, c.day) << c.line;
    EXPECT_EQ(date.year, c.year) << c.line;
    EXPECT_EQ(date.hour + date.minute + date.second + date.millisecond, 0) << c.line;
    EXPECT_EQ(inf.GetDriverVersion(), c.version) << c.line;
  }
}

TEST(InfFile, Manufacturer) {
  const struct {
    std::string body;
    std::string manufacturer;
  } cases[] = {
      {"[Manufacturer]\r\nAcme=Acme,NTamd64\r\nOther=Other\r\n", "Acme"},
      {"[Manufacturer]\r\n%Mfg%=Acme,NTamd64\r\n[Strings]\r\nMfg=\"Acme Labels\"\r\n", "Acme Labels"},
      {"[manufacturer]\r\n\"Acme\"\r\n", "Acme"},
      {"[Manufacturer]\r\n", ""},
      {"[Other]\r\nAcme=Acme\r\n", ""},
  };
  // The manufacturer is the first key of [Manufacturer], substituted through [Strings]. A line
  // holding only a quoted name counts too. A missing or empty section gives "".
  for (const auto& c : cases) {
    CInfFile inf;
    ASSERT_TRUE(Parse(inf, kVersion + c.body)) << c.body;
    EXPECT_EQ(inf.GetManufacturer(), c.manufacturer) << c.body;
  }
}

// The package's INF folder of a simulated machine and the application object whose
// profile names the manufacturer.
class FindInfTest : public ::testing::Test {
 protected:
  void WriteInfs(const std::map<int, std::string>& infs, const std::string& manufacturer = "Acme") {
    const std::string folder = base::GetWorkFolder() + "Drivers\\" + manufacturer + "\\";
    // The manufacturer's Drivers folder under the work folder is emptied first. Each case then
    // sees only its own INFs, named <manufacturer><n>.inf.
    engine::DeleteFolderContents(folder);
    for (const auto& [number, content] : infs) {
      WriteFile(folder + manufacturer + std::to_string(number) + ".inf", content);
    }
  }

  TestMachine tm;
};

// An INF whose models section (of the given decoration) lists the models.
std::string Listing(const std::vector<std::string>& models, const std::string& decoration = "NTamd64") {
  // [Manufacturer] always names the NTamd64 and NTx86 decorations, but only the models section of
  // the given decoration is written. A decoration other than NTamd64 leaves the NTamd64 section
  // missing.
  std::string inf = kVersion + "[Manufacturer]\r\nAcme=Acme,NTamd64,NTx86\r\n[Acme." + decoration + "]\r\n";
  for (const std::string& model : models) inf += "\"" + model + "\"=Install," + "USBPRINT\\" + model + "\r\n";
  return inf;
}

TEST_F(FindInfTest, NumberedInfsInOrder) {
  const struct {
    const char* what;
    std::map<int, std::string> infs;
    std::string model;
    std::string expected;
  } cases[] = {
      {"the first INF lists it", {{0, Listing({"LP-58", "LP-80"})}}, "LP-80", "Acme0.inf"},
      {"a later INF lists it", {{0, Listing({"LP-58"})}, {1, Listing({"LP-80"})}}, "LP-80", "Acme1.inf"},
      {"the first listing wins", {{0, Listing({"LP-80"})}, {1, Listing({"LP-80"})}}, "LP-80", "Acme0.inf"},
      {"a gap ends the search", {{0, Listing({"LP-58"})}, {2, Listing({"LP-80"})}}, "LP-80", ""},
      {"no INF at all", {}, "LP-80", ""},
      {"the model name is compared exactly", {{0, Listing({"lp-80"})}}, "LP-80", ""},
      {"a model of another decoration only",
       {{0, Listing({"LP-58"}) + "[Acme.NTx86]\r\n\"LP-80\"=Install,USBPRINT\\LP-80\r\n"}}, "LP-80", ""},
      {"an INF without the NTamd64 models section ends the search",
       {{0, Listing({"LP-58"}, "NTx86")}, {1, Listing({"LP-80"})}}, "LP-80", ""},
      {"an empty models section ends the search", {{0, Listing({})}, {1, Listing({"LP-80"})}}, "LP-80", ""},
      {"an INF without [Manufacturer] ends the search",
       {{0, kVersion + "[Acme.NTamd64]\r\n\"LP-80\"=x\r\n"}, {1, Listing({"LP-80"})}}, "LP-80", ""},
      {"an INF the setup library refuses ends the search",
       {{0, Listing({"LP-58"})}, {1, "[Acme.NTamd64]\r\nLP-80=x\r\n"}, {2, Listing({"LP-80"})}}, "LP-80", ""},
      {"the key is the model, not a value", {{0, Listing({"LP-58"}) + "Other=LP-80\r\n"}}, "LP-80", ""},
      {"the manufacturer key and the model key are substituted",
       {{0, kVersion + "[Manufacturer]\r\n%Mfg%=Acme,NTamd64\r\n[Acme Labels.NTamd64]\r\n%LP80%=Install,x\r\n"
                       "[Strings]\r\nMfg=\"Acme Labels\"\r\nLP80=\"Acme LP-80\"\r\n"}},
       "Acme LP-80", "Acme0.inf"},
      {"the package's own form", {{0, Listing({"X"})}, {1, ReadFixture("printer.inf")}}, "Acme LP-58", "Acme1.inf"},
  };
  // The answer is the bare file name of the first numbered INF whose NTamd64 models section has
  // the model as a key, with case kept exactly. "" means not found. The cases show that the search
  // stops for good at a gap in the numbers, at a missing or empty models section, at a missing
  // [Manufacturer], and at an INF that Parse refuses.
  for (const auto& c : cases) {
    WriteInfs(c.infs);
    EXPECT_EQ(FindInfForModel("Acme", c.model), c.expected) << c.what;
  }
}

TEST_F(FindInfTest, FolderAndNamesFollowTheManufacturer) {
  WriteInfs({{0, Listing({"Z-1"})}}, "Zeta");
  // Both the folder and the file names follow the manufacturer. Zeta0.inf is therefore found only
  // when asking for "Zeta", and asking for Acme gives "".
  EXPECT_EQ(FindInfForModel("Zeta", "Z-1"), "Zeta0.inf");
  EXPECT_EQ(FindInfForModel("Acme", "Z-1"), "");
}

// The answer is a full path with a single backslash, even when the folder ends in one. Names
// compare case-sensitively. A folder with the wanted name is searched, never returned. A missing
// folder or an empty name gives "".
TEST(FindFileRecursive, FirstMatchInListingOrder) {
  const struct {
    const char* what;
    std::vector<std::string> files;  // below C:\Pkg
    std::string folder;
    std::string name;
    std::string expected;
  } cases[] = {
      {"a file in the folder", {"x.dat"}, "C:\\Pkg", "x.dat", "C:\\Pkg\\x.dat"},
      {"a trailing backslash", {"x.dat"}, "C:\\Pkg\\", "x.dat", "C:\\Pkg\\x.dat"},
      {"a sub-folder met first is searched first", {"a\\x.dat", "x.dat"}, "C:\\Pkg", "x.dat", "C:\\Pkg\\a\\x.dat"},
      {"a file met first wins", {"x.dat", "z\\x.dat"}, "C:\\Pkg", "x.dat", "C:\\Pkg\\x.dat"},
      {"deep before shallow", {"b\\c\\d\\x.dat", "c\\x.dat"}, "C:\\Pkg", "x.dat", "C:\\Pkg\\b\\c\\d\\x.dat"},
      {"names compare exactly", {"X.DAT", "sub\\x.dAt"}, "C:\\Pkg", "x.dat", ""},
      {"names compare exactly (found)", {"X.DAT"}, "C:\\Pkg", "X.DAT", "C:\\Pkg\\X.DAT"},
      {"a folder of that name is searched, not answered", {"x.dat\\other"}, "C:\\Pkg", "x.dat", ""},
      {"a folder of that name holding it", {"x.dat\\x.dat"}, "C:\\Pkg", "x.dat", "C:\\Pkg\\x.dat\\x.dat"},
      {"nothing there", {"a\\b.dat"}, "C:\\Pkg", "x.dat", ""},
      {"a missing folder", {"x.dat"}, "C:\\Missing", "x.dat", ""},
      {"an empty name", {"x.dat"}, "C:\\Pkg", "", ""},
  };
  for (const auto& c : cases) {
    // Each case gets a new TestMachine so that files written by earlier cases are not there. The
    // cases expecting "" depend on this, since earlier cases wrote x.dat.
    TestMachine tm;
    for (const std::string& file : c.files) WriteFile("C:\\Pkg\\" + file, "data");
    EXPECT_EQ(FindFileRecursive(c.folder, c.name), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace velmora::engine
