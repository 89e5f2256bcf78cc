// Forms registered with a window: the order in which they see notifications and
// window messages, look-up by name, the title-bar buttons and window messages that
// become notifications of a control.
#include <functional>
#include <memory>

#include "common/text.h"

#include "ui_fixture.h"

namespace velmora::ui::testing {
namespace {

// A frame whose own handlers also write to the log, after the forms.
class RecordingFrame : public Window {
 public:
  // The log is not owned. In DispatchTest, log is declared before frame, so it is built first and
  // destroyed after it.
  explicit RecordingFrame(std::vector<std::string>* log) : log_(log) {}
  // The message id this frame's filter, or handler, reports as consumed. 0 means none, because no
  // test sends message 0.
  uint32_t filterConsumes = 0;
  uint32_t handleConsumes = 0;
  // Counts OnFinalMessage calls: 1 after the close button, 0 when the filter consumes the close
  // message.
  int finalMessages = 0;

 protected:
  void OnInit() override { log_->push_back("frame:init"); }
  void OnNotify(const Notify& n) override {
    log_->push_back("frame:" + std::string(n.Name()) + ":" + std::string(n.SenderName()));
  }
  // The filter is the first stage for every window message. Returning true stops the message
  // before the forms and HandleMessage.
  bool MessageFilter(Message& m) override {
    log_->push_back("frame:filter:" + std::to_string(m.id));
    return filterConsumes == m.id;
  }
  bool HandleMessage(Message& m) override {
    log_->push_back("frame:handle:" + std::to_string(m.id));
    return handleConsumes == m.id;
  }
  void OnFinalMessage() override { ++finalMessages; }

