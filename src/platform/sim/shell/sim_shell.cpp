// The shell of the simulated machine. It records every call (Machine::ShellExecutions)
// and answers as the shell does: the file is found (a location of a known scheme, a
// file or folder on the drives, or a bare name as on the search path) and the verb must
// be one that kind of file has. Nothing it opens is run: the machine has no separate
// programs for the shell to start.
#include "platform/sim/shell/sim_shell.h"

#include <mutex>

#include "common/text.h"
#include "platform/errors.h"
#include "platform/sim/core.h"
#include "platform/sim/rules/rules.h"

namespace velmora::sim {

using namespace platform;
using rules::ShellTarget;

namespace {

// The verbs of each kind of target on a clean Windows ("" is the default verb).
struct Verbs {
  ShellTarget::Kind kind;
  const char* extension;  // a document's extension or a location's scheme; "" for any
  const char* verbs;      // separated by '|'
};

constexpr Verbs kVerbs[] = {
    {ShellTarget::Kind::Program, "", "|open|runas"},
    {ShellTarget::Kind::Folder, "", "|open|explore|find"},
    {ShellTarget::Kind::Location, "shell:", "|open|explore"},
    {ShellTarget::Kind::Location, "http:", "|open"},
    {ShellTarget::Kind::Location, "https:", "|open"},
    {ShellTarget::Kind::Document, ".txt", "|open|edit|print"},
    {ShellTarget::Kind::Document, ".log", "|open|edit|print"},
    {ShellTarget::Kind::Document, ".htm", "|open|edit|print"},
    {ShellTarget::Kind::Document, ".html", "|open|edit|print"},
    {ShellTarget::Kind::Document, ".xml", "|open|edit"},
    {ShellTarget::Kind::Document, ".inf", "|open|print|install"},
};

bool HasVerb(const ShellTarget& target, const std::string& verb) {
  for (const Verbs& v : kVerbs) {
    if (v.kind != target.kind || (*v.extension && target.extension != v.extension)) continue;
    std::string_view list = v.verbs;
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find('|', start);
      if (end == std::string_view::npos) end = list.size();
      if (text::EqualsNoCase(list.substr(start, end - start), verb)) return true;
      start = end + 1;
    }
  }
  return false;
}

}  // namespace

uint32_t SimShell::Execute(const std::string& verb, const std::string& file, const std::string& parameters,
                           int showCommand) {
  {
    std::lock_guard lock(core_.mutex);
    core_.state.session.shellExecutions.push_back(verb + "|" + file + "|" + parameters + "|" +
                                                  std::to_string(showCommand));
  }
  ShellTarget target = rules::FindShellTarget(core_, file);
  if (target.kind == ShellTarget::Kind::Missing) return target.error;
  return HasVerb(target, verb) ? kOk : kErrorNoAssociation;
}

uint32_t SimShell::InvokePrinterCommand(uintptr_t owner, uint32_t action, const std::string& printer,
                                        const std::string& second, bool modal) {
  std::lock_guard lock(core_.mutex);
  MachineState& state = core_.state;
  state.session.printerCommands.push_back(std::to_string(action) + "|" + printer + "|" + second + "|" +
                                          (modal ? "modal" : "modeless"));
  state.session.printerCommandOwners.push_back(owner);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  if (action > kPrintActionServerProperties) return kErrorInvalidParameter;
  if (action == kPrintActionNetInstall || action == kPrintActionNetInstallLink || action == kPrintActionOpenNetPrn ||
      action == kPrintActionServerProperties)
    return kOk;  // network printers and the server: nothing of the local machine to find
  // The printer: its name, or "\\<this computer>\\<name>".
  std::string local = printer;
  if (local.rfind("\\\\", 0) == 0) {
    size_t slash = local.find('\\', 2);
    if (slash == std::string::npos || !text::EqualsNoCase(local.substr(2, slash - 2), state.os.computerName))
      return kErrorInvalidPrinterName;
    local = local.substr(slash + 1);
  }
  return state.spooler.FindPrinter(local) ? static_cast<uint32_t>(kOk) : static_cast<uint32_t>(kErrorInvalidPrinterName);
}

void SimShell::NotifyPrinterChanged(const std::string& printerName) {
  std::lock_guard lock(core_.mutex);
  core_.state.session.printerNotifications.push_back(printerName);
}

}  // namespace velmora::sim
