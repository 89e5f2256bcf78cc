// How the devices' workers reach the main window: the Bluetooth search and the network
// search hand what they find to a sink; the pages give them these sinks, which turn a
// find into the numbered window message the page handles on the window thread. The
// devices themselves never see a window.
#pragma once

#include <cstdint>

#include "devices/bluetooth_search.h"
#include "devices/printer_udp_searcher.h"
#include "ui/window.h"

namespace velmora::wizard {

// Message 1127, sent synchronously: wParam 1, lParam `serial` (which search found the
// printer), the payload borrows the device information for the call.
devices::CThreadBluetoothSearch::FoundSink SendBluetoothFound(ui::WindowHandle window, int64_t serial = 0);

// Message 1126, posted: wParam 0, the record as the payload (the receiver owns it).
devices::CPrinterUdpSearcher::AnswerSink PostDiscoveryAnswer(ui::WindowHandle window);

}  // namespace velmora::wizard
