// The search page's 500 ms USB rescan timer, as the pages of the setup road start and
// stop it (the port page starts it for the parallel/serial and custom kinds without
// showing the search page; the found-device and custom model pages stop it). The
// search page implements it; the main window finds it among its pages.
#pragma once

namespace velmora::wizard {

class CUsbRescan {
 public:
  virtual ~CUsbRescan() = default;
  // Starts (or restarts) the timer; `markChanged` raises the device list's changed
  // flag first so that the first tick refreshes the page that shows the list.
  virtual void StartRescanTimer(bool markChanged) = 0;
  virtual void StopRescanTimer() = 0;
  // One scan pass (what each tick does).
  virtual void ScanPass() = 0;
};

}  // namespace velmora::wizard
