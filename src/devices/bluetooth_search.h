// The Bluetooth search of the Bluetooth page: a thread that searches the first local
// radio again and again (1 s apart) until the page clears its search flag, and hands
// each printer it finds to the user-interface thread by a synchronous message 1127;
// and the acceptance of a found printer into the device list.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "catalogue/driver_model.h"
#include "platform/bluetooth.h"

namespace velmora::devices {

// Message 1127: a Bluetooth printer found; wParam 1, the payload borrows the device
// information, valid only during the Send.
inline constexpr uint32_t kMsgBluetoothPrinterFound = 1127;
// Class of device of a printer: major class imaging, minor class printer, rendering
// service bit (0x040680).
inline constexpr uint32_t kPrinterClassOfDevice = 263808;
// The search's inquiry: 5 x 1.28 s.
inline constexpr uint8_t kInquiryTimeoutMultiplier = 5;
inline constexpr uint32_t kSearchPauseMs = 1000;

class CThreadBluetoothSearch {
 public:
  // Receives each printer found, on the search thread; the information is valid only
  // during the call.
  using FoundSink = std::function<void(const platform::BluetoothDeviceInfo& device)>;

  // `searching`: the page's search flag; the thread ends once it is 0.
  CThreadBluetoothSearch(std::atomic<int>& searching, FoundSink found);
  // Joins the thread (the flag must have been cleared).
  ~CThreadBluetoothSearch();
  CThreadBluetoothSearch(const CThreadBluetoothSearch&) = delete;
  CThreadBluetoothSearch& operator=(const CThreadBluetoothSearch&) = delete;

  void Start();
  void Join();

  // One search of the first radio (steps 1 to 4 without the pause); false when the
  // flag was cleared during it. `sent` counts the printers handed on.
  bool SearchOnce(int* sent = nullptr);
  // The thread's loop: searches, pauses 1 s on the clock port, until the flag is 0.
  void Run();

 private:
  std::atomic<int>& searching_;
  FoundSink found_;
  std::thread thread_;
};

// A found printer joins the device list unless its name is empty or a record of the
// same Bluetooth address is there; true when it was appended.
bool AcceptFoundPrinter(std::vector<catalogue::DriverModelRecord>& devices, const platform::BluetoothDeviceInfo& device);

}  // namespace velmora::devices
