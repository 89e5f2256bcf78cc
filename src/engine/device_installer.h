// The device-installer route and the packaged device-installer tool (devcon32.exe,
// devcon64.exe, devconARM64.exe, devconXP32.exe in {work}Drivers): its command line, its
// exit codes (0 success, 1 success with a restart needed, 2 failure, 3 wrong usage) and
// the signature test that decides whether the route may be taken.
#pragma once

#include <cstdint>
#include <string>

#include "engine/operation_state.h"

namespace velmora::engine {

// Exit codes of the tool, and what RunDevcon answers when the tool cannot be started.
enum DevconExit : int32_t {
  kDevconSuccess = 0,
  kDevconRestartNeeded = 1,
  kDevconFailed = 2,
  kDevconWrongUsage = 3,
  kDevconNotStarted = -2,
};

// The tool for this system: devconXP32.exe before Vista, else devconARM64.exe,
// devcon64.exe or devcon32.exe by the native architecture.
std::string DevconToolName();
// Runs the tool hidden with `arguments` appended after its quoted path (its output goes
// into the capture pipe); answers its exit code, kDevconNotStarted when it cannot start.
int32_t RunDevcon(const std::string& arguments);
// "/r update <inf> <hardware id>" for the selection's model; maps the exit code to one
// message and sets the operation success flag on success.
void InstallDriverWithDevcon(const OperationState& state);

// Whether every *.cat directly in {work}Drivers\{mode}\ is signed by Microsoft (false
// when there is none).
bool AreCatalogsMicrosoftSigned(const std::string& mode);
// Whether the file's signature verifies and its first signer's name contains
// "Microsoft".
bool IsSignedByMicrosoft(const std::string& path);

}  // namespace velmora::engine
