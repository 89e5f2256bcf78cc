// Modal dialogs, message boxes and pop-up menus.
#include <thread>

#include "platform/system.h"
#include "ui_fixture.h"

namespace velmora::ui::testing {
namespace {

// Style flags handed to Toolkit::MessageBox; kMbDefButton2 is OR-ed with a button set, so an
// unanswered Yes/No box returns the second button, kIdNo, as the test at the end of this file
// checks.
constexpr uint32_t kMbOkCancel = 0x1;
constexpr uint32_t kMbYesNo = 0x4;
constexpr uint32_t kMbDefButton2 = 0x100;

// A dialog that asks before it ends with OK.
class ConfirmDialog : public Dialog {
 public:
  // Holds the password edit's text, copied only when the confirmation box answers kIdOk; it stays
  // empty when the dialog ends any other way, for example through the title-bar close button.
  std::string saved;

 protected:
  // Only clicks matter here. OK opens a message box owned by this dialog, and only a kIdOk answer
  // saves the text and ends the modal loop with 1; any other answer leaves the dialog running.
  // Cancel ends the loop with 2.
  void OnNotify(const Notify& n) override {
    if (n.kind != NotifyKind::Click) return;
    if (n.SenderIs("btn_ok")) {
      int answer = GetToolkit()->MessageBox(this, "Apply the settings?", "", kMbOkCancel);
      if (answer == platform::kIdOk) {
        saved = Find<Edit>("edit_wifi_password")->Text();
        EndModal(1);
      }
    } else if (n.SenderIs("btn_cancel")) {
      EndModal(2);
    }
  }
};

// Each test starts with the main frame created from MainFrame.xml, shown and pumped.
// DlgConfigWifi.xml carries the title "Wi-Fi" that the translator test rewrites, and a
// windowclosebtn that the close test clicks.
class DialogTest : public UiTest {
 protected:
  void SetUp() override {
    drv.AddResource("MainFrame.xml", WindowXml(R"(<Button name="windowlangbtn"/>)"));
    drv.AddResource("DlgConfigWifi.xml", WindowXml(R"(
        <Edit name="edit_wifi_password"/>
        <Button name="btn_ok" text="OK"/><Button name="btn_cancel" text="Cancel"/>
        <Button name="windowclosebtn"/>)",
                                                   R"(size="420,380" title="Wi-Fi")"));
    // A failed Create stops the test here, and LastError is printed with the failure.
    ASSERT_TRUE(frame.Create("MainFrame.xml")) << frame.LastError();
    frame.Show();
    drv.Pump();
  }
  Window frame;
};

TEST_F(DialogTest, AModalDialogRunsUntilEndModalAndItsMessageBoxIsAnswered) {
  ConfirmDialog dlg;
  // Starts true, so the check after DoModal fails unless the click on the owner's button reports
  // false while the dialog runs.
  bool ownerTookInput = true;
  drv.OnNextModal([&](Window& active) {
    EXPECT_EQ(&active, &dlg);
    EXPECT_EQ(drv.ActiveWindow(), &dlg);
    // The owner is disabled while the dialog runs.
    ownerTookInput = drv.Click("windowlangbtn", &frame);
    ASSERT_TRUE(drv.Type("edit_wifi_password", "secret")) << drv.LastError();
    // Each queued answer is used by the next box only: Cancel for the first OK press, then OK for
    // the second.
    drv.AnswerNextMessageBox(platform::kIdCancel);
    ASSERT_TRUE(drv.Click("btn_ok"));  // answered Cancel: the dialog stays
    EXPECT_TRUE(dlg.IsCreated());
    drv.AnswerNextMessageBox(platform::kIdOk);
    ASSERT_TRUE(drv.Click("btn_ok"));
  });
  // DoModal returns only after EndModal, and its value is the EndModal argument, 1 here.
  EXPECT_EQ(dlg.DoModal("DlgConfigWifi.xml", &frame), 1);
  EXPECT_FALSE(ownerTookInput);
  EXPECT_EQ(dlg.saved, "secret");
  EXPECT_FALSE(dlg.IsCreated());
  EXPECT_TRUE(frame.IsEnabled());
  EXPECT_EQ(drv.ActiveWindow(), &frame);
  auto boxes = drv.MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Apply the settings?");
  EXPECT_EQ(boxes[0].answer, platform::kIdCancel);
  EXPECT_TRUE(boxes[0].answered);
  // The dialog is destroyed by now, but its record keeps the handle it had when the box was shown.
  EXPECT_NE(boxes[0].owner, 0u);  // the dialog's handle, recorded while it lived
  EXPECT_TRUE(drv.Failures().empty());
}

TEST_F(DialogTest, MinimisingAModalDialogTakesItsOwnerAlongAndRestoringEitherRestoresBoth) {
  // Two passes with a fresh dialog each: the first restores the dialog, the second restores the
  // owner, and in both cases both windows must end up restored.
  for (bool restoreOwner : {false, true}) {
    Dialog dlg;
    drv.OnNextModal([&](Window&) {
      dlg.Minimize();
      EXPECT_TRUE(dlg.IsMinimized());
      EXPECT_TRUE(frame.IsMinimized());
      if (restoreOwner) frame.Restore();
      else dlg.Restore();
      EXPECT_FALSE(dlg.IsMinimized()) << restoreOwner;
      EXPECT_FALSE(frame.IsMinimized()) << restoreOwner;
      dlg.EndModal(1);
    });
    EXPECT_EQ(dlg.DoModal("DlgConfigWifi.xml", &frame), 1);
  }
  // A window that is not a running modal dialog minimises alone.
  Window tool;
  // This window has frame as owner but runs no modal loop, so minimising it must leave frame as it
  // is.
  ASSERT_TRUE(tool.Create("DlgConfigWifi.xml", &frame)) << tool.LastError();
  tool.Show();
  tool.Minimize();
  EXPECT_FALSE(frame.IsMinimized());
}

TEST_F(DialogTest, LayoutTitlesPassThroughTheTranslatorAgainAtEveryLanguageReload) {
  // The translator is applied to the layout title at Create, so "Wi-Fi" becomes "WLAN".
  drv.toolkit().SetTranslator([](std::string_view s) { return s == "Wi-Fi" ? std::string("WLAN") : std::string(s); });
  Window w;
  ASSERT_TRUE(w.Create("DlgConfigWifi.xml", &frame)) << w.LastError();
  EXPECT_EQ(w.Title(), "WLAN");
  drv.toolkit().SetTranslator([](std::string_view s) { return std::string(s) + "!"; });
  // ReloadLanguage translates the layout's own "Wi-Fi" again, not the current "WLAN", so the new
  // translator gives "Wi-Fi!" and not "WLAN!".
  w.ReloadLanguage();
  EXPECT_EQ(w.Title(), "Wi-Fi!");
  // A title set by code stays as it is.
  w.SetTitle("Mine");
  w.ReloadLanguage();
  EXPECT_EQ(w.Title(), "Mine");
  // Leaves the toolkit with an empty translator after this test.
  drv.toolkit().SetTranslator({});
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscTheCancelOrCloseButton) {
  // In DlgKeys.xml, btn_ok is marked default and btn_no cancel. DlgClose.xml marks neither, so Esc
  // falls back to windowclosebtn, and Enter has no button to press.
  drv.AddResource("DlgKeys.xml", WindowXml(R"(
      <Button name="btn_apply" text="Apply"/><Button name="btn_ok" text="OK" default="true"/>
      <Button name="btn_no" text="No" cancel="true"/><Button name="windowclosebtn"/>)"));
  drv.AddResource("DlgClose.xml", WindowXml(R"(<Button name="btn_ok" text="OK"/><Button name="windowclosebtn"/>)"));
  struct Case {
    const char* layout;
    int key;
    int result;  // -1: the dialog stays
  };
  // Worked cases: Enter clicks btn_ok and gives 10, Esc clicks btn_no and gives 20. In DlgClose,
  // Esc closes with 2, and Enter does nothing, so the callback ends the loop with -1.
  const Case cases[] = {{"DlgKeys.xml", kVkReturn, 10},  {"DlgKeys.xml", kVkEscape, 20},
                        {"DlgClose.xml", kVkEscape, 2},  {"DlgClose.xml", kVkReturn, -1}};
  for (const Case& c : cases) {
    class KeyDialog : public Dialog {
     protected:
      void OnNotify(const Notify& n) override {
        if (n.kind != NotifyKind::Click) return;
        if (n.SenderIs("btn_ok")) EndModal(10);
        if (n.SenderIs("btn_no")) EndModal(20);
      }
    } dlg;
    drv.OnNextModal([&](Window& d) {
      drv.KeyDown(c.key, false, false, false, &d);
      // If the key did not end the dialog, the callback ends it with -1 so that DoModal returns.
      // The check skips dialogs the key has already ended.
      if (d.IsCreated() && !d.IsModalEnded()) d.EndModal(-1);
    });
    EXPECT_EQ(dlg.DoModal(c.layout, &frame), c.result) << c.layout << " " << c.key;
  }
  // The main window (not modal) reacts to neither.
  ASSERT_TRUE(drv.KeyDown(kVkEscape, false, false, false, &frame));
  // KeyDown on the non-modal frame still reports true, and Esc leaves the frame created.
  EXPECT_TRUE(frame.IsCreated());
}

TEST_F(DialogTest, TheTitleBarCloseButtonEndsADialogWithCancel) {
  ConfirmDialog dlg;
  drv.OnNextModal([&](Window&) { ASSERT_TRUE(drv.Click("windowclosebtn")); });
  // ConfirmDialog ignores windowclosebtn, so the 2 comes from the close button's own handling. No
  // box was answered OK, so saved stays empty.
  EXPECT_EQ(dlg.DoModal("DlgConfigWifi.xml", &frame), 2);
  EXPECT_TRUE(dlg.saved.empty());
}

TEST_F(DialogTest, AWorkerStartedAtWindowInitClosesTheLoadingDialog) {
  drv.AddResource("DlgLoading.xml", WindowXml(R"(<AnimPicture name="pic_loading" framedelay="200" autoplay="true"
      frames="images/Loading/1.png;images/Loading/2.png"/>)"));
  // The loading dialog starts the operation worker when it is first shown; the
  // worker posts the close message to the dialog when done.
  class LoadingDialog : public Dialog {
   public:
    // The thread is started in OnNotify and must be joined before the dialog is destroyed, since
    // destroying a joinable std::thread terminates the program.
    std::thread worker;
    std::vector<int> progress;

   protected:
    void OnNotify(const Notify& n) override {
      if (n.kind != NotifyKind::WindowInit) return;
      Toolkit* tk = GetToolkit();
      WindowHandle h = Handle();
      // The worker captures only the toolkit pointer and the handle, not the dialog. It posts
      // three progress messages, then a close message whose 5 becomes the ShowModal result.
      worker = std::thread([tk, h] {
        for (int i = 1; i <= 3; ++i) tk->Post(h, Message(1026, static_cast<uint64_t>(i)));
        tk->Post(h, Message(kMsgClose, 5));
      });
    }
    bool HandleMessage(Message& m) override {
      if (m.id == 1026) progress.push_back(static_cast<int>(m.wParam));
      // Only message 1026 is claimed, so the close message goes on to the dialog's own handling.
      return m.id == 1026;
    }
  };
  LoadingDialog dlg;
  ASSERT_TRUE(dlg.Create("DlgLoading.xml", &frame));
  // The animation is already playing after Create because of autoplay, before ShowModal starts the
  // loop.
  EXPECT_TRUE(dynamic_cast<AnimPicture*>(dlg.FindControl("pic_loading"))->IsPlaying());
  EXPECT_EQ(dlg.ShowModal(), 5);
  dlg.worker.join();
  EXPECT_EQ(dlg.progress, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(drv.Failures().empty());
}

TEST_F(DialogTest, UnansweredBoxesTakeTheDefaultButtonAndBoxesWorkFromWorkers) {
  Toolkit& tk = drv.toolkit();
  // No answer is queued, so each box returns its default button: OK for OK/Cancel, and No for
  // Yes/No with kMbDefButton2.
  EXPECT_EQ(tk.MessageBox(&frame, "Continue searching?", "", kMbOkCancel), platform::kIdOk);
  EXPECT_EQ(tk.MessageBox(nullptr, "Remove?", "Error", kMbYesNo | kMbDefButton2), platform::kIdNo);
  drv.AnswerNextMessageBox(platform::kIdCancel);
  int workerAnswer = 0;
  // The queued Cancel is taken by this box, shown from a non-UI thread. The join comes before
  // workerAnswer is read.
  std::thread worker([&] { workerAnswer = tk.MessageBox(nullptr, "Time-out", "", kMbOkCancel); });
  worker.join();
  EXPECT_EQ(workerAnswer, platform::kIdCancel);
  auto boxes = drv.MessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_FALSE(boxes[0].answered);
  EXPECT_EQ(boxes[0].owner, frame.Handle());
  EXPECT_EQ(boxes[1].caption, "Error");
  EXPECT_TRUE(boxes[2].answered);
  // Only the third box was answered from the queue. Its record notes that it ran off the UI
  // thread.
  EXPECT_FALSE(boxes[2].onUiThread);
}

TEST_F(DialogTest, AModalDialogWithoutInputEndsAtTheWatchdogInsteadOfHanging) {
  // With no callback, nothing ends the dialog. The zero watchdog ends DoModal at once with -1 and
  // records one failure that names the layout.
  drv.backend().SetWatchdog(std::chrono::milliseconds(0));  // no real waiting in a test
  ConfirmDialog dlg;
  EXPECT_EQ(dlg.DoModal("DlgConfigWifi.xml", &frame), -1);
  ASSERT_EQ(drv.Failures().size(), 1u);
  EXPECT_NE(drv.Failures()[0].find("DlgConfigWifi.xml"), std::string::npos);
}

TEST_F(DialogTest, PopupMenusSendTheChosenCommandToTheOwnersForms) {
  drv.AddResource("MenuDriverPackages.xml", R"(<Menu name="menu_driver_packages">
      <MenuItem name="menu_remove_driver_package" text="Uninstall Driver Package"/>
      <MenuItem name="menu_sep" separator="true"/>
    </Menu>)");
  std::vector<std::string> log;
  // The form logs each menu command as "page:menu:<item name>". It must be registered with the
  // owner for the command to reach it.
  RecordingForm form("page", &log);
  frame.AddForm(&form);
  Toolkit& tk = drv.toolkit();
  // Dismissed: nothing is sent.
  EXPECT_EQ(tk.PopupMenu(frame, "MenuDriverPackages.xml", Point{10, 10}), "");
  // The answer is given in upper case but matches the item, and PopupMenu returns the item name as
  // the layout spells it.
  drv.AnswerNextMenu("MENU_REMOVE_DRIVER_PACKAGE");
  EXPECT_EQ(tk.PopupMenu(frame, "MenuDriverPackages.xml", Point{10, 10}), "menu_remove_driver_package");
  EXPECT_EQ(log, (std::vector<std::string>{"page:menu:menu_remove_driver_package"}));
  auto menus = drv.Menus();
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[0].menuName, "menu_driver_packages");
  EXPECT_EQ(menus[0].items, (std::vector<std::string>{"menu_remove_driver_package", "menu_sep"}));
  // The first, dismissed menu is recorded with all its items, separator included, and an empty
  // choice.
  EXPECT_EQ(menus[0].chosen, "");
  // A separator cannot be chosen; a missing menu layout shows nothing.
  drv.AnswerNextMenu("menu_sep");
  EXPECT_EQ(tk.PopupMenu(frame, "MenuDriverPackages.xml", Point{}), "");
  EXPECT_EQ(tk.PopupMenu(frame, "MenuMissing.xml", Point{}), "");
  // Three records: two from above plus the separator case. The missing layout adds none.
  EXPECT_EQ(drv.Menus().size(), 3u);
  // Unregisters the local form, since frame lives on in the fixture after this test body ends.
  frame.RemoveForm(&form);
}

}  // namespace
}  // namespace velmora::ui::testing
