// Folder clean-up in the working folder.
#pragma once

#include <string>

namespace velmora::engine {

// Deletes everything inside the folder (recursively); the folder itself stays.
void DeleteFolderContents(const std::string& folder);

}  // namespace velmora::engine
