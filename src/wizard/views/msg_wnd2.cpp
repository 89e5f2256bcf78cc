/*
 * Connects the engine's reports to the on-screen log across threads. RegisterMessageView installs
 * PostToView as the report sink; PostToView, on any thread, reads the live view's id, host window
 * and flags from atomics, stamps the text and posts a heap record to the host window. The toolkit
 * turns that message into the view's own notification, and OnOwnNotify takes the record and
 * appends it on the UI thread. The view republishes its id, host and flags on construction,
 * attribute changes, attach and init, and clears them on detach and destruction so that posts
 * stop.
 */
#include "wizard/views/msg_wnd2.h"

#include <atomic>
#include <cstdio>
#include <memory>

#include "base/report.h"
#include "common/text.h"
#include "platform/platform.h"
#include "ui/window.h"

namespace velmora::wizard {
namespace {

// Read by ReportMessage on any thread; written on the UI thread only.
struct LiveView {
  std::atomic<CMsgWnd2UI*> view{nullptr};
  std::atomic<uint64_t> viewId{0};
  std::atomic<uint64_t> hostWindow{0};
  std::atomic<bool> showDate{true};
  std::atomic<bool> showTime{true};
  std::atomic<ui::Toolkit*> toolkit{nullptr};
};

LiveView& Live() {
  static LiveView live;
  return live;
}

void PostToView(uint32_t color, const std::string& text) {
  LiveView& live = Live();
  ui::Toolkit* toolkit = live.toolkit.load();
  uint64_t host = live.hostWindow.load();
  uint64_t id = live.viewId.load();
  // Any of the three missing means no window can receive the line, so it is dropped without error,
  // e.g. a report made before the view's window exists.
  if (toolkit == nullptr || host == 0 || id == 0) return;  // no view: dropped
  auto record = std::make_unique<MessageRecord>();
  // The stamp is taken on the posting thread, so it shows when the line was reported, not when it
  // was shown.
  record->text = StampMessage(text, live.showDate.load(), live.showTime.load());
  record->color = color;
  toolkit->Post(host, ui::Message(kMsgInsertMessage, id, 0, std::move(record)));
}

}  // namespace

std::string StampMessage(std::string_view text, bool showDate, bool showTime) {
  if (!showDate && !showTime) return std::string(text);
  platform::LocalTime t = platform::Current().clock->Now();
  // The longest prefix, date and time with a four-digit year, is 26 characters, well inside 64.
  char prefix[64];
  if (showDate && showTime) {
    std::snprintf(prefix, sizeof prefix, "%04d-%02d-%02d %02d:%02d:%02d.%03d : ", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, t.millisecond);
  } else if (showDate) {
    std::snprintf(prefix, sizeof prefix, "%04d-%02d-%02d : ", t.year, t.month, t.day);
  } else {
    std::snprintf(prefix, sizeof prefix, "%02d:%02d:%02d.%03d : ", t.hour, t.minute, t.second, t.millisecond);
  }
  return prefix + std::string(text);
}

// The newest view becomes the live one even when another exists; its host stays 0 until it has a
// window.
CMsgWnd2UI::CMsgWnd2UI() {
  Live().view = this;
  Publish();
}

CMsgWnd2UI::~CMsgWnd2UI() {
  LiveView& live = Live();
  // Only the live view clears the shared values, so destroying an older view leaves a newer one
  // routed.
  if (live.view.load() == this) {
    live.view = nullptr;
    live.viewId = 0;
    live.hostWindow = 0;
  }
}

bool CMsgWnd2UI::IsA(std::string_view typeName) const {
  return text::EqualsNoCase(typeName, "MsgWnd2UI") || ui::RichEdit::IsA(typeName);
}

bool CMsgWnd2UI::SetAttribute(std::string_view name, std::string_view value, std::string* error) {
  if (text::EqualsNoCase(name, "showdate")) {
    // Any value other than "true" in any case turns the flag off; "1" gives false.
    showDate_ = text::EqualsNoCase(value, "true");
    Publish();
  } else if (text::EqualsNoCase(name, "showtime")) {
    showTime_ = text::EqualsNoCase(value, "true");
    Publish();
  }
  // Every attribute, including the two handled here, still goes to the rich edit.
  return ui::RichEdit::SetAttribute(name, value, error);
}

void CMsgWnd2UI::Publish() {
  LiveView& live = Live();
  if (live.view.load() != this) return;
  live.showDate = showDate_;
  live.showTime = showTime_;
  live.viewId = Id();
  ui::Window* w = GetWindow();
  live.hostWindow = w != nullptr ? w->Handle() : 0;
}

void CMsgWnd2UI::OnAttached() { Publish(); }

void CMsgWnd2UI::DoInit() {
  ui::RichEdit::DoInit();
  Publish();
}

void CMsgWnd2UI::OnDetaching() {
  LiveView& live = Live();
  // Only the host is cleared, so posts stop while id and flags stay for a later attach to
  // republish.
  if (live.view.load() == this) live.hostWindow = 0;
}

void CMsgWnd2UI::OnOwnNotify(const ui::Notify& notify) {
  if (notify.kind != ui::NotifyKind::Custom || notify.customName != kInsertMsgNotify || notify.sender != this) return;
  if (notify.payload == nullptr) return;
  // Take moves ownership out of the payload; the record is freed when this scope ends.
  std::unique_ptr<MessageRecord> record = notify.payload->Take<MessageRecord>();
  if (record) InsertMessage(*record);
}

void CMsgWnd2UI::InsertMessage(const MessageRecord& record) {
  // Once LineCount exceeds 4999 the view is emptied before the line is added, so the log restarts
  // from that line.
  if (LineCount() > kMaxViewLines) Clear();
  AppendText(record.text, record.color);
  AppendText("\r\n", record.color);
}

CMsgWnd2UI* LiveMessageView() { return Live().view.load(); }

void RegisterMessageView(ui::Toolkit& toolkit) {
  toolkit.RegisterControlClass("CMsgWnd2UI", [] { return std::make_unique<CMsgWnd2UI>(); });
  toolkit.MapMessageToNotify(kMsgInsertMessage, kInsertMsgNotify);
  // The toolkit is stored before the sink is installed, so the first routed report already finds
  // it.
  Live().toolkit = &toolkit;
  base::SetMessageSink(PostToView);
}

void UnregisterMessageView() {
  // Only the routing this module installed is removed.
  if (Live().toolkit.exchange(nullptr) != nullptr) base::SetMessageSink({});
}

}  // namespace velmora::wizard
