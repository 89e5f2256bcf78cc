/*
 * Builds the callbacks that the searches call with what they find. Each callback turns a find into
 * a window message through the current toolkit. A Bluetooth find is sent synchronously and its
 * device is only borrowed for that call. A network answer is posted, and ownership of its record
 * passes to the receiver.
 */
#include "wizard/worker_sinks.h"

#include "ui/toolkit.h"

namespace velmora::wizard {

devices::CThreadBluetoothSearch::FoundSink SendBluetoothFound(ui::WindowHandle window, int64_t serial) {
  return [window, serial](const platform::BluetoothDeviceInfo& device) {
    // When no toolkit is current, the find is dropped without a message.
    if (ui::Toolkit* toolkit = ui::Toolkit::Current())
      toolkit->Send(window, ui::Message(devices::kMsgBluetoothPrinterFound, 1, serial, ui::Payload::Borrow(&device)));
  };
}

devices::CPrinterUdpSearcher::AnswerSink PostDiscoveryAnswer(ui::WindowHandle window) {
  return [window](std::unique_ptr<devices::NetPrinterRecord> record) {
    // Posting is asynchronous, so the record is moved into the message rather than borrowed.
    if (ui::Toolkit* toolkit = ui::Toolkit::Current())
      toolkit->Post(window, ui::Message(devices::kMsgDiscoveryAnswer, 0, 0, std::move(record)));
  };
}

}  // namespace velmora::wizard
