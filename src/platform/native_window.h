// The owner of a window the system shows for a call (a message box, a port monitor's
// dialog, a driver's document properties, the printer's property sheet): the native
// handle of one of the program's windows as the toolkit gives it
// (ui::Toolkit::NativeHandle), or 0 for none. The ports carry it as an opaque value;
// only the Windows adapters turn it into an HWND. On the simulated machine it is
// recorded with the dialog it owns.
#pragma once

#include <cstdint>

namespace velmora::platform {

using NativeWindow = uintptr_t;
inline constexpr NativeWindow kNoOwner = 0;

}  // namespace velmora::platform
