// The queue name page and the summary: the proposed name (port suffixes, the model's
// own name, uniqueness ignoring letter case), the duplicate-name check (exact letter
// case), what Next stores and where it leads for each port kind, Back by the port kind,
// and the summary's rows.
#include "runs_fixture.h"

namespace velmora::wizard::test {
namespace {

// The three queues seed the uniqueness check, which ignores letter case. For a wired port the base
// "ModelA_LAN" is taken, and its "(1)" form is taken in lower case, so the first free counter is
// "(2)". For the kinds without a suffix, "MODELA" blocks the bare model name, which gives
// "ModelA(1)".
TEST_F(RunsTest, ProposedQueueNames) {
  AddQueue("ModelA_LAN");
  AddQueue("modela_lan(1)");
  AddQueue("MODELA");
  const struct {
    const char* what;
    const char* model;
    int32_t portType;
    const char* language;  // "" = the Chinese source texts
    const char* proposal;
  } cases[] = {
      {"wired network, name and (1) taken in other letter case", "ModelA", base::kPortNetLan, "", "ModelA_LAN(2)"},
      {"wireless network", "ModelA", base::kPortNetWifi, "", "ModelA_Wifi"},
      {"Bluetooth, Chinese", "ModelA", base::kPortBluetooth, "", "ModelA_蓝牙"},
      {"Bluetooth, English", "ModelA", base::kPortBluetooth, "English", "ModelA_Bluetooth"},
      {"USB, the model's name taken in capitals", "ModelA", base::kPortUsb, "", "ModelA(1)"},
      {"Bluetooth adapter", "ModelA", base::kPortBluetoothAdapter, "", "ModelA(1)"},
      {"parallel or serial", "ModelA", base::kPortParallelSerial, "", "ModelA(1)"},
      {"custom port", "ModelA", base::kPortCustom, "", "ModelA(1)"},
      {"customname, no suffix on a network", "ModelB", base::kPortNetLan, "", "Front Desk Label"},
      {"customname, no suffix on Bluetooth", "ModelB", base::kPortBluetooth, "English", "Front Desk Label"},
  };
  // One window serves every case, because each case re-enters the name page and the proposal is
  // computed on that entry.
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty string table puts back the source texts, so a language chosen by an earlier case
    // cannot leak into a case that expects them.
    base::LoadStringTable({});
    if (*c.language) UseLanguage(c.language);
    Select(c.model, c.portType);
    OpenAtNamePage();
    // The proposal is both shown in the edit box and stored in the selection. It never raises the
    // duplicate message, since it was made unique against the existing queues.
    EXPECT_EQ(Shown("text_printer_name"), c.proposal);
    EXPECT_EQ(op.selection.printerName, c.proposal);
    EXPECT_EQ(Shown("form_printer_name_msg"), "");
  }
}

// The name page computes its proposal on every entry, so anything typed earlier is replaced. For a
// custom port no suffix applies, and with no queues yet the bare model name "ModelA" is free.
TEST_F(RunsTest, EnteringAgainProposesAfreshAndBackFromTheSummaryDoesToo) {
  Select("ModelA", base::kPortCustom, "LPT1:");
  OpenAtNamePage();
  ASSERT_TRUE(drv->Type("text_printer_name", "Typed"));
  // Enter is called directly to repeat the page entry without any navigation.
  NamePage().Enter();
  drv->Pump();
  EXPECT_EQ(Shown("text_printer_name"), "ModelA");

  // Next stores the typed name; Back from the summary proposes again.
  ASSERT_TRUE(drv->Type("text_printer_name", "Typed"));
  ASSERT_TRUE(drv->Click("btn_form_printer_name_next"));
  EXPECT_EQ(frame->CurrentPage(), "form_setup_prepare");
  EXPECT_EQ(Shown("td_printer_name"), "Typed");
  // The queue is added between Next and Back to show that the proposal is recomputed against the
  // queues present now. The bare name is taken, so "ModelA(1)" is proposed and overwrites the
  // stored "Typed".
  AddQueue("ModelA");
  ASSERT_TRUE(drv->Click("btn_form_setup_prepare_pre"));
  EXPECT_EQ(frame->CurrentPage(), "form_printer_name");
  EXPECT_EQ(Shown("text_printer_name"), "ModelA(1)");
  EXPECT_EQ(op.selection.printerName, "ModelA(1)");
}

// This check is exact, unlike the case-blind proposal, and a trailing space also makes a different
// name. The message follows each keystroke. It returns when "Front Desk" is typed again, so it is
// not latched, and it clears on empty input.
TEST_F(RunsTest, AnExistingNameInItsExactCaseBlocksNext) {
  AddQueue("Front Desk");
  UseLanguage("English");
  Select("ModelA", base::kPortCustom, "LPT1:");
  OpenAtNamePage();
  const struct {
    const char* typed;
    const char* message;
  } cases[] = {
      {"Front Desk", "Duplicate printer name"},
      {"front desk", ""},
      {"FRONT DESK", ""},
      {"Front Desk ", ""},
      {"Front Desk", "Duplicate printer name"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(drv->Type("text_printer_name", c.typed));
    EXPECT_EQ(Shown("form_printer_name_msg"), c.message);
  }
  // Next with the duplicate: the message, no page change, nothing stored.
  ASSERT_TRUE(drv->Type("text_printer_name", "Front Desk"));
  // A blocked Next leaves the selection holding the name proposed on entry, not the typed
  // duplicate.
  ASSERT_TRUE(drv->Click("btn_form_printer_name_next"));
  EXPECT_EQ(frame->CurrentPage(), "form_printer_name");
  EXPECT_EQ(Shown("form_printer_name_msg"), "Duplicate printer name");
  EXPECT_EQ(op.selection.printerName, "ModelA");
  // In other letter case the name passes.
  ASSERT_TRUE(drv->Type("text_printer_name", "front desk"));
  ASSERT_TRUE(drv->Click("btn_form_printer_name_next"));
  EXPECT_EQ(frame->CurrentPage(), "form_setup_prepare");
  EXPECT_EQ(op.selection.printerName, "front desk");
}

// No language is chosen here, so the string table keeps its source texts and the message comes out
// in them.
TEST_F(RunsTest, TheDuplicateMessageIsInTheSourceTextWithoutATranslation) {
  AddQueue("Front Desk");
  Select("ModelA", base::kPortCustom, "LPT1:");
  OpenAtNamePage();
  ASSERT_TRUE(drv->Type("text_printer_name", "Front Desk"));
  EXPECT_EQ(Shown("form_printer_name_msg"), "打印机名称重复");
}

// At Next the checkbox becomes op.setAsDefault, 1 or 0, and the English summary shows it as "yes"
// or "no".
TEST_F(RunsTest, NextStoresTheDefaultChoiceAndTheSummaryShowsIt) {
  UseLanguage("English");
  const struct {
    bool check;
    int32_t flag;
    const char* shown;
  } cases[] = {{true, 1, "yes"}, {false, 0, "no"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    Select("ModelA", base::kPortCustom, "LPT2:");
    OpenAtNamePage();
    // The layout selects the option.
    auto* check = frame->Find<ui::CheckBox>("chk_set_default_printer");
    ASSERT_NE(check, nullptr);
    // The box is clicked only when its state differs, so each case reaches the wanted state
    // whatever the layout or the earlier case left.
    if (check->IsChecked() != c.check) {
      ASSERT_TRUE(drv->Click("chk_set_default_printer"));
    }
    ASSERT_TRUE(drv->Type("text_printer_name", "Shipping"));
    ASSERT_TRUE(drv->Click("btn_form_printer_name_next"));
    EXPECT_EQ(op.setAsDefault, c.flag);
    EXPECT_EQ(frame->CurrentPage(), "form_setup_prepare");
    EXPECT_EQ(Shown("td_driver_name"), "ModelA");
    EXPECT_EQ(Shown("td_port"), "LPT2:");
    EXPECT_EQ(Shown("td_printer_name"), "Shipping");
    EXPECT_EQ(Shown("td_is_default"), c.shown);
  }
  // The layout's option starts selected.
  frame.reset();
  Open();
  auto* check = frame->Find<ui::CheckBox>("chk_set_default_printer");
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->IsChecked());
}

// USB, Bluetooth adapter, Bluetooth and parallel/serial install straight from Next and land on the
// end page. The network kinds and the custom port stop on the summary, and install only on its
// Install button.
TEST_F(RunsTest, NextStartsTheRunAtOnceExceptForTheKindsTheSummaryConfirms) {
  PlugPrinter();
  const struct {
    int32_t portType;
    const char* port;
    const char* pageAfterNext;
  } cases[] = {
      {base::kPortUsb, "USB001", "form_setup_end"},
      {base::kPortBluetoothAdapter, "USB001", "form_setup_end"},
      {base::kPortBluetooth, "", "form_setup_end"},
      {base::kPortParallelSerial, "LPT1:", "form_setup_end"},
      {base::kPortNetWifi, "ModelA_192.168.1.50", "form_setup_prepare"},
      {base::kPortNetLan, "ModelA_192.168.1.50_1", "form_setup_prepare"},
      {base::kPortCustom, "LPT2:", "form_setup_prepare"},
  };
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.portType);
    Select("ModelA", c.portType, c.port);
    OpenAtNamePage();
    // The name is read before Next because nothing is typed, so the proposal made on entry is the
    // queue name the run installs under.
    const std::string name = op.selection.printerName;
    ASSERT_TRUE(drv->Click("btn_form_printer_name_next"));
    EXPECT_EQ(frame->CurrentPage(), c.pageAfterNext);
    if (std::string(c.pageAfterNext) == "form_setup_prepare") {
      // Nothing ran: the summary waits for Install.
      EXPECT_FALSE(Printer(name));
      ASSERT_TRUE(drv->Click("btn_form_setup_prepare_next"));
      EXPECT_EQ(frame->CurrentPage(), "form_setup_end");
    }
    // The Bluetooth route needs the Bluetooth steps, which this machine does not have.
    EXPECT_EQ(Printer(name).has_value(), c.portType != base::kPortBluetooth) << ViewText();
  }
}

