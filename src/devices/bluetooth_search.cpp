/*
 * Runs the Bluetooth printer search on its own thread. Start launches Run, which repeats
 * SearchOnce with a pause until the shared search flag drops to 0. SearchOnce walks the first
 * radio's device list and passes each device of the printer class of device to the sink. The flag
 * is the only state shared with the page, and it is read between devices, after each pass and
 * after each pause. The destructor joins the thread, so the flag must be cleared first.
 */
#include "devices/bluetooth_search.h"

#include "devices/bluetooth_text.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace velmora::devices {

CThreadBluetoothSearch::CThreadBluetoothSearch(std::atomic<int>& searching, FoundSink found)
    : searching_(searching), found_(std::move(found)) {}

CThreadBluetoothSearch::~CThreadBluetoothSearch() { Join(); }

void CThreadBluetoothSearch::Start() {
  // Calling Start while the thread runs does nothing. After Join the thread object is no longer
  // joinable, so Start launches a new one.
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

void CThreadBluetoothSearch::Join() {
  if (thread_.joinable()) thread_.join();
}

bool CThreadBluetoothSearch::SearchOnce(int* sent) {
  platform::Bluetooth* bt = platform::Current().bluetooth;
  // Without a Bluetooth port the pass finds nothing but still returns the flag's state, so Run
  // keeps retrying after each pause while the flag is set.
  if (bt == nullptr) return searching_ != 0;
  platform::BluetoothFind radioFind = 0;
  platform::BluetoothRadio radio = 0;
  // No radio: nothing to search.
  if (bt->FindFirstRadio(radioFind, radio) != platform::kOk) return searching_ != 0;
  platform::BluetoothSearchParams params;
  params.returnAuthenticated = true;
  params.returnRemembered = true;
  params.returnUnknown = true;
  params.returnConnected = true;
  params.issueInquiry = true;
  params.timeoutMultiplier = kInquiryTimeoutMultiplier;
  params.radio = radio;
  platform::BluetoothFind deviceFind = 0;
  platform::BluetoothDeviceInfo device;
  bool more = bt->FindFirstDevice(params, deviceFind, device) == platform::kOk;
  bool go = true;
  while (more) {
    if (searching_ == 0) {
      go = false;
      break;
    }
    if (device.classOfDevice == kPrinterClassOfDevice) {
      found_(device);
      if (sent) ++*sent;
    }
    more = bt->FindNextDevice(deviceFind, device) == platform::kOk;
  }
  // Handles are closed in reverse order of opening, and only a nonzero device find handle is
  // closed.
  if (deviceFind) bt->FindDeviceClose(deviceFind);
  bt->CloseRadio(radio);
  bt->FindRadioClose(radioFind);
  // False both when the flag stopped the loop and when it was cleared after the last device, so
  // Run stops in either case.
  return go && searching_ != 0;
}

void CThreadBluetoothSearch::Run() {
  while (SearchOnce()) {
    platform::Current().clock->Sleep(kSearchPauseMs);
    if (searching_ == 0) return;
  }
}

bool AcceptFoundPrinter(std::vector<catalogue::DriverModelRecord>& devices, const platform::BluetoothDeviceInfo& device) {
  if (device.name.empty()) return false;
  catalogue::DriverModelRecord record;
  record.radioHandle = 0;
  record.bluetoothInfo = device;
  record.modelName = device.name;
  // Duplicates are judged on this text; for example, address 0x0011223344AA gives "0011223344AA",
  // so later passes finding the same printer add nothing.
  record.bluetoothAddress = BluetoothAddressText(device.address);
  for (const catalogue::DriverModelRecord& r : devices)
    if (r.bluetoothAddress == record.bluetoothAddress) return false;
  devices.push_back(std::move(record));
  return true;
}

}  // namespace velmora::devices
