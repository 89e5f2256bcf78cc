// CThreadConfigNetWork: one network configuration task over a printer's USB channel
// (read or write the wired or wireless settings), its 3-second polls until the printer
// is reachable on the network, the 60-second time-out question, and the process-wide
// running-task record.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "devices/net_printer_record.h"
#include "devices/win_timer_thread.h"

namespace velmora::devices {

class CPrinterDevices;

// Message 1132: a configuration result; the payload owns a copy of the settings record,
// wParam the action.
inline constexpr uint32_t kMsgConfigNetworkResult = 1132;
inline constexpr uint32_t kConfigPollMs = 3000;
inline constexpr uint64_t kConfigWaitWindowMs = 60000;

enum ConfigAction : int {
  kActionReadWireless = 1,
  kActionWriteWireless = 2,
  kActionReadWired = 3,
  kActionWriteWired = 4,
};

// The time-out question's text.
std::string_view ConfigTimeoutText(bool wireless, bool chineseSimplified);

// What the task needs of the program around it.
struct ConfigNetworkHost {
  // Message 1132 to the result window (the receiver owns the record).
  std::function<void(std::unique_ptr<NetPrinterRecord> record, int action)> postResult;
  // The time-out box (owner the main window, empty caption, OK and Cancel): true for OK.
  std::function<bool(std::string_view text)> askRetry;
  // The configuration page's loading animation on (true) or off.
  std::function<void(bool on)> loading;
  bool chineseSimplified = false;
};

// The running-task record: the configuration thread that runs, none = 0.
struct RunningConfigTask {
  uint32_t threadId = 0;
  std::shared_ptr<ThreadHandle> handle;
};
RunningConfigTask CurrentConfigTask();

class CThreadConfigNetWork : public CWinTimerThread {
 public:
  // `settings`: what to write (the writing actions), filled with what was read.
  CThreadConfigNetWork(ConfigNetworkHost host, std::string devicePath, int action,
                       const NetPrinterRecord& settings = NetPrinterRecord{});

  // Creates the task and starts it at once; it deletes itself when it ends.
  static std::shared_ptr<ThreadHandle> Start(ConfigNetworkHost host, std::string devicePath, int action,
                                             const NetPrinterRecord& settings = NetPrinterRecord{});

 protected:
  bool InitInstance() override;
  void OnTimer(uint32_t timerId, uint64_t tick) override;
  void ExitInstance() override;

 private:
  bool Wireless() const { return action_ == kActionReadWireless || action_ == kActionWriteWireless; }
  // Opens a fresh channel; on failure both link flags become 0.
  bool OpenChannel(CPrinterDevices& channel);
  // Actions 1 and 3: read once; post when every query succeeded.
  void ReadOnce();
  // Actions 2 and 4 (and a retry): write the snapshot and restart the printer.
  void WriteSnapshot();
  // One poll; true when the task is finished.
  bool Poll();
  void PostResult();
  void Finish();

  ConfigNetworkHost host_;
  std::string devicePath_;
  int action_;
  NetPrinterRecord settings_;
  NetPrinterRecord snapshot_;
  uint32_t timerId_ = 0;
  uint64_t startTick_ = 0;
  uint64_t waitWindowMs_ = kConfigWaitWindowMs;
  bool finished_ = false;
};

}  // namespace velmora::devices
