/*
 * One process-wide sink is kept under a mutex. ReportMessage copies the sink under the lock and
 * calls the copy outside it, so the sink can be replaced while a line is being delivered.
 */
#include "base/report.h"

#include <mutex>

namespace velmora::base {
namespace {
std::mutex g_sinkLock;
MessageSink g_sink;
}  // namespace

void SetMessageSink(MessageSink sink) {
  std::lock_guard<std::mutex> guard(g_sinkLock);
  g_sink = std::move(sink);
}

void ReportMessage(uint32_t color, const std::string& text) {
  MessageSink sink;
  {
    std::lock_guard<std::mutex> guard(g_sinkLock);
    sink = g_sink;
  }
  if (sink) sink(color, text);
}

}  // namespace velmora::base
