// Folder clean-up in the working folder, and the test that keeps the elevated program
// out of junctions and symbolic links there: the working folder lies below the
// user's local application data, which any process of the same user can change.
#pragma once

#include <cstdint>
#include <string>

namespace velmora::engine {

// Deletes everything inside the folder (recursively); the folder itself stays.
// Junctions and symbolic links are removed themselves and never entered, so what
// they lead to stays untouched; a folder that is itself a link is left alone.
// Failures are ignored.
void DeleteFolderContents(const std::string& folder);

// Whether the path is a junction or symbolic link (false when it does not exist).
bool IsReparsePoint(const std::string& path);

}  // namespace velmora::engine
