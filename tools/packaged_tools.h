// The programs carried in the package, as the simulated machine runs them: a child
// command line naming one of them runs the tool's portable code against the machine.
#pragma once

namespace velmora::sim {
class Machine;
}

namespace velmora::tools {

// Registers the eight tools of the package's Drivers folder (devcon32.exe,
// devcon64.exe, devconARM64.exe, devconXP32.exe, ZivoVODx86.exe, ZivoVODx64.exe,
// ZivoVODarm64.exe, DrvInstallerSvc.exe) with Machine::RegisterTool.
void RegisterPackagedTools(velmora::sim::Machine& machine);

}  // namespace velmora::tools
