// CMsgWnd2UI: the message view, the coloured text log that the engine writes into
// from any thread while an operation runs. Layouts write it as
// <MsgWnd2 custombasedfrom="MsgWnd" .../>; the start-up registers the class
// "CMsgWnd2UI" with the toolkit. At most one view is live: construction makes the
// new view the live one, destruction clears it.
//
// ReportMessage (any thread) reads the live view's control id, its host window and
// its two display flags, prefixes the time stamp and posts message 1026 to the host
// window (wParam = the view's id, payload = the record). The toolkit turns the
// message into the view's own notification "CMsgWndUI::InsertMsg", and the view
// inserts the line on the UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/controls/controls.h"
#include "ui/toolkit.h"

namespace velmora::wizard {

// The message number of a message-view line (WM_USER + 2).
inline constexpr uint32_t kMsgInsertMessage = 1026;
inline constexpr std::string_view kInsertMsgNotify = "CMsgWndUI::InsertMsg";
// The view empties itself before an insertion once it holds more lines than this.
inline constexpr size_t kMaxViewLines = 4999;

// What travels from the posting thread to the view: the finished text and its
// colour (COLORREF). The view frees it after inserting it.
struct MessageRecord {
  std::string text;
  uint32_t color = 0;
};

class CMsgWnd2UI : public ui::RichEdit {
 public:
  CMsgWnd2UI();
  ~CMsgWnd2UI() override;

  std::string_view ClassName() const override { return "MsgWnd2UI"; }
  // The edit window is a rich edit of the class "MsgRichEditWnd".
  std::string_view NativeClassName() const override { return "MsgRichEditWnd"; }
  bool IsA(std::string_view typeName) const override;
  // "showdate" and "showtime": true exactly when the value is "true" (any case).
  bool SetAttribute(std::string_view name, std::string_view value, std::string* error = nullptr) override;
  void OnOwnNotify(const ui::Notify& notify) override;

  bool ShowDate() const { return showDate_; }
  bool ShowTime() const { return showTime_; }

  // Inserts one line (UI thread): empties the view first when it holds more than
  // kMaxViewLines lines.
  void InsertMessage(const MessageRecord& record);

 protected:
  void DoInit() override;
  void OnAttached() override;
  void OnDetaching() override;

 private:
  void Publish();
  bool showDate_ = true;
  bool showTime_ = true;
};

// The live view (UI thread), or null.
CMsgWnd2UI* LiveMessageView();

// The time stamp prefix for the display flags: date and time
// "%04d-%02d-%02d %02d:%02d:%02d.%03d : %s", date only "%04d-%02d-%02d : %s",
// time only "%02d:%02d:%02d.%03d : %s", neither the text unchanged.
std::string StampMessage(std::string_view text, bool showDate, bool showTime);

// Registers "CMsgWnd2UI" with the toolkit's control factory, maps message 1026 to
// the view's insertion and routes ReportMessage to the live view.
void RegisterMessageView(ui::Toolkit& toolkit);
// Stops routing reports (the toolkit is going away); nothing when not registered.
void UnregisterMessageView();

}  // namespace velmora::wizard
