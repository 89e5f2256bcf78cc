// The process entry shared by both builds: the Windows entry (wWinMain) and the
// native entry hand it the command-line text after the program name.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/backend.h"

namespace velmora::app {

// The window toolkit's backend of this build (the Windows entry installs the native
// one). Without a factory, and without a toolkit made by the caller, the wizard has
// no window and the start ends with a note.
using UiBackendFactory = std::function<std::unique_ptr<ui::Backend>()>;
void SetUiBackendFactory(UiBackendFactory factory);

// Runs the program and returns the process exit code.
int ProcessEntry(const std::string& argumentText);

}  // namespace velmora::app
