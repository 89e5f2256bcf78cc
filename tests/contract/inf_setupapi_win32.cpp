// The INF reader against the system's setup library (the Windows build only): every INF
// under tests/data/inf and a set of generated ones are read with SetupOpenInfFile
// (INF_STYLE_WIN4, class "Printer"), enumerated by section index, line index and field
// index as the program reads them, and compared with what CInfFile holds. The few
// known differences are listed below with their reasons (docs/inf-reader.md). The setup
// library is reached through the adapter in platform/win32/win32_setup_inf.h, files and
// folders through the files port.
#include <process.h>  // _getpid

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text.h"
#include "engine/inf_file.h"
#include "platform/errors.h"
#include "platform/win32/files/win32_files.h"
#include "platform/win32/devices/win32_setup_inf.h"

namespace velmora::contract {
namespace {

// The test data folder as a Windows path; under Wine a Linux absolute path is reached
// through drive Z:.
std::string InfFolder() {
  std::string folder = VELMORA_TEST_DATA;
  if (!folder.empty() && folder.front() == '/') folder = "Z:" + folder;
  std::replace(folder.begin(), folder.end(), '/', '\\');
  return folder + "\\inf\\";
}

std::vector<std::string> Fixtures() {
  std::vector<std::string> names;
  platform::win32::Win32Files files;
  std::vector<platform::FolderEntry> entries;
  if (files.ListFolder(InfFolder(), entries) != platform::kOk) return names;
  for (const platform::FolderEntry& entry : entries) {
    if (!entry.isFolder && text::EndsWithNoCase(entry.name, ".inf")) names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct Reading {
  bool opened = false;
  uint32_t error = 0;
  uint32_t line = 0;
  std::string dump;  // "[name]" per section, then "<key> = <value>,<value>" per line
};

void DumpLine(std::string& out, const std::string& key, const std::vector<std::string>& values) {
  out += "<" + key + "> =";
  for (size_t i = 0; i < values.size(); ++i) out += (i ? ",<" : " <") + values[i] + ">";
  out += "\n";
}

Reading ReadWithSetupApi(const std::string& path) {
  const platform::win32::SetupInfReading system = platform::win32::ReadInfWithSetupLibrary(path);
  Reading r;
  r.opened = system.opened;
  r.error = system.error;
  r.line = system.errorLine;
  for (const platform::win32::SetupInfSection& section : system.sections) {
    r.dump += "[" + section.name + "]\n";
    // A line with several values and no '=' has the key "".
    for (const platform::win32::SetupInfLine& line : section.lines) DumpLine(r.dump, line.key, line.values);
  }
  return r;
}

Reading ReadWithReader(const std::string& path) {
  Reading r;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  engine::CInfFile inf;
  r.opened = inf.Parse(bytes);
  r.error = inf.Error();
  r.line = inf.ErrorLine();
  for (const engine::InfSection& section : inf.Sections()) {
    r.dump += "[" + section.name + "]\n";
    for (const engine::InfLine& line : section.lines) DumpLine(r.dump, line.key, line.values);
  }
  return r;
}

// UTF-8 text as the ANSI code page reads its bytes.
std::string AsAnsi(const std::string& utf8) { return platform::win32::AnsiCodePageToUtf8(utf8); }

enum class Difference {
  WineLimitation,  // Wine differs from Windows; the expectation is Windows'
  AnsiCodePage,    // the reader takes valid UTF-8 without a byte-order mark as UTF-8
  RefusedAnotherWay,  // both refuse the file, with other error numbers
};

struct Known {
  const char* file;
  Difference kind;
  const char* why;
};

const Known kKnown[] = {
    {"bad_class_image.inf", Difference::WineLimitation,
     "Wine's SetupOpenInfFile ignores the class argument; Windows refuses an INF of another class than "
     "\"Printer\" with ERROR_CLASS_MISMATCH"},
    {"bad_class_missing.inf", Difference::WineLimitation,
     "Wine's SetupOpenInfFile ignores the class argument; Windows refuses an INF without Class or ClassGUID "
     "when a class is asked for"},
    {"unicode_sections.inf", Difference::WineLimitation,
     "Wine compares section names ignoring the case of ASCII letters only; Windows folds every letter, so "
     "[\u00c4pfel] and [\u00e4PFEL] are one section"},
    {"utf8_nobom.inf", Difference::AnsiCodePage,
     "the setup library reads a file without byte-order mark in the ANSI code page"},
    {"bad_utf16_big_endian.inf", Difference::RefusedAnotherWay,
     "the setup library reads the NUL bytes as characters and stops at line 1 (ERROR_EXPECTED_SECTION_NAME); "
     "the reader refuses text with NUL characters (ERROR_GENERAL_SYNTAX)"},
};

const Known* FindKnown(const std::string& file) {
  for (const Known& k : kKnown) {
    if (file == k.file) return &k;
  }
  return nullptr;
}

void ExpectSame(const Reading& system, const Reading& reader, const std::string& what) {
  EXPECT_EQ(reader.opened, system.opened) << what;
  if (!system.opened) {
    EXPECT_EQ(reader.error, system.error) << what << std::hex << " reader 0x" << reader.error << ", system 0x"
                                          << system.error;
    EXPECT_EQ(reader.line, system.line) << what;
  }
  EXPECT_EQ(reader.dump, system.dump) << what;
}

class InfSetupApi : public ::testing::TestWithParam<std::string> {};

TEST_P(InfSetupApi, ReadsLikeTheSetupLibrary) {
  const std::string file = GetParam();
  const std::string path = InfFolder() + file;
  const Reading system = ReadWithSetupApi(path);
  const Reading reader = ReadWithReader(path);
  const Known* known = FindKnown(file);
  if (known == nullptr) return ExpectSame(system, reader, file);
  switch (known->kind) {
    case Difference::WineLimitation:
      if (!platform::win32::RunsUnderWine()) return ExpectSame(system, reader, file);
      // Keeps the list honest: an entry whose difference is gone fails here.
      EXPECT_TRUE(system.opened != reader.opened || system.dump != reader.dump) << file << ": Wine now agrees";
      GTEST_SKIP() << "Wine limitation: " << known->why;
    case Difference::AnsiCodePage:
      ASSERT_TRUE(system.opened && reader.opened) << file;
      EXPECT_EQ(AsAnsi(reader.dump), system.dump) << file << ": " << known->why;
      EXPECT_NE(reader.dump, system.dump) << file << ": the file should hold text beyond ASCII";
      return;
    case Difference::RefusedAnotherWay:
      EXPECT_FALSE(system.opened) << file;
      EXPECT_FALSE(reader.opened) << file << ": " << known->why;
      return;
  }
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, InfSetupApi, ::testing::ValuesIn(Fixtures()), TestName);

TEST(InfSetupApiFixtures, AreThere) { EXPECT_GE(Fixtures().size(), 30u) << InfFolder(); }

// Generated INFs: random sequences of the characters and pieces the rules are about,
// after a valid header, in UTF-8 with a byte-order mark or in UTF-16LE.
TEST(InfSetupApiGenerated, ReadLikeTheSetupLibrary) {
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(error);  // GetTempPath
  ASSERT_FALSE(error) << error.message();
  const std::u8string tempText = temp.u8string();
  const std::string folder = text::WithTrailingBackslash(std::string(tempText.begin(), tempText.end())) +
                             "velmora-inf-" + std::to_string(_getpid()) + "-" + std::to_string(sizeof(void*));
  platform::win32::Win32Files files;
  const uint32_t created = files.CreateFolder(folder);
  ASSERT_TRUE(created == platform::kOk || created == platform::kErrorAlreadyExists) << folder << ": " << created;

  const std::vector<std::string> pieces = {
      "a", "B", "=", ",", ";", "\"", "\"\"", "\\", " ", "\t", "\n", "\n", "\n", "\r\n", "\r", "%", "%s%", "%S%",
      "%%", "%x%", "[", "]", "[S]", "\n[s]\n", "\\\n", "\\ \\", "\\\\", "x y", "\xc3\xa9", "\xe6\x89\x93",
      "\xc2\xa0", "\n[Strings]\n", "s=", "%Strings%", std::string(300, 'v'), "\"" + std::string(300, 'q') + "\"",
      "\x1a"};
  std::mt19937 random(4711);
  for (int n = 0; n < 200; ++n) {
    std::string text = (n % 7 == 0 ? "stray\n" : "");
    text += "[Version]\nSignature=\"$Windows NT$\"\nClass=Printer\n[Strings]\ns=str\nd=\"q,uo\"\n[T]\n";
    const size_t count = 5 + random() % 60;
    for (size_t i = 0; i < count; ++i) {
      const std::string& piece = pieces[random() % pieces.size()];
      if (piece == "\x1a" && random() % 8 != 0) continue;  // an end of file now and then
      text += piece;
    }
    std::string bytes;
    if (n % 2 == 0) {
      bytes = "\xEF\xBB\xBF" + text;
    } else {
      const std::u16string wide = text::Utf8ToUtf16(text);
      bytes = "\xFF\xFE";
      for (char16_t c : wide) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
      }
    }
    const std::string path = folder + "\\g" + std::to_string(n) + ".inf";
    ASSERT_EQ(platform::WriteWholeFile(files, path, bytes.data(), bytes.size()), platform::kOk) << path;
    ExpectSame(ReadWithSetupApi(path), ReadWithReader(path), path + ":\n" + text);
    files.DeleteFile(path);
    if (HasFailure()) break;  // one file shows the fault
  }
  files.RemoveFolder(folder);
}

}  // namespace
}  // namespace velmora::contract
