// The option parse of command-line mode, and what turns command-line mode on.
#include <gtest/gtest.h>

#include "app/app_command.h"

namespace velmora::app {
namespace {

// Holds a flat, comparable copy of the parse result, so that one EXPECT_EQ checks every field and
// prints all of them on failure.
struct Request {
  int install = 0, network = 0, automatic = 0;
  std::string ip;
  int remove = 0;
  std::string printer, model, port;
  int importSettings = 0, exportSettings = 0;
  std::string path;
  int perUser = 0, listDevices = 0, listDrivers = 0, help = 0;
};

// Aggregate initialisation is positional, so the order here must match the member order of Request
// exactly; a swapped pair of same-typed fields would compile and compare the wrong values.
Request Of(const CAppCommand& c) {
  return {c.install,        c.network,        c.automatic, c.ipAddress,   c.remove,      c.printerName,
          c.modelName,      c.portName,       c.importSettings, c.exportSettings, c.path, c.perUser,
          c.listDevices,    c.listDrivers,    c.help};
}

// Compares field by field, which EXPECT_EQ needs to compare two Requests.
bool operator==(const Request& a, const Request& b) {
  return a.install == b.install && a.network == b.network && a.automatic == b.automatic && a.ip == b.ip &&
         a.remove == b.remove && a.printer == b.printer && a.model == b.model && a.port == b.port &&
         a.importSettings == b.importSettings && a.exportSettings == b.exportSettings && a.path == b.path &&
         a.perUser == b.perUser && a.listDevices == b.listDevices && a.listDrivers == b.listDrivers &&
         a.help == b.help;
}

// Lets gtest print a failing Request readably instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Request& r) {
  return os << "{install=" << r.install << " net=" << r.network << " auto=" << r.automatic << " ip='" << r.ip
            << "' remove=" << r.remove << " printer='" << r.printer << "' model='" << r.model << "' port='" << r.port
            << "' import=" << r.importSettings << " export=" << r.exportSettings << " path='" << r.path
            << "' peruser=" << r.perUser << " devices=" << r.listDevices << " drivers=" << r.listDrivers
            << " help=" << r.help << "}";
}

// Builds the expected Request from short keys. Flag keys set their field to 1 and ignore the
// value. "net" sets both network and ip, so {"net", ""} stands for -net with an empty address. An
// unknown or misspelt key is skipped silently and leaves its field at its default.
Request R(std::initializer_list<std::pair<const char*, std::string>> fields) {
  Request r;
  for (const auto& [k, v] : fields) {
    std::string key = k;
    if (key == "install") r.install = 1;
    else if (key == "net") r.network = 1, r.ip = v;
    else if (key == "auto") r.automatic = 1;
    else if (key == "remove") r.remove = 1;
    else if (key == "printer") r.printer = v;
    else if (key == "model") r.model = v;
    else if (key == "port") r.port = v;
    else if (key == "import") r.importSettings = 1;
    else if (key == "export") r.exportSettings = 1;
    else if (key == "path") r.path = v;
    else if (key == "peruser") r.perUser = 1;
    else if (key == "devices") r.listDevices = 1;
    else if (key == "drivers") r.listDrivers = 1;
    else if (key == "help") r.help = 1;
  }
  return r;
}

// Each row holds a label printed on failure, the arguments without the program name, and the
// expected fields.
struct ParseCase {
  const char* what;
  std::vector<std::string> args;
  Request expected;
};

// The rows fix the parser's edge behaviour. Prefixes and case don't matter, and a double dash is
// not an option. A trailing -name empties the name, while a trailing -printer or -path keeps the
// earlier value. An argument taken as a value is still read as an option: {"-name", "-install"}
// gives printer "-install" and install 1.
TEST(CommandParse, Table) {
  const ParseCase cases[] = {
      {"explicit install", {"-install", "-model", "VL-420T", "-name", "Shop", "-port", "USB001"},
       R({{"install", ""}, {"model", "VL-420T"}, {"printer", "Shop"}, {"port", "USB001"}})},
      {"slash forms and capitals", {"/INSTALL", "/Model", "M", "-NAME", "N"},
       R({{"install", ""}, {"model", "M"}, {"printer", "N"}})},
      {"two leading dashes are not an option", {"--install", "--enum-drivers"}, R({})},
      {"-net as last argument leaves the address empty", {"-install", "-net"}, R({{"install", ""}, {"net", ""}})},
      {"-net takes its value", {"-net", "192.168.1.50"}, R({{"net", "192.168.1.50"}})},
      {"-printer as last argument keeps the name", {"-name", "A", "-printer"}, R({{"printer", "A"}})},
      {"-path as last argument keeps the path", {"-path", "f.dat", "-path"}, R({{"path", "f.dat"}})},
      {"-name as last argument empties the name", {"-printer", "A", "-name"}, R({{"printer", ""}})},
      {"a value that spells an option counts as that option", {"-name", "-install"},
       R({{"printer", "-install"}, {"install", ""}})},
      {"later occurrences win", {"-model", "A", "-model", "B", "-printer", "P", "-name", "Q"},
       R({{"model", "B"}, {"printer", "Q"}})},
      {"remove with printer", {"-remove", "-printer", "Shop"}, R({{"remove", ""}, {"printer", "Shop"}})},
      {"import per user", {"-import", "-printer", "N", "-path", "F", "-peruser"},
       R({{"import", ""}, {"printer", "N"}, {"path", "F"}, {"peruser", ""}})},
      {"export", {"/export", "/printer", "N", "/path", "C:\\a b\\f.dat"},
       R({{"export", ""}, {"printer", "N"}, {"path", "C:\\a b\\f.dat"}})},
      {"listings", {"-enum-devices", "-enum-drivers"}, R({{"devices", ""}, {"drivers", ""}})},
      {"debug and nopkg are ignored", {"-debug", "-nopkg", "-enum-drivers"}, R({{"drivers", ""}})},
      {"help", {"/?"}, R({{"help", ""}})},
      {"unknown arguments are ignored", {"x", "", "-", "/", "-installx"}, R({})},
      {"no arguments", {}, R({})},
  };
  // Uses a fresh command for each case, so no field carries over. Every case, including ignored
  // and unknown arguments, must leave resultCode at 0.
  for (const ParseCase& c : cases) {
    CAppCommand cmd;
    cmd.Parse(c.args);
    EXPECT_EQ(Of(cmd), c.expected) << c.what;
    EXPECT_EQ(cmd.resultCode, 0) << c.what;
  }
}

// Values must survive byte for byte: a name of 1 << 20 = 1048576 'x' characters, and a model
// holding every byte value. The last argument is not an option and is only parsed alongside.
TEST(CommandParse, ArgumentsOfAnyLengthAndContent) {
  std::vector<std::string> args;
  std::string big(1 << 20, 'x');
  args.push_back("-name");
  args.push_back(big);
  std::string binary;
  // Starts at 1, so the string holds the 255 bytes 1 to 255 and no NUL.
  for (int i = 1; i < 256; ++i) binary.push_back(static_cast<char>(i));
  args.push_back("-model");
  args.push_back(binary);
  args.push_back("\xff\xfe\xc0\x80");
  CAppCommand cmd;
  cmd.Parse(args);
  EXPECT_EQ(cmd.printerName, big);
  EXPECT_EQ(cmd.modelName, binary);
  // The result is not checked; each argument, however long or binary, only has to be classified
  // without failing.
  for (const auto& a : args) CAppCommand::IsCommandLineArgument(a);
}

// Only recognised options turn command-line mode on, with either prefix and any case. -debug and
// -nopkg do not, nor do a double dash, a trailing space, a backslash prefix or the partial -enum.
TEST(CommandLineMode, WhatTurnsItOn) {
  const struct {
    const char* arg;
    bool on;
  } cases[] = {
      {"-install", true},  {"/install", true},      {"-INSTALL", true},    {"-enum-drivers", true},
      {"/Enum-Devices", true}, {"-peruser", true},  {"-help", true},       {"/?", true},
      {"-?", true},        {"/HELP", true},         {"-debug", false},     {"-nopkg", false},
      {"--install", false}, {"install", false},     {"-install ", false},  {"", false},
      {"-", false},        {"\\install", false},    {"-enum", false},
  };
  for (const auto& c : cases) EXPECT_EQ(CAppCommand::IsCommandLineArgument(c.arg), c.on) << c.arg;
}

// Code 0 maps to an empty text, each code from 10011 to 10040 to its own text, and anything else
// to the default "Unknow error." exactly as printed.
TEST(ResultTexts, EveryCodeOfTheTable) {
  EXPECT_EQ(ResultText(0), "");
  EXPECT_EQ(ResultText(10011), "Execute ZivoVOD failed.");
  EXPECT_EQ(ResultText(10018), "Invalid driver configuration interface");
  EXPECT_EQ(ResultText(10024), "SetPrinter failed, Unable to set after reading the configuration file.");
  EXPECT_EQ(ResultText(10030), "SetPrinterData failed 6");
  EXPECT_EQ(ResultText(10031), "Invalid ManuFacturer.");
  EXPECT_EQ(ResultText(10037), "Invalid Parameters: This driver does not exist in the current driver package.");
  EXPECT_EQ(ResultText(10040), "Extract driver package failed.");
  // Covers the neighbours just outside the range (10010 and 10041), a negative code, a small code
  // and an unrelated one; all of them fall to the default.
  for (int code : {1, -1, 10010, 10041, 259})
    EXPECT_EQ(ResultText(code), "Unknow error.") << code;
  // All 30 codes from 10011 to 10040 must have a text of their own, so the table has no gaps.
  for (int code = 10011; code <= 10040; ++code) EXPECT_NE(ResultText(code), "Unknow error.") << code;
}

}  // namespace
}  // namespace velmora::app
