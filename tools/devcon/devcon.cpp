// The device-installer tool's portable code (see devcon.h).
#include "devcon/devcon.h"

#include "common/text.h"
#include "platform/platform.h"

namespace velmora::tools {

namespace {

// Printed after every usage error by WrongUsage; the "/r" line describes the exit code that
// Succeeded returns when a restart is needed and reporting was asked for.
constexpr const char* kUsage =
    "Usage: devcon [/r] update <inf> <hardware id>\n"
    "       devcon [/r] remove @<instance id>\n"
    "       devcon [/r] rescan\n"
    "  /r  report a restart the command needs with exit code 1\n";

// Writes the reason and then the whole usage text, and gives the wrong-usage exit code, so each
// caller can return its result directly.
uint32_t WrongUsage(ToolOutput& out, const std::string& why) {
  out.Write("devcon: " + why + "\n");
  out.Write(kUsage);
  return kExitWrongUsage;
}

// Always eight upper-case digits after "0x", most significant nibble first: 0x1F gives
// "0x0000001F".
std::string Hex(uint32_t value) {
  static const char* digits = "0123456789ABCDEF";
  std::string s = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) s.push_back(digits[(value >> shift) & 0xF]);
  return s;
}

// The error number with the system's text for it.
std::string Describe(uint32_t error) {
  std::string text;
  // Without a system port, or when it has no text for the number, only the number is printed.
  if (platform::Current().system) text = platform::Current().system->ErrorText(error);
  // Numbers below 0x10000 print in decimal and larger ones in hex: 5 gives "error 5", 65536 gives
  // "error 0x00010000".
  std::string number = error >= 0x10000 ? Hex(error) : std::to_string(error);
  return text.empty() ? "error " + number : "error " + number + ": " + text;
}

// A needed restart is always printed, but it changes the exit code to kDevconExitRestart only when
// reportRestart is set; otherwise the result is success.
uint32_t Succeeded(ToolOutput& out, bool restartNeeded, bool reportRestart, const std::string& what) {
  out.Write(what + "\n");
  if (!restartNeeded) return kDevconExitSuccess;
  out.Write("devcon: the system must be restarted to complete the change.\n");
  return reportRestart ? kDevconExitRestart : kDevconExitSuccess;
}

}  // namespace

uint32_t DevconMain(const ToolRun& run) {
  const std::vector<std::string>& args = run.args;
  ToolOutput& out = run.out;
  size_t i = 0;
  bool reportRestart = false;
  // "/r" (or "-r") comes before the command.
  while (i < args.size() && IsOption(args[i], "r")) {
    reportRestart = true;
    ++i;
  }
  // Only options, or no arguments at all, leave no command.
  if (i == args.size()) return WrongUsage(out, "no command given.");
  const std::string& command = args[i];
  // The arguments after the command; each command checks their count and form itself.
  const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
  platform::DeviceInstall* devices = platform::Current().deviceInstall;

  if (text::EqualsNoCase(command, "update")) {
    // rest[0] is the INF and rest[1] the hardware id; the port call takes them the other way
    // round, hardware id first.
    if (rest.size() != 2 || rest[0].empty() || rest[1].empty())
      return WrongUsage(out, "update needs an INF file and a hardware id.");
    bool restart = false;
    uint32_t error = devices->UpdateDriverForPlugAndPlayDevices(rest[1], rest[0], restart);
    if (error) {
      out.Write("devcon: updating the driver of \"" + rest[1] + "\" from " + rest[0] + " failed (" + Describe(error) +
                ").\n");
      return kDevconExitFailed;
    }
    return Succeeded(out, restart, reportRestart, "devcon: drivers of \"" + rest[1] + "\" updated from " + rest[0] + ".");
  }
  if (text::EqualsNoCase(command, "remove")) {
    // "@" alone and an id without the leading "@" are refused; the "@" is stripped before the
    // call, so "@abc" removes "abc".
    if (rest.size() != 1 || rest[0].size() < 2 || rest[0][0] != '@')
      return WrongUsage(out, "remove needs one device instance id written as @<instance id>.");
    const std::string id = rest[0].substr(1);
    bool restart = false;
    uint32_t error = devices->RemoveDevice(id, restart);
    if (error) {
      out.Write("devcon: removing " + id + " failed (" + Describe(error) + ").\n");
      return kDevconExitFailed;
    }
    return Succeeded(out, restart, reportRestart, "devcon: " + id + " removed.");
  }
  if (text::EqualsNoCase(command, "rescan")) {
    if (!rest.empty()) return WrongUsage(out, "rescan takes no arguments.");
    // Rescan answers with a configuration manager code rather than a Win32 error, so a failure is
    // printed in hex here and not through Describe.
    platform::ConfigRet cr = devices->RescanDevices();
    if (cr != platform::ConfigRet::kSuccess) {
      out.Write("devcon: scanning for hardware changes failed, configuration manager code " +
                Hex(platform::Value(cr)) + ".\n");
      return kDevconExitFailed;
    }
    out.Write("devcon: scanning for hardware changes done.\n");
    return kDevconExitSuccess;
  }
  // Reached by any other word; the three commands are matched ignoring case, so "UPDATE" also
  // selects update.
  return WrongUsage(out, "unknown command \"" + command + "\".");
}

}  // namespace velmora::tools
