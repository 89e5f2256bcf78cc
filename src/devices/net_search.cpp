#include "devices/net_search.h"

#include "platform/platform.h"

namespace velmora::devices {

std::string_view NoPrinterWarningText(bool chineseSimplified) {
  // The Chinese text is the box's own text in Simplified Chinese, not a source text to
  // translate: the language decides between it and the English text.
  if (chineseSimplified) {
    return "在网络中未找到任何打印机。\r\n\r\n请检查以下内容：\r\n- 请确保打印机已开机并处于就绪状态。\r\n- 确认电缆和网络连接正常。（请参阅用户指南。）\r\n- 与打印机的通信可能被阻断。如果您正在使用防病毒软件或防火墙，应暂时禁用它。\r\n是否继续搜索？\r\n这可能几分钟的时间";  // no translation: shown as it is
  }
  return "No printers could be found over the network.\r\nCheck the following:\r\n- Ensure the printer is On.\r\n- "
         "Verify that the cabling and network connections are good.(Please refer to User's Guide.)\r\n- "
         "Communication with the printer may be blocked. If you are using anti-virus software or a firewall you "
         "should temporarily disable it.\r\nSearch for the printer again? \r\nThis may take several minutes.";
}

void CNetPrinterSearch::SendRequest(CPrinterUdpSearcher& searcher) {
  // A failed send is ignored.
  searcher.SendTo(std::string("255.255.255.255"), kDiscoveryRequestPort,
                  reinterpret_cast<const uint8_t*>(kDiscoveryRequest.data()),
                  static_cast<uint32_t>(kDiscoveryRequest.size()));
}

void CNetPrinterSearch::StartSearch() {
  StopSearch();
  results_.Clear();
  startTick_ = platform::Current().clock->TickMs();
  warningPending_ = true;
  platform::Sockets* sockets = platform::Current().sockets;
  std::string name;
  std::vector<uint32_t> addresses;
  if (sockets == nullptr || sockets->HostName(name) != platform::kOk ||
      sockets->HostAddresses(addresses) != platform::kOk) {
    addresses.clear();
  }
  for (uint32_t ip : addresses) {
    auto searcher = std::make_unique<CPrinterUdpSearcher>(host_.answers);
    searcher->broadcast = 1;
    // A searcher whose bind fails stays in the list: its sends go out, nothing is
    // received on it.
    searcher->Open(platform::FormatIpv4(ip), kDiscoveryAnswerPort);
    SendRequest(*searcher);
    searchers_.push_back(std::move(searcher));
  }
  if (host_.setTimer) host_.setTimer(kSearchResendMs);
  timerRunning_ = true;
}

bool CNetPrinterSearch::Resend(const std::string& manufacturer, bool chineseSimplified) {
  if (searchers_.empty()) return true;
  for (auto& searcher : searchers_) SendRequest(*searcher);
  if (manufacturer == kWarningManufacturer && warningPending_ && results_.Empty() &&
      platform::Current().clock->TickMs() - startTick_ >= kNoPrinterWarningMs) {
    warningPending_ = false;
    bool goOn = host_.askContinue ? host_.askContinue(NoPrinterWarningText(chineseSimplified)) : true;
    if (!goOn) {
      StopSearch();
      return false;
    }
  }
  return true;
}

void CNetPrinterSearch::StopSearch() {
  if (timerRunning_ && host_.setTimer) host_.setTimer(0);
  timerRunning_ = false;
  for (auto& searcher : searchers_) searcher->Close();
  searchers_.clear();
}

}  // namespace velmora::devices
