/*
 * Runs one network configuration task on its own timer thread and opens a fresh USB channel to the
 * printer for each step. Starting records the thread as the running task and turns the loading
 * animation on. A read action reads the wired or wireless state once and posts it when every query
 * succeeds; a write action writes the snapshot and restarts the printer. Wired reads and both
 * writes then poll every 3 seconds until the printer answers at its network address, asking
 * whether to go on once 60 seconds have passed. Leaving clears the record and turns the animation
 * off.
 */
#include "devices/thread_config_network.h"

#include "devices/net_config_protocol.h"
#include "devices/printer_devices.h"
#include "platform/platform.h"

namespace velmora::devices {
namespace {

// Guards g_running, which the configuration thread writes and CurrentConfigTask reads from other
// threads.
std::mutex g_runningMutex;
RunningConfigTask g_running;

uint64_t Now() { return platform::Current().clock->TickMs(); }

}  // namespace

std::string_view ConfigTimeoutText(bool wireless, bool chineseSimplified) {
  // The Chinese texts are the box's own texts in Simplified Chinese, not source texts to
  // translate: the language decides between them and the English texts.
  if (wireless && chineseSimplified) {
    return "请检查以下内容：\r\n- 检查打印机是否已开启。\r\n- 确认电缆和网络连接正常。（请参阅用户手册。）\r\n- 验证 Wi-Fi SSID 和 Wi-Fi 密码正确。\r\n- 与打印机的通信可能被阻止。如果您使用防病毒软件或防火墙，请暂时将其禁用。\r\n是否再次搜索设备？\r\n这可能需要几分钟。";  // no translation: shown as it is
  }
  if (chineseSimplified) {
    return "请检查以下内容：\r\n- 检查打印机是否已开启。\r\n- 确认电缆和网络连接正常。（请参阅用户指南。）\r\n- 与打印机的通信可能被阻止。如果您使用防病毒软件或防火墙，请暂时将其禁用。\r\n是否再次搜索设备？\r\n这可能需要几分钟。";  // no translation: shown as it is
  }
  if (wireless) {
    return "No printers could be found over the network.\r\n\r\nCheck the following:\r\n- Check that the printer "
           "is On.\r\n- Verify that the cabling and network connections are good.(Please refer to User "
           "Manual.)\r\n- Verify Wi-Fi SSID and Wi-Fi password.\r\n- Communication with the printer may be "
           "blocked. If you are using anti-virus software or a firewall you should temporarily disable "
           "it.\r\nSearch for the printer again? \r\nThis may take several minutes.";
  }
  return "No printers could be found over the network.\r\n\r\nCheck the following:\r\n- Check that the printer is "
         "On.\r\n- Verify that the cabling and network connections are good.(Please refer to User's "
         "Guide.)\r\n- Communication with the printer may be blocked. If you are using anti-virus software or a "
         "firewall you should temporarily disable it.\r\nSearch for the printer again? \r\nThis may take "
         "several minutes.";
}

RunningConfigTask CurrentConfigTask() {
  std::lock_guard lock(g_runningMutex);
  return g_running;
}

CThreadConfigNetWork::CThreadConfigNetWork(ConfigNetworkHost host, std::string devicePath, int action,
                                           const NetPrinterRecord& settings)
    : host_(std::move(host)), devicePath_(std::move(devicePath)), action_(action), settings_(settings) {}

std::shared_ptr<ThreadHandle> CThreadConfigNetWork::Start(ConfigNetworkHost host, std::string devicePath, int action,
                                                          const NetPrinterRecord& settings) {
  auto* task = new CThreadConfigNetWork(std::move(host), std::move(devicePath), action, settings);
  // The handle is taken before the thread starts: once it runs, the task may end and delete
  // itself, so the task is not touched afterwards.
  std::shared_ptr<ThreadHandle> handle = task->Handle();
  task->CreateThread();
  return handle;
}

bool CThreadConfigNetWork::OpenChannel(CPrinterDevices& channel) {
  if (channel.OpenDevice(devicePath_)) return true;
  // Both flags are cleared, so any result posted after this failure reports no link.
  settings_.wiredLinkUp = 0;
  settings_.wirelessLinkUp = 0;
  return false;
}

void CThreadConfigNetWork::PostResult() {
  if (host_.postResult) host_.postResult(std::make_unique<NetPrinterRecord>(settings_), action_);
}

void CThreadConfigNetWork::Finish() {
  finished_ = true;
  PostThreadMessage(kThreadMsgQuit);
}

void CThreadConfigNetWork::ReadOnce() {
  CPrinterDevices channel;
  if (!OpenChannel(channel)) return;
  bool wireless = Wireless();
  // When the channel cannot be opened or a query fails, nothing is posted.
  if (!(wireless ? ReadWirelessState(channel, settings_) : ReadWiredState(channel, settings_))) return;
  channel.CloseDevice();
  int32_t& linked = wireless ? settings_.wirelessLinkUp : settings_.wiredLinkUp;
  const std::string& address = wireless ? settings_.wirelessIp : settings_.wiredIp;
  // A link the printer reports counts only when its address is usable and the printer port answers
  // there.
  if (linked != 0 && IsUsableAddress(address)) linked = ProbePrinterPort(address) ? 1 : 0;
  PostResult();
}

void CThreadConfigNetWork::WriteSnapshot() {
  CPrinterDevices channel;
  if (!OpenChannel(channel)) return;
  bool wireless = Wireless();
  if (wireless ? WriteWirelessSettings(channel, snapshot_) : WriteWiredSettings(channel, snapshot_)) {
    WriteRestart(channel);
  } else {
    (wireless ? settings_.wirelessLinkUp : settings_.wiredLinkUp) = 0;
  }
}

bool CThreadConfigNetWork::InitInstance() {
  {
    std::lock_guard lock(g_runningMutex);
    g_running = RunningConfigTask{ThreadId(), Handle()};
  }
  if (host_.loading) host_.loading(true);
  startTick_ = Now();
  // The snapshot keeps the settings to write, because settings_ is overwritten with the state read
  // during polls.
  snapshot_ = settings_;
  switch (action_) {
    case kActionReadWireless:
      ReadOnce();
      // Returning false ends the thread after the single read, with no polling, unlike the wired
      // read below.
      return false;  // the thread ends
    case kActionReadWired:
      ReadOnce();
      break;
    case kActionWriteWireless:
    case kActionWriteWired:
      WriteSnapshot();
      break;
    default:
      return false;
  }
  timerId_ = SetTimer(kConfigPollMs);
  return true;
}

bool CThreadConfigNetWork::Poll() {
  // Only a wireless write polls the wireless state; a wired read or write polls the wired state.
  bool wireless = action_ == kActionWriteWireless;
  int32_t& linked = wireless ? settings_.wirelessLinkUp : settings_.wiredLinkUp;
  {
    CPrinterDevices channel;
    // A printer that cannot be opened (restarting, unplugged) keeps the task going,
    // without considering the time-out.
    if (!OpenChannel(channel)) return false;
    bool read = wireless ? ReadWirelessState(channel, settings_) : ReadWiredState(channel, settings_);
    channel.CloseDevice();
    const std::string& address = wireless ? settings_.wirelessIp : settings_.wiredIp;
    if (read && linked != 0 && IsUsableAddress(address) && ProbePrinterPort(address)) {
      linked = 1;
      PostResult();
      Finish();
      return true;
    }
  }
  linked = 0;
  // Example: started at tick 1000, a poll at 50000 is 49000 ms in, under the 60000 ms window, so
  // it keeps waiting; at 61000 the question is asked.
  if (Now() - startTick_ < waitWindowMs_) return false;
  bool retry = host_.askRetry ? host_.askRetry(ConfigTimeoutText(wireless, host_.chineseSimplified)) : false;
  if (!retry) {
    PostResult();
    Finish();
    return true;
  }
  // Retrying restarts the window and writes the snapshot again.
  startTick_ = Now();
  WriteSnapshot();
  return false;
}

void CThreadConfigNetWork::OnTimer(uint32_t timerId, uint64_t) {
  // Each tick kills its timer and sets a new one after the poll, so the 3 seconds run from the end
  // of the poll; no new timer is set once the task has finished.
  KillTimer(timerId);
  if (finished_) return;
  Poll();
  if (!finished_) timerId_ = SetTimer(kConfigPollMs);
}

void CThreadConfigNetWork::ExitInstance() {
  {
    std::lock_guard lock(g_runningMutex);
    // Only this thread's own record is cleared, so a newer task that has already taken the record
    // keeps it.
    if (g_running.threadId == ThreadId()) g_running.threadId = 0;
  }
  if (host_.loading) host_.loading(false);
}

}  // namespace velmora::devices
