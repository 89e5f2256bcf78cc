// Junctions and symbolic links of the drives: their stand-ins on the host folders.
#include <fstream>
#include <system_error>

#include "common/text.h"
#include "platform/errors.h"
#include "platform/sim/core.h"

namespace velmora::sim {

namespace fs = std::filesystem;
using namespace platform;

namespace {

// A folder link gets a new empty folder, with the host error mapped; a file link gets an empty
// file, which truncates any file already there, and a failed open counts as access denied.
uint32_t MakeStandIn(const fs::path& host, bool folder) {
  std::error_code ec;
  if (folder) {
    fs::create_directory(host, ec);
    return HostError(ec);
  }
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  return out ? kOk : kErrorAccessDenied;
}

}  // namespace

uint32_t MakeLink(Core& core, const std::string& linkPath, const std::string& target, bool folder) {
  std::lock_guard lock(core.mutex);
  ResolvedPath r = core.Resolve(linkPath, false);
  if (r.error) return r.error;
  if (r.IsRoot()) return kErrorAccessDenied;
  if (r.Exists()) return kErrorAlreadyExists;
  if (!r.ParentIsFolder()) return kErrorPathNotFound;
  if (target.size() < 3 || target[1] != ':' || (target[2] != '\\' && target[2] != '/')) return kErrorInvalidName;
  if (uint32_t error = MakeStandIn(r.host, folder)) return error;
  core.state.links.push_back({r.Key(), target, folder});
  return kOk;
}

void EnsureLinkStandIns(Core& core) {
  std::lock_guard lock(core.mutex);
  for (const FileLink& link : core.state.links) {
    ResolvedPath r = core.Resolve(link.path, false);
    if (r.error || r.Exists() || !r.ParentIsFolder()) continue;
    MakeStandIn(r.host, link.folder);
  }
}

}  // namespace velmora::sim
