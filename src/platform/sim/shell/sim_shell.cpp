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

}  // namespace velmora::sim
