/*
 * Path and option helpers shared by the packaged tools.
 */
#include "tool_support/tool_run.h"

#include "common/text.h"

namespace velmora::tools {

std::string FolderOf(std::string_view path) {
  size_t slash = path.find_last_of("\\/");
  if (slash == std::string_view::npos) return ".";
  // "\x" keeps its root "\" rather than becoming empty.
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

bool IsOption(std::string_view arg, std::string_view name) {
  return arg.size() == name.size() + 1 && (arg[0] == '/' || arg[0] == '-') && text::EqualsNoCase(arg.substr(1), name);
}

}  // namespace velmora::tools
