// The settings tool's file: what it writes reads back the same, and a document that is
// not one of ours is refused with a reason, never half read.
#include <gtest/gtest.h>

#include <random>

#include "zivovod/settings_file.h"

namespace velmora::tools {
namespace {

// A view of the string's bytes, not a copy; it is only usable while s lives.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The printer name holds quotes, angle brackets, an ampersand and non-ASCII letters, and one data
// value name does too. With an entry that has an empty name and no data, this makes the round trip
// test the writer's escaping and its empty cases.
SettingsFile Sample() {
  SettingsFile s;
  s.driver = "VL-430T";
  s.printer = "Label \"dispatch\" <1> & Co – Zürich";
  platform::DevModeFields f;
  f.deviceName = "Label";
  f.orientation = platform::kDmOrientLandscape;
  f.fields = platform::kDmOrientation;
  s.devMode = platform::DevMode::Make(f, {'V', 'L', 'M', 'R', 1, 0, 0, 0});
  // Each entry is a name, a type and its raw bytes.
  s.driverData = {{"Speed", 4, {5, 0, 0, 0}}, {"Media <&>\"", 1, {'g', 0, 0, 0}}, {"", 3, {}}};
  return s;
}

TEST(SettingsFile, WhatIsWrittenReadsBackTheSame) {
  for (bool withDevMode : {true, false}) {
    SettingsFile written = Sample();
    // An empty device mode must read back as empty bytes.
    if (!withDevMode) written.devMode = {};
    const std::string text = WriteSettingsFile(written);
    SettingsFile read;
    std::string error;
    ASSERT_TRUE(ReadSettingsFile(Bytes(text), read, error)) << error << "\n" << text;
    EXPECT_EQ(read.driver, written.driver);
    EXPECT_EQ(read.printer, written.printer);
    EXPECT_EQ(read.devMode.bytes, written.devMode.bytes);
    ASSERT_EQ(read.driverData.size(), written.driverData.size());
    for (size_t i = 0; i < read.driverData.size(); ++i) {
      EXPECT_EQ(read.driverData[i].name, written.driverData[i].name);
      EXPECT_EQ(read.driverData[i].type, written.driverData[i].type);
      EXPECT_EQ(read.driverData[i].data, written.driverData[i].data);
    }
  }
}

// Each case gives a piece of the expected error message. "01" is refused, so the version must be
// exactly "1". The device mode hex plus "00" is one byte too many. "A" and "a" count as the same
// value name. 4294967296 is 2^32, one more than a 32-bit type can hold.
TEST(SettingsFile, DocumentsThatAreNotSettingsFilesAreRefusedWithTheReason) {
  const std::string devMode = ToHex(Sample().devMode.bytes);
  const std::string head = "<printerSettings version=\"1\" driver=\"D\">";
  const struct {
    std::string document;
    const char* reason;
  } cases[] = {
      {"", "not well-formed"},
      {"<printerSettings version=\"1\" driver=\"D\">", "not well-formed"},
      {"<settings version=\"1\" driver=\"D\"/>", "not <printerSettings>"},
      {"<printerSettings driver=\"D\"/>", "\"version\" is missing"},
      {"<printerSettings version=\"2\" driver=\"D\"/>", "version \"2\""},
      {"<printerSettings version=\"01\" driver=\"D\"/>", "version \"01\""},
      {"<printerSettings version=\"1\"/>", "\"driver\" is missing"},
      {"<printerSettings version=\"1\" driver=\"\"/>", "the driver is empty"},
      {"<printerSettings version=\"1\" driver=\"D\" colour=\"red\"/>", "unknown attribute \"colour\""},
      {head + "text</printerSettings>", "text or other content"},
      {head + "<extra/></printerSettings>", "unknown element <extra>"},
      {head + "<devMode/></printerSettings>", "\"hex\" is missing"},
      {head + "<devMode hex=\"0\"/></printerSettings>", "pairs of hexadecimal digits"},
      {head + "<devMode hex=\"zz\"/></printerSettings>", "pairs of hexadecimal digits"},
      {head + "<devMode hex=\"0102\"/></printerSettings>", "not one whole device mode"},
      {head + "<devMode hex=\"" + devMode + "00\"/></printerSettings>", "not one whole device mode"},
      {head + "<devMode hex=\"" + devMode + "\"/><devMode hex=\"" + devMode + "\"/></printerSettings>",
       "a second <devMode>"},
      {head + "<devMode hex=\"" + devMode + "\"><x/></devMode></printerSettings>", "<devMode> has elements"},
      {head + "<printerDriverData><v/></printerDriverData></printerSettings>", "unknown element <v>"},
      {head + "<printerDriverData><value name=\"a\" type=\"4\"/></printerDriverData></printerSettings>",
       "\"hex\" is missing"},
      {head + "<printerDriverData><value name=\"a\" type=\"-1\" hex=\"\"/></printerDriverData></printerSettings>",
       "not a number"},
      {head + "<printerDriverData><value name=\"a\" type=\"4294967296\" hex=\"\"/></printerDriverData></printerSettings>",
       "not a number"},
      {head + "<printerDriverData><value name=\"a\" type=\"1\" hex=\"\">x</value></printerDriverData></printerSettings>",
       "<value> has content"},
      {head + "<printerDriverData><value name=\"A\" type=\"1\" hex=\"\"/><value name=\"a\" type=\"1\" hex=\"\"/>"
              "</printerDriverData></printerSettings>",
       "\"a\" is given twice"},
      {head + "<printerDriverData/><printerDriverData/></printerSettings>", "a second <printerDriverData>"},
      {head + "</printerSettings><printerSettings version=\"1\" driver=\"D\"/>", "more than one document element"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    SettingsFile read;
    std::string error;
    EXPECT_FALSE(ReadSettingsFile(Bytes(c.document), read, error));
    // Matched as a substring, so the message may carry more, such as the line prefix.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(SettingsFile, TheLineOfAFaultIsNamed) {
  SettingsFile read;
  std::string error;
  EXPECT_FALSE(ReadSettingsFile(Bytes("<?xml version=\"1.0\"?>\n<printerSettings version=\"1\" driver=\"D\">\n"
                                      "  <devMode hex=\"xy\"/>\n</printerSettings>\n"),
                                read, error));
  EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
}

TEST(SettingsFile, DamagedDocumentsNeverHalfRead) {
  // Bytes of a good document changed, cut and repeated at random: each is read whole or
  // refused with a reason (the sanitizers of the native build watch the reading).
  const std::string good = WriteSettingsFile(Sample());
  // A fixed seed makes every run try the same damaged documents, so a failure repeats.
  std::mt19937 random(20240615);
  for (int round = 0; round < 3000; ++round) {
    std::string document = good;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      // The document is never empty here, because it is reset to "<" below, so the modulo never
      // divides by zero.
      size_t at = random() % document.size();
      switch (random() % 4) {
        case 0: document[at] = static_cast<char>(random() % 256); break;
        case 1: document.erase(at, 1 + random() % 16); break;
        // Inserts a copy of up to 32 bytes taken from elsewhere in the document.
        case 2: document.insert(at, document.substr(random() % document.size(), 1 + random() % 32)); break;
        default: document.resize(at); break;
      }
      // Keeps the next edit's position and substring ranges from using a zero size.
      if (document.empty()) document = "<";
    }
    SettingsFile read;
    std::string error;
    // A success must bring a driver name and a device mode that is empty or valid. A refusal must
    // leave the driver, device mode and driver data all empty.
    if (ReadSettingsFile(Bytes(document), read, error)) {
      EXPECT_TRUE(error.empty());
      EXPECT_FALSE(read.driver.empty());
      EXPECT_TRUE(read.devMode.Empty() || read.devMode.Valid());
    } else {
      EXPECT_FALSE(error.empty());
      EXPECT_TRUE(read.driver.empty() && read.devMode.Empty() && read.driverData.empty());
    }
  }
}

// FromHex accepts either case, and ToHex writes upper case. An odd length, a non-hex digit, a
// leading space and a "0x" prefix are refused.
TEST(SettingsFile, HexIsPairsOfDigitsInEitherCase) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(FromHex("00aBfF10", bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0xAB, 0xFF, 0x10}));
  EXPECT_EQ(ToHex(bytes), "00ABFF10");
  for (const char* bad : {"0", "0g", " 00", "0x00"}) EXPECT_FALSE(FromHex(bad, bytes)) << bad;
}

}  // namespace
}  // namespace velmora::tools
