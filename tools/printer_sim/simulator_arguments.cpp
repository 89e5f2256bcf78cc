// The printer simulator's command line: a table of options read by one loop.
#include <functional>
#include <string>
#include <vector>

#include "printer_simulator.h"

namespace velmora::printer_sim {
namespace {

// One row of the option table. apply stores the value into the options or the switches and returns
// false when it rejects the value. When value is null the option takes no following argument, and
// apply gets an empty string.
struct Option {
  const char* name;
  const char* value;  // the value's description; null for a switch without a value
  const char* help;
  std::function<bool(const std::string& value, SimulatorOptions& o, Switches& s)> apply;
};

// Only the exact spellings 1, on, 0 and off are accepted, so "ON" or "yes" returns false and
// leaves out as it was.
bool Flag(const std::string& v, int& out) {
  if (v == "1" || v == "on") return out = 1, true;
  if (v == "0" || v == "off") return out = 0, true;
  return false;
}

// Accepts decimal digits only, with no sign or blanks, then checks the bound: with max 600000,
// "600000" is taken and "600001" refused. Leading zeros pass, so "0080" reads as 80, and out
// changes only on success.
bool Number(const std::string& v, uint32_t& out, uint32_t max) {
  // Nine digits at most keep the value below 1000000000, so it fits in uint32_t and stoul cannot
  // throw out of range; the empty check keeps stoul from throwing on no digits.
  if (v.empty() || v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos) return false;
  uint32_t n = static_cast<uint32_t>(std::stoul(v));
  if (n > max) return false;
  out = n;
  return true;
}

// "0" passes, which for the USB endpoint means any free port; "65536" fails the bound.
bool Port(const std::string& v, uint16_t& out) {
  uint32_t n = 0;
  if (!Number(v, n, 65535)) return false;
  out = static_cast<uint16_t>(n);
  return true;
}

// The text is kept exactly as written once ParseIpv4 accepts it; the parsed number is used only
// for the check.
bool Address(const std::string& v, std::string& out) {
  uint32_t ip = 0;
  if (!platform::ParseIpv4(v, ip)) return false;
  out = v;
  return true;
}

// Built once, on the first call, from generic lambdas held in std::function. The row order is both
// the lookup order and the order of the usage text.
const std::vector<Option>& Options() {
  static const std::vector<Option> options = {
      {"--model", "NAME", "the model the printer reports", [](auto& v, auto& o, auto&) { o.state.model = v; return true; }},
      {"--firmware", "TEXT", "its firmware version", [](auto& v, auto& o, auto&) { o.state.firmware = v; return true; }},
      {"--serial", "TEXT", "its serial number", [](auto& v, auto& o, auto&) { o.state.serial = v; return true; }},
      {"--wired-ip", "IP", "the wired address in use", [](auto& v, auto& o, auto&) { return Address(v, o.state.wired.ip); }},
      {"--wired-dhcp-ip", "IP", "what DHCP gives the wired interface", [](auto& v, auto& o, auto&) { return Address(v, o.state.wired.dhcpIp); }},
      {"--wired-mask", "IP", "wired subnet mask", [](auto& v, auto& o, auto&) { return Address(v, o.state.wired.mask); }},
      {"--wired-gateway", "IP", "wired gateway", [](auto& v, auto& o, auto&) { return Address(v, o.state.wired.gateway); }},
      {"--wired-mac", "TEXT", "wired MAC address", [](auto& v, auto& o, auto&) { o.state.wired.mac = v; return true; }},
      {"--wired-dhcp", "on|off", "wired DHCP", [](auto& v, auto& o, auto&) { return Flag(v, o.state.wired.dhcp); }},
      {"--wired-link", "on|off", "wired link", [](auto& v, auto& o, auto&) { return Flag(v, o.state.wired.linked); }},
      {"--wifi-ip", "IP", "the wireless address in use", [](auto& v, auto& o, auto&) { return Address(v, o.state.wireless.ip); }},
      {"--wifi-dhcp-ip", "IP", "what DHCP gives the wireless interface", [](auto& v, auto& o, auto&) { return Address(v, o.state.wireless.dhcpIp); }},
      {"--wifi-dhcp", "on|off", "wireless DHCP", [](auto& v, auto& o, auto&) { return Flag(v, o.state.wireless.dhcp); }},
      {"--wifi-link", "on|off", "wireless link", [](auto& v, auto& o, auto&) { return Flag(v, o.state.wireless.linked); }},
      {"--ssid", "TEXT", "Wi-Fi network name", [](auto& v, auto& o, auto&) { o.state.ssid = v; return true; }},
      {"--password", "TEXT", "Wi-Fi password", [](auto& v, auto& o, auto&) { o.state.password = v; return true; }},
      {"--discovery-address", "IP", "where discovery listens (default 0.0.0.0)", [](auto& v, auto& o, auto&) { return Address(v, o.discoveryAddress); }},
      {"--discovery-port", "PORT", "discovery port (default 22368)", [](auto& v, auto& o, auto&) { return Port(v, o.discoveryPort); }},
      {"--usb-address", "IP", "address of the USB endpoint (default 127.0.0.1)", [](auto& v, auto& o, auto&) { return Address(v, o.usbAddress); }},
      {"--usb-port", "PORT", "port of the USB endpoint (default: any)", [](auto& v, auto& o, auto&) { return Port(v, o.usbPort); }},
      {"--raw-port", "PORT", "raw printing port (default 9100)", [](auto& v, auto& o, auto&) { return Port(v, o.rawPort); }},
      {"--restart-ms", "MS", "how long a restart takes (default 3000)", [](auto& v, auto& o, auto&) { return Number(v, o.restartMs, 600000); }},
      {"--never-comes-back", nullptr, "after a restart the printer stays away", [](auto&, auto& o, auto&) { o.neverComesBack = true; return true; }},
      {"--slow", "MS", "delay every answer", [](auto& v, auto&, auto& s) { return Number(v, s.slowMs, 600000); }},
      {"--silent", nullptr, "answer nothing", [](auto&, auto&, auto& s) { s.silent = true; return true; }},
      {"--garbage", nullptr, "answer noise", [](auto&, auto&, auto& s) { s.garbage = true; return true; }},
      {"--link-down", nullptr, "no network link", [](auto&, auto&, auto& s) { s.linkDown = true; return true; }},
  };
  return options;
}

}  // namespace

bool ParseSimulatorArguments(const std::vector<std::string>& args, SimulatorOptions& options, Switches& switches,
                             std::string& error) {
  // Every argument must be an option name or the value right after one; there are no positional
  // arguments. A repeated option overwrites the earlier value, and fields no option names keep
  // what the caller put in options and switches.
  for (size_t i = 0; i < args.size(); ++i) {
    const Option* found = nullptr;
    // The names are distinct, so at most one row matches; the match is exact and case sensitive.
    for (const Option& o : Options()) {
      if (args[i] == o.name) found = &o;
    }
    if (found == nullptr) {
      error = "unknown option " + args[i];
      // Options applied before the failing argument stay applied in options and switches.
      return false;
    }
    std::string value;
    if (found->value != nullptr) {
      // For ["--slow"] the error is "--slow needs MS".
      if (i + 1 >= args.size()) {
        error = args[i] + " needs " + found->value;
        return false;
      }
      value = args[++i];
    }
    if (!found->apply(value, options, switches)) {
      // When a value was taken, i already points at it, so i - 1 names the option: ["--raw-port",
      // "70000"] gives "bad value for --raw-port: 70000".
      error = "bad value for " + args[i - (found->value ? 1 : 0)] + ": " + value;
      return false;
    }
  }
  return true;
}

std::string SimulatorUsage() {
  std::string out = "usage: velmora_printer_sim [options]\n";
  for (const Option& o : Options()) {
    std::string left = std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : "");
    // The left column is padded to 28 characters so the help texts line up. "  --discovery-address
    // IP" is 24 long and gets four blanks; a longer entry would keep its length and get only the
    // single blank after it.
    if (left.size() < 28) left.resize(28, ' ');
    out += left + " " + o.help + "\n";
  }
  return out;
}

}  // namespace velmora::printer_sim