 private:
  std::vector<std::string>* log_;
};

class DispatchTest : public UiTest {
 protected:
  void SetUp() override {
    drv.AddResource("Frame.xml", WindowXml(R"(
        <HorizontalLayout name="bar" height="30">
          <Button name="windowminbtn"/><Button name="windowclosebtn"/>
        </HorizontalLayout>
        <Button name="btn_form_main_next" text="Next"/>
        <Edit name="text_find_key"/>)"));
    for (const char* tag : {"page1", "page2", "page3"}) {
      // The forms are held by unique_ptr so that a test can destroy one while it is still
      // registered. They are added before Create, so they take part in the init notifications.
      forms.push_back(std::make_unique<RecordingForm>(tag, &log));
      frame.AddForm(forms.back().get());
    }
    ASSERT_TRUE(frame.Create("Frame.xml")) << frame.LastError();
    frame.Show();
    drv.Pump();
  }

  std::vector<std::string> log;
  std::vector<std::unique_ptr<RecordingForm>> forms;
  RecordingFrame frame{&log};
};

// Every notification goes to the forms in registration order, then to the frame, one event at a
// time.
TEST_F(DispatchTest, FormsSeeEveryNotificationInRegistrationOrderThenTheFrame) {
  // Creation: every form's init in order, then the frame's; "windowinit" once shown.
  EXPECT_EQ(log, (std::vector<std::string>{"page1:init", "page2:init", "page3:init", "frame:init",
                                           "page1:windowinit:root", "page2:windowinit:root",
                                           "page3:windowinit:root", "frame:windowinit:root"}));
  log.clear();
  ASSERT_TRUE(drv.Click("btn_form_main_next")) << drv.LastError();
  ASSERT_TRUE(drv.Type("text_find_key", "58")) << drv.LastError();
  EXPECT_EQ(log, (std::vector<std::string>{"page1:click:btn_form_main_next", "page2:click:btn_form_main_next",
                                           "page3:click:btn_form_main_next", "frame:click:btn_form_main_next",
                                           "page1:textchanged:text_find_key", "page2:textchanged:text_find_key",
                                           "page3:textchanged:text_find_key", "frame:textchanged:text_find_key"}));
  // Showing again does not raise "windowinit" again.
  log.clear();
  // Hiding and showing again must not repeat "windowinit", which is raised only at the first show.
  frame.Show(false);
  frame.Show(true);
  drv.Pump();
  EXPECT_TRUE(log.empty());
}

TEST_F(DispatchTest, RegisteringTwiceKeepsTheFirstPlaceAndRemovedFormsHearNothing) {
  // Adding page1 a second time keeps its first place and sends it no second copy. Removing page2
  // takes it out of the order.
  frame.AddForm(forms[0].get());
  frame.RemoveForm(forms[1].get());
  log.clear();
  ASSERT_TRUE(drv.Click("BTN_FORM_MAIN_NEXT"));
  EXPECT_EQ(log, (std::vector<std::string>{"page1:click:btn_form_main_next", "page3:click:btn_form_main_next",
                                           "frame:click:btn_form_main_next"}));
  // A form destroyed while registered leaves the window.
  forms[2].reset();
  // The reset destroyed page3 while it was registered, so only page1 and the frame log the click.
  log.clear();
  ASSERT_TRUE(drv.Click("btn_form_main_next"));
  EXPECT_EQ(log, (std::vector<std::string>{"page1:click:btn_form_main_next", "frame:click:btn_form_main_next"}));
}

TEST_F(DispatchTest, WindowMessagesGoToTheFilterThenFormsInOrderUntilConsumed) {
  struct Case {
    uint32_t filter, form2, handle;
    std::vector<std::string> expected;
    bool consumed;
  };
  // Each case sets which stage consumes message 1126. In the second case page2 consumes it, so
  // page3 and HandleMessage never see it, and SendWindowMessage reports true. In the fourth case,
  // HandleMessage consumes it after all forms have run.
  const Case cases[] = {
      {0, 0, 0,
       {"frame:filter:1126", "page1:msg:1126", "page2:msg:1126", "page3:msg:1126", "frame:handle:1126"},
       false},
      {0, 1126, 0, {"frame:filter:1126", "page1:msg:1126", "page2:msg:1126"}, true},
      {1126, 0, 0, {"frame:filter:1126"}, true},
      {0, 0, 1126,
       {"frame:filter:1126", "page1:msg:1126", "page2:msg:1126", "page3:msg:1126", "frame:handle:1126"},
       true},
  };
  for (const Case& c : cases) {
    frame.filterConsumes = c.filter;
    forms[1]->Consume(c.form2);
    frame.handleConsumes = c.handle;
    log.clear();
    EXPECT_EQ(drv.SendWindowMessage(1126), c.consumed);
    EXPECT_EQ(log, c.expected);
  }
  // A posted message takes the same road, later.
  frame.filterConsumes = 0;
  forms[1]->Consume(0);
  frame.handleConsumes = 0;
  log.clear();
  // Post only queues the message, so nothing is logged until Pump. The five entries are the
  // filter, three forms and the handler.
  ASSERT_TRUE(frame.Post(Message(537)));
  EXPECT_TRUE(log.empty());
  drv.Pump();
  EXPECT_EQ(log.size(), 5u);
}

TEST_F(DispatchTest, ControlsAreFoundByNameInAnyLetterCase) {
  // Look-up ignores letter case, and Name returns the spelling from the layout.
  for (const char* name : {"btn_form_main_next", "BTN_FORM_MAIN_NEXT", "Btn_Form_Main_Next"}) {
    Control* c = frame.FindControl(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(c->Name(), "btn_form_main_next");
  }
  EXPECT_NE(frame.Find<Edit>("TEXT_find_KEY"), nullptr);
  EXPECT_EQ(frame.Find<Grid>("text_find_key"), nullptr);  // wrong type
  EXPECT_EQ(frame.FindControl("btn_form_main"), nullptr);
  EXPECT_EQ(frame.FindControl(""), nullptr);
  // Renaming keeps the index current; a removed control is gone from it.
  frame.FindControl("text_find_key")->SetName("Text_Other");
  // After SetName, the old name no longer finds the control and the new one does, in any case.
  EXPECT_EQ(frame.FindControl("text_find_key"), nullptr);
  EXPECT_NE(frame.FindControl("TEXT_OTHER"), nullptr);
  auto* root = frame.Find<Container>("root");
  ASSERT_TRUE(root->Remove(frame.FindControl("text_other")));
  EXPECT_EQ(frame.FindControl("text_other"), nullptr);
}

TEST_F(DispatchTest, TitleBarButtonsAreHandledByTheFrameBeforeThePages) {
  log.clear();
  ASSERT_TRUE(drv.Click("windowminbtn"));
  EXPECT_TRUE(frame.IsMinimized());
  frame.SetActivationMessage(49400);
  // SetActivationMessage registers 49400, so sending that message restores the minimised frame and
  // makes it active.
  drv.SendWindowMessage(49400);
  EXPECT_FALSE(frame.IsMinimized());
  EXPECT_EQ(drv.ActiveWindow(), &frame);

  log.clear();
  ASSERT_TRUE(drv.Click("windowclosebtn"));
  // The close message still passes the filter and the pages, then ends the window.
  EXPECT_EQ(log, (std::vector<std::string>{"frame:filter:16", "page1:msg:16", "page2:msg:16", "page3:msg:16",
                                           "frame:handle:16"}));
  // The close button's message passes every stage without being consumed. The window is then
  // destroyed, and OnFinalMessage runs exactly once.
  EXPECT_FALSE(frame.IsCreated());
  EXPECT_EQ(frame.finalMessages, 1);
}

TEST_F(DispatchTest, KeyMessagesReachTheFilterWithTheModifierKeysHeld) {
  // The main window's filter toggles debug mode on Ctrl+F9 and lets the key go on.
  class KeyFrame : public Window {
   public:
    // Counts only F9 presses seen while Ctrl is down. The filter returns false, so the key still
    // goes on to the other stages.
    int toggles = 0;

   protected:
    bool MessageFilter(Message& m) override {
      if (m.id == kMsgKeyDown && m.wParam == static_cast<uint64_t>(kVkF9) && GetToolkit()->IsKeyDown(kVkControl))
        ++toggles;
      return false;
    }
  } keys;
  ASSERT_TRUE(keys.Create("Frame.xml"));
  keys.Show();
  EXPECT_TRUE(drv.KeyDown(kVkF9, /*ctrl=*/true));
  EXPECT_TRUE(drv.KeyDown(kVkF9));
  EXPECT_TRUE(drv.KeyDown(kVkF9, true));
  // The presses are Ctrl+F9, F9 and Ctrl+F9, which gives 2. Afterwards Ctrl reads as up, so the
  // driver releases the modifier after each KeyDown.
  EXPECT_EQ(keys.toggles, 2);
  EXPECT_FALSE(drv.toolkit().IsKeyDown(kVkControl));
}

TEST_F(DispatchTest, AFilterThatConsumesCloseKeepsTheWindow) {
  // The filter consumes the close message, so Close(2) leaves the window created and
  // OnFinalMessage never runs.
  frame.filterConsumes = kMsgClose;
  frame.Close(2);
  drv.Pump();
  EXPECT_TRUE(frame.IsCreated());
  EXPECT_EQ(frame.finalMessages, 0);
}

TEST_F(DispatchTest, HandlersMayTakeAwayTheSenderOrTheWholeWindow) {
  // Each case: the layout, what the handler destroys, and the input that triggers it.
  class Destroyer : public Form {
   public:
    // Click, select-changed and draw-item notifications all go to this one callback, which each
    // variant sets.
    std::function<void(const Notify&)> act;
    void OnClick(const Notify& n) override { act(n); }
    void OnSelectChanged(const Notify& n) override { act(n); }
    void OnDrawItem(const Notify& n) override { act(n); }
  };
  // Clicking opt_b deselects opt_a and opt_c in group g, which raises more notifications during
  // the same click.
  drv.AddResource("Victim.xml", WindowXml(R"(
      <Option name="opt_a" group="g" selected="true"/><Option name="opt_b" group="g"/><Option name="opt_c" group="g" selected="true"/>
      <Grid name="grid_v" virtual="true"><Column/></Grid>)"));
  for (int variant = 0; variant < 4; ++variant) {
    Destroyer form;
    Window w;
    w.AddForm(&form);
    ASSERT_TRUE(w.Create("Victim.xml"));
    w.Show();
    drv.Pump();
    int calls = 0;
    // Variants 0 and 1 destroy the window during dispatch; 2 and 3 remove controls that are still
    // being notified. Dispatch must survive each case, and only variants 2 and 3 keep the window.
    form.act = [&](const Notify& n) {
      ++calls;
      if (variant == 0 && n.kind == NotifyKind::Click) w.Destroy();               // the window, on the click
      if (variant == 1 && n.SenderIs("opt_a")) w.Destroy();                      // while the group deselects
      if (variant == 2 && n.SenderIs("opt_a")) w.Find<Container>("root")->RemoveAll();  // the senders
      if (variant == 3 && n.kind == NotifyKind::DrawItem) w.Find<Container>("root")->Remove(n.sender);
    };
    if (variant < 3) {
      drv.Click("opt_b", &w);
    } else {
      auto* g = w.Find<Grid>("grid_v");
      // Setting 50 virtual rows makes the pump draw rows. The first draw-item removes the grid, so
      // exactly one call follows.
      g->SetVirtualRowCount(50);
      drv.Pump();
      EXPECT_EQ(calls, 1);  // the grid went away at its first row
    }
    EXPECT_GE(calls, 1) << variant;
    EXPECT_EQ(w.IsCreated(), variant >= 2) << variant;
  }
}

// A view that turns message 1026 into its own notification, as the message view does.
struct Line {
  std::string text;
  uint32_t color = 0;
  // Counts live Line objects, so the test can see that each posted payload is freed: 2 after
  // posting, 0 after pumping.
  static int alive;
  Line(std::string t, uint32_t c) : text(std::move(t)), color(c) { ++alive; }
  ~Line() { --alive; }
};
int Line::alive = 0;

class LineView : public RichEdit {
 public:
  std::string_view ClassName() const override { return "MsgWnd2UI"; }
  // Compares without regard to case and then asks RichEdit, so both "MsgWnd2UI" and "richedit"
  // match.
  bool IsA(std::string_view t) const override { return text::EqualsNoCase(t, "MsgWnd2UI") || RichEdit::IsA(t); }
  // Only the custom notification named "CMsgWndUI::InsertMsg" with a Line payload appends text.
  // Each line is added with its colour and followed by CRLF.
  void OnOwnNotify(const Notify& n) override {
    if (n.kind != NotifyKind::Custom || n.Name() != "CMsgWndUI::InsertMsg" || n.payload == nullptr) return;
    if (Line* line = n.payload->Get<Line>()) {
      AppendText(line->text, line->color);
      AppendText("\r\n", line->color);
    }
  }
};

TEST_F(DispatchTest, AMappedMessageBecomesANotificationOfTheNamedControlAndItsRecordIsFreed) {
  // The layout's MsgWnd2 element is built as a LineView, as the checks below confirm.
  drv.toolkit().RegisterControlClass("CMsgWnd2UI", [] { return std::make_unique<LineView>(); });
  // Message 1026, posted with a control id, is turned into this custom notification of that
  // control.
  drv.toolkit().MapMessageToNotify(1026, "CMsgWndUI::InsertMsg");
  drv.AddResource("View.xml", WindowXml(R"(<MsgWnd2 name="text_setup_msg" custombasedfrom="MsgWnd"/>)"));
  std::vector<std::string> viewLog;
  RecordingForm page("page", &viewLog);
  Window w;
  w.AddForm(&page);
  ASSERT_TRUE(w.Create("View.xml")) << w.LastError();
  auto* view = w.Find<RichEdit>("text_setup_msg");
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsA("MsgWnd2UI"));
  EXPECT_TRUE(view->IsA("richedit"));

  // The Line is handed to the message as its payload. The message carries the view's id, so the
  // notification goes to the view.
  ASSERT_TRUE(w.Post(Message(1026, view->Id(), 0, std::make_unique<Line>("Installing", 0xFF0000u))));
  ASSERT_TRUE(w.Post(Message(1026, view->Id(), 0, std::make_unique<Line>("failed", 0x0000FFu))));
  EXPECT_EQ(Line::alive, 2);
  drv.Pump();
  EXPECT_EQ(Line::alive, 0);
  EXPECT_EQ(view->Text(), "Installing\r\nfailed\r\n");
  EXPECT_EQ(view->ColorAt(0), 0xFF0000u);
  // "Installing\r\n" is 12 characters, so index 12 is the "f" of "failed", which has the second
  // colour.
  EXPECT_EQ(view->ColorAt(12), 0x0000FFu);
  // The pages saw the message first and then the notification.
  EXPECT_EQ(viewLog, (std::vector<std::string>{"page:init", "page:msg:1026", "page:CMsgWndUI::InsertMsg:text_setup_msg",
                                               "page:msg:1026", "page:CMsgWndUI::InsertMsg:text_setup_msg"}));
  // A message naming a control that is gone frees its record and changes nothing.
  ControlId gone = view->Id();
  // Removing every control leaves the saved id naming no control. A later message for it must
  // still free its Line, which keeps alive at 0.
  w.Find<Container>("root")->RemoveAll();
  ASSERT_TRUE(w.Post(Message(1026, gone, 0, std::make_unique<Line>("late", 0))));
  drv.Pump();
  EXPECT_EQ(Line::alive, 0);
}

}  // namespace
}  // namespace velmora::ui::testing