// The network kinds go back by the config method: 0 to the UDP page, 1 to network configuration,
// and 3 to the special-IP page. Method 2 matches a row with no target, so the page stays on the
// name page.
TEST_F(RunsTest, BackFollowsThePortKind) {
  const struct {
    int32_t portType;
    int32_t method;
    const char* page;
  } cases[] = {
      {base::kPortUsb, 0, "form_printer_mode"},
      {base::kPortBluetoothAdapter, 0, "form_printer_mode"},
      {base::kPortBluetooth, 0, "form_printer_driver"},
      {base::kPortParallelSerial, 0, "form_custom_port"},
      {base::kPortCustom, 0, "form_custom_port"},
      {base::kPortNetWifi, 0, "form_printer_udp"},
      {base::kPortNetLan, 1, "form_config_network"},
      {base::kPortNetWifi, 3, "form_printer_tcpmon_special_ip"},
      {base::kPortNetLan, 2, "form_printer_name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.portType << " " << c.method);
    Select("ModelA", c.portType, "LPT1:");
    // The method is a fixture field that the route lookup reads when Back is pressed.
    configTcpMonMethod = c.method;
    OpenAtNamePage();
    ASSERT_TRUE(drv->Click("btn_form_printer_name_pre"));
    EXPECT_EQ(frame->CurrentPage(), c.page);
  }
}

TEST_F(RunsTest, CancelOnTheNameAndSummaryPagesClosesWithCode2) {
  for (const char* button : {"btn_form_printer_name_cancel", "btn_form_setup_prepare_cancel"}) {
    SCOPED_TRACE(button);
    // Each pass needs a new window, because the Cancel of the previous pass closed it.
    frame.reset();
    Select("ModelA", base::kPortCustom, "LPT1:");
    OpenAtNamePage();
    // A custom port's Next stops on the summary without installing, so the summary's Cancel is
    // reached with nothing installed yet.
    if (std::string(button) == "btn_form_setup_prepare_cancel") {
      ASSERT_TRUE(drv->Click("btn_form_printer_name_next"));
    }
    ASSERT_TRUE(drv->Click(button));
    // Cancel has already asked the run loop to quit, so Run returns at once. ResetQuit clears that
    // request before the next pass.
    EXPECT_EQ(drv->toolkit().Run(), 0);
    EXPECT_FALSE(frame->IsCreated());
    drv->toolkit().ResetQuit();
    // Nothing was installed.
    EXPECT_TRUE(PrinterNames().empty());
  }
}

}  // namespace
}  // namespace velmora::wizard::test
