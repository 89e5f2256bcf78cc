// The network search: one CPrinterUdpSearcher per local IPv4 address, the request sent
// once at the start and again on each tick of the page's one-second timer, the result
// list, and the no-printer warning.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/net_printer_record.h"
#include "devices/printer_udp_searcher.h"

namespace velmora::devices {

inline constexpr uint32_t kSearchTimerId = 1;
inline constexpr uint32_t kSearchResendMs = 1000;
inline constexpr uint64_t kNoPrinterWarningMs = 30000;
inline constexpr std::string_view kWarningManufacturer = "Morvex";

// The warning's texts: Chinese when the interface language is Simplified Chinese.
std::string_view NoPrinterWarningText(bool chineseSimplified);

class CNetPrinterSearch {
 public:
  // What the search needs of its page.
  struct Host {
    // Starts (period > 0) or stops (0) the page's repeating timer 1.
    std::function<void(uint32_t periodMs)> setTimer;
    // Shows the warning (OK and Cancel, empty caption); true for OK.
    std::function<bool(std::string_view text)> askContinue;
    // Each parsed answer (the receive thread's hand-over, normally message 1126).
    CPrinterUdpSearcher::AnswerSink answers;
  };

  explicit CNetPrinterSearch(Host host) : host_(std::move(host)) {}
  ~CNetPrinterSearch() { StopSearch(); }

  // Remembers the start tick, sets the warning pending, empties the result list, opens
  // one searcher per IPv4 address of the computer (broadcast, port 22369), sends the
  // request once from each, and starts timer 1 (1000 ms). No address list: no searcher.
  void StartSearch();
  // Timer 1: every searcher sends the request again; then the warning is considered
  // (`manufacturer` exactly "Morvex", still pending, no result, 30 s since the start).
  // False when the user declined the warning: the search has been stopped.
  bool Resend(const std::string& manufacturer, bool chineseSimplified);
  // Stops timer 1, closes every searcher, empties the searcher list.
  void StopSearch();

  // Message 1126 on the user-interface thread.
  CNetPrinterResults::Outcome OnAnswer(std::unique_ptr<NetPrinterRecord> record, std::string_view model,
                                       int portKind) {
    return results_.Accept(std::move(record), model, portKind);
  }

  const CNetPrinterResults& Results() const { return results_; }
  size_t SearcherCount() const { return searchers_.size(); }
  bool WarningPending() const { return warningPending_; }

 private:
  void SendRequest(CPrinterUdpSearcher& searcher);

  Host host_;
  std::vector<std::unique_ptr<CPrinterUdpSearcher>> searchers_;
  CNetPrinterResults results_;
  uint64_t startTick_ = 0;
  bool warningPending_ = false;
  bool timerRunning_ = false;
};

}  // namespace velmora::devices
