// The set of ports one run of the program works against: the real Windows services
// (platform/win32) or the simulated machine (platform/sim).
#pragma once

#include "platform/bluetooth.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/device_channel.h"
#include "platform/device_install.h"
#include "platform/device_setup.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "platform/shell.h"
#include "platform/sockets.h"
#include "platform/spooler.h"
#include "platform/system.h"
#include "platform/trust.h"

namespace velmora::platform {

struct Platform {
  Registry* registry = nullptr;
  System* system = nullptr;
  Files* files = nullptr;
  Resources* resources = nullptr;
  Spooler* spooler = nullptr;
  Services* services = nullptr;
  Processes* processes = nullptr;
  Shell* shell = nullptr;
  Trust* trust = nullptr;
  DeviceInstall* deviceInstall = nullptr;
  DeviceSetup* deviceSetup = nullptr;
  DeviceChannel* deviceChannel = nullptr;
  Clock* clock = nullptr;
  Console* console = nullptr;
  Bluetooth* bluetooth = nullptr;
  // Real on both builds (the simulated machine has no network of its own).
  Sockets* sockets = nullptr;
};

// The ports of this run. Installed once by the process entry (or by a test) before
// anything else runs; every component reaches the machine through it.
Platform& Current();
void Install(const Platform& platform);

}  // namespace velmora::platform
