// Behaviour of the built-in controls that the pages rely on.
#include "ui/data_exchange.h"
#include "ui_fixture.h"

namespace velmora::ui::testing {
namespace {

class ControlsTest : public UiTest {
 protected:
  void SetUp() override {
    // The German option's group differs only in case and still joins the same group, and lookups
    // such as State("menu_lang_english") ignore case too.
    drv.AddResource("Controls.xml", WindowXml(R"(
        <Option name="menu_lang_English" group="group_menu_language" selected="true"/>
        <Option name="menu_lang_German" group="GROUP_MENU_LANGUAGE"/>
        <Option name="menu_lang_auto" group="group_menu_language"/>
        <CheckBox name="chk_list_all_printers"/>
        <Edit name="text_find_key" maxchar="4"/>
        <Edit name="text_port" numberonly="true"/>
        <Edit name="text_ip_form_config_network" readonly="true"/>
        <IPAddress name="text_wifi_ip"/>
        <Combo name="cb_wifi_name" editable="true"><ComboItem text="Office"/><ComboItem text="Lab" userdata="5G"/></Combo>
        <Combo name="cb_info_type"><Item text="2"/><Item text="4" selected="true"/></Combo>
        <Progress name="progress" min="0" max="10" value="3"/>
        <RichEdit name="text_setup_msg"/>
        <TreeView name="tree_devices"/>)"));
    // The form is attached before Create so that it receives the page's notifications. The log is
    // then cleared after Show and Pump, so each test sees only its own events.
    w.AddForm(&form);
    ASSERT_TRUE(w.Create("Controls.xml")) << w.LastError();
    w.Show();
    drv.Pump();
    log.clear();
  }
  // log is declared before form because form is built with &log, and members are initialised in
  // declaration order.
  std::vector<std::string> log;
  RecordingForm form{"page", &log};
  Window w;
};

TEST_F(ControlsTest, AnOptionGroupReportsTheLoserBeforeTheWinner) {
  EXPECT_TRUE(drv.State("menu_lang_english").checked);
  // One click logs the click, then the deselected option's selectchanged, then the selected
  // option's.
  ASSERT_TRUE(drv.Click("menu_lang_German"));
  EXPECT_EQ(log, (std::vector<std::string>{"page:click:menu_lang_German", "page:selectchanged:menu_lang_English",
                                           "page:selectchanged:menu_lang_German"}));
  EXPECT_FALSE(drv.State("menu_lang_English").checked);
  EXPECT_TRUE(drv.State("menu_lang_German").checked);
  // Clicking the selected option keeps it selected; selecting without notification reports nothing.
  log.clear();
  ASSERT_TRUE(drv.Click("menu_lang_German"));
  EXPECT_EQ(log, std::vector<std::string>{"page:click:menu_lang_German"});
  log.clear();
  // Passing false as the second argument selects without notifying: German is unchecked and
  // nothing is logged.
  w.Find<Option>("menu_lang_auto")->Selected(true, false);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(drv.State("menu_lang_German").checked);
  // A check box toggles on each click.
  ASSERT_TRUE(drv.Click("chk_list_all_printers"));
  // The box starts unchecked, so two clicks return it to unchecked. Each click logs a click and a
  // selectchanged.
  ASSERT_TRUE(drv.Click("chk_list_all_printers"));
  EXPECT_FALSE(drv.State("chk_list_all_printers").checked);
  EXPECT_EQ(log, (std::vector<std::string>{"page:click:chk_list_all_printers", "page:selectchanged:chk_list_all_printers",
                                           "page:click:chk_list_all_printers", "page:selectchanged:chk_list_all_printers"}));
}

TEST_F(ControlsTest, OptionsAddedInCodeJoinTheirGroup) {
  auto* root = w.Find<Container>("root");
  // Add hands back the added child, which is cast to Option here.
  auto* opt = static_cast<Option*>(root->Add(std::make_unique<Option>()));
  opt->SetName("menu_lang_French");
  opt->SetGroup("group_menu_language");
  // Selecting the option created in code deselects English, so setting its group is enough to join
  // it.
  opt->Selected(true);
  EXPECT_FALSE(drv.State("menu_lang_English").checked);
  EXPECT_TRUE(drv.State("menu_lang_french").checked);
  // Removing the children of a container takes them out of the group.
  root->Remove(opt);
  ASSERT_TRUE(drv.Click("menu_lang_auto"));
  // After the removal the group holds English, German and auto again.
  EXPECT_EQ(w.GroupOptions("group_menu_language").size(), 3u);
}

TEST_F(ControlsTest, EditsTakeTypingUnderTheirRules) {
  struct Case {
    const char* control;
    const char* typed;
    bool accepted;
    const char* shown;
  };
  // The rows run in order against the same controls, so a refused row shows the last accepted
  // text. maxchar counts UTF-16 units, so two CJK characters and "ab" fill the limit of 4. A
  // refused entry changes nothing, and an empty address is accepted and clears the field.
  const Case cases[] = {
      {"text_find_key", "58", true, "58"},
      {"text_find_key", "TSC-244", true, "TSC-"},         // cut at maxchar
      {"text_find_key", "\xE4\xB8\xAD\xE6\x96\x87" "abc", true, "\xE4\xB8\xAD\xE6\x96\x87" "ab"},  // UTF-16 units
      {"text_port", "9100", true, "9100"},
      {"text_port", "91a0", false, "9100"},
      {"text_ip_form_config_network", "x", false, ""},
      {"text_wifi_ip", "192.168.1.20", true, "192.168.1.20"},
      {"text_wifi_ip", "192.168.1.256", false, "192.168.1.20"},
      {"text_wifi_ip", "192.168.1", false, "192.168.1.20"},
      {"text_wifi_ip", "", true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(drv.Type(c.control, c.typed), c.accepted) << c.control << " " << c.typed;
    EXPECT_EQ(drv.State(c.control).text, c.shown) << c.control << " " << c.typed;
  }
  // Only user typing raises "textchanged"; text set by code does not.
  log.clear();
  // Text set by code logs nothing. The first typing changes "abc" to "abcd" and logs once, and the
  // identical second typing logs nothing.
  w.FindControl("text_find_key")->SetText("abc");
  ASSERT_TRUE(drv.Type("text_find_key", "abcd"));
  ASSERT_TRUE(drv.Type("text_find_key", "abcd"));  // no change, no notification
  EXPECT_EQ(log, std::vector<std::string>{"page:textchanged:text_find_key"});
  auto* ip = w.Find<IpAddress>("text_wifi_ip");
  EXPECT_TRUE(ip->SetAddress("10.0.0.1"));
  uint32_t addr = 0;
  ASSERT_TRUE(ip->Address(addr));
  EXPECT_EQ(addr, 0x0A000001u);
  EXPECT_FALSE(ip->SetAddress("10.0.0.1.5"));
  // Text that is not an address is ignored, and the last valid address stays.
  ip->SetText("garbage");
  EXPECT_EQ(ip->Text(), "10.0.0.1");
}

TEST_F(ControlsTest, CombosSelectItemsAndEditableOnesTakeTyping) {
  // selected="true" on the second Item makes index 1 the selection, and its text the combo's text.
  EXPECT_EQ(drv.State("cb_info_type").value, 1);
  EXPECT_EQ(drv.State("cb_info_type").text, "4");
  ASSERT_TRUE(drv.SelectComboItem("cb_wifi_name", 1));
  EXPECT_EQ(log, std::vector<std::string>{"page:selectchanged:cb_wifi_name"});
  auto* cb = w.Find<Combo>("cb_wifi_name");
  EXPECT_EQ(cb->Text(), "Lab");
  EXPECT_EQ(cb->ItemAt(cb->CurSel()).userData, "5G");
  ASSERT_TRUE(drv.Type("cb_wifi_name", "\xE6\x89\x93\xE5\x8D\xB0"));  // a network with Chinese letters
  EXPECT_EQ(cb->Text(), "\xE6\x89\x93\xE5\x8D\xB0");
  EXPECT_FALSE(drv.Type("cb_info_type", "8"));  // not editable
  // There are only two items, so index 2 is refused.
  EXPECT_FALSE(drv.SelectComboItem("cb_wifi_name", 2));
  // Removing the item before the selection moves the selection from 1 to 0. RemoveAll leaves -1,
  // meaning no selection.
  cb->RemoveItem(0);
  EXPECT_EQ(cb->CurSel(), 0);
  cb->RemoveAll();
  EXPECT_EQ(cb->CurSel(), -1);
}

TEST_F(ControlsTest, RichEditCountsLinesAndKeepsColouredRuns) {
  auto* view = w.Find<RichEdit>("text_setup_msg");
  EXPECT_EQ(view->LineCount(), 1u);
  struct Step {
    const char* text;
    uint32_t color;
    size_t lines;
  };
  // "\r\n" counts as one break. A lone "\r" adds a line, and a "\n" appended right after it joins
  // that break, so the count stays 3. "\n\r\r\n" has three breaks: 4 + 3 = 7 lines.
  const Step steps[] = {
      {"Copying files", 0, 1}, {"\r\n", 0, 2},     {"Driver installed", 0xFF0000, 2}, {"\r", 0xFF0000, 3},
      {"\n", 0xFF0000, 3},     {"failed\n", 0xFF, 4}, {"\n\r\r\n", 0xFF, 7},
  };
  for (const Step& s : steps) {
    view->AppendText(s.text, s.color);
    EXPECT_EQ(view->LineCount(), s.lines) << s.text;
  }
  EXPECT_EQ(view->ColorAt(0), 0u);
  // Offset 15 is the first character of "Driver installed", after "Copying files" (13) and "\r\n"
  // (2).
  EXPECT_EQ(view->ColorAt(15), 0xFF0000u);
  EXPECT_EQ(view->ColorAt(view->Text().size() - 1), 0xFFu);
  // Appends of the same colour merge, giving one run each for 0, 0xFF0000 and 0xFF.
  EXPECT_EQ(view->Runs().size(), 3u);
  // The last append was "\n\r\r\n", 4 characters.
  EXPECT_EQ(view->LastAppend().length, 4u);
  size_t changes = drv.backend().ChangeCount();
  // Clear leaves one empty run and one line, and notifies the backend.
  view->Clear();
  EXPECT_EQ(view->LineCount(), 1u);
  EXPECT_EQ(view->Text(), "");
  EXPECT_EQ(view->Runs().size(), 1u);
  EXPECT_GT(drv.backend().ChangeCount(), changes);
}

TEST_F(ControlsTest, TreesFillInOneBatchWithIconsAndExpansionAndTellTheBackendWhatChanged) {
  auto* t = w.Find<TreeView>("tree_devices");
  ASSERT_NE(t, nullptr);
  const size_t before = drv.backend().ChangeCount();
  // Between BeginUpdate and EndUpdate the edits reach the backend as a single change, while the
  // tree's own log keeps each step.
  t->BeginUpdate();
  TreeNode* usb = t->AddNode(nullptr, "USB");
  t->SetNodeIcon(usb, "images/usb.png");
  TreeNode* printer = t->AddNode(usb, "VL-430T");
  TreeNode* gone = t->AddNode(nullptr, "COM1");
  // The ID is read before the node is removed, so its Added and Removed entries can be matched.
  const uint64_t goneId = gone->Id();
  t->RemoveNode(gone);
  t->SetExpanded(usb, false);
  t->EndUpdate();
  // The batch reached the backend as one change, and its log says what happened.
  EXPECT_EQ(drv.backend().ChangeCount(), before + 1);
  using C = TreeView::NodeChange;
  auto changes = t->TakeNodeChanges();
  std::vector<std::pair<int, uint64_t>> got;
  for (const C& c : changes) got.emplace_back(c.kind, c.id);
  EXPECT_EQ(got, (std::vector<std::pair<int, uint64_t>>{{C::Added, usb->Id()},
                                                       {C::Updated, usb->Id()},
                                                       {C::Added, printer->Id()},
                                                       {C::Added, goneId},
                                                       {C::Removed, goneId},
                                                       {C::Updated, usb->Id()}}));
  // TakeNodeChanges drains the log, so a second call is empty.
  EXPECT_TRUE(t->TakeNodeChanges().empty());
  t->SelectNode(printer, false);
  std::vector<headless::TreeNodeState> want{{usb->Id(), 1, "USB", "images/usb.png", false, false},
                                            {printer->Id(), 2, "VL-430T", "", true, true}};
  EXPECT_EQ(drv.ReadTree("tree_devices"), want);
  // The user opening a node is kept without a change going back.
  t->UserExpand(usb, true);
  EXPECT_TRUE(usb->IsExpanded());
  EXPECT_TRUE(t->TakeNodeChanges().empty());
  EXPECT_EQ(t->FindNode(printer->Id()), printer);
  const uint64_t printerId = printer->Id();
  // Clearing is a reset.
  t->Clear();
  changes = t->TakeNodeChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, C::Reset);
  EXPECT_EQ(t->FindNode(printerId), nullptr);
  EXPECT_TRUE(drv.ReadTree("tree_devices").empty());
}

TEST_F(ControlsTest, ProgressClampsAndReadingAMissingControlSaysSo) {
  auto* p = w.Find<Progress>("progress");
  EXPECT_EQ(p->Value(), 3);
  // 12 is above max 10, so the value is clamped to 10. Narrowing the range to 5..8 then clamps the
  // current value to 8.
  p->SetValue(12);
  EXPECT_EQ(p->Value(), 10);
  p->SetRange(5, 8);
  EXPECT_EQ(p->Value(), 8);
  // A missing control reports found as false, and a click on it fails, leaving an error that names
  // it.
  EXPECT_FALSE(drv.State("no_such_control").found);
  EXPECT_FALSE(drv.Click("no_such_control"));
  EXPECT_NE(drv.LastError().find("no_such_control"), std::string::npos);
  EXPECT_FALSE(drv.Click("progress"));  // a progress bar takes no clicks
  EXPECT_NE(drv.Dump().find("<Progress name=\"progress\""), std::string::npos);
}

TEST_F(ControlsTest, DataExchangeLoadsARecordIntoControlsAndSavesItBack) {
  struct Settings {
    std::string ssid = "Office";
    std::string ip = "192.168.0.9";
    int dhcp = 0;
    int listAll = 1;
  } rec;
  // Each binding ties a control to a field of rec. Load copies rec into the controls and Save
  // copies the controls back.
  DataExchange dx(w);
  dx.BindText("cb_wifi_name", &rec.ssid);
  dx.BindText("text_wifi_ip", &rec.ip);
  // With dhcp at 0 the second option, German, is loaded as checked; after auto is clicked, Save
  // stores 1.
  dx.BindOptionPair("menu_lang_auto", "menu_lang_German", &rec.dhcp);
  dx.BindCheck("chk_list_all_printers", &rec.listAll);
  ASSERT_TRUE(dx.Load()) << dx.LastError();
  // Loading sets the controls without notifications, so the page log stays empty.
  EXPECT_TRUE(log.empty());  // loading reports nothing
  EXPECT_EQ(drv.State("text_wifi_ip").text, "192.168.0.9");
  EXPECT_TRUE(drv.State("menu_lang_German").checked);
  EXPECT_TRUE(drv.State("chk_list_all_printers").checked);
  ASSERT_TRUE(drv.Click("menu_lang_auto"));
  ASSERT_TRUE(drv.Type("text_wifi_ip", "10.1.1.1"));
  ASSERT_TRUE(drv.Click("chk_list_all_printers"));
  ASSERT_TRUE(dx.Save());
  EXPECT_EQ(rec.ip, "10.1.1.1");
  EXPECT_EQ(rec.dhcp, 1);
  EXPECT_EQ(rec.listAll, 0);
  // Binding a check to an IP address control makes Load fail, and the error names the control.
  DataExchange broken(w);
  int v = 0;
  broken.BindCheck("text_wifi_ip", &v);  // not an option
  EXPECT_FALSE(broken.Load());
  EXPECT_NE(broken.LastError().find("text_wifi_ip"), std::string::npos);
}

}  // namespace
}  // namespace velmora::ui::testing

namespace velmora::ui::testing {
namespace {

// Images and borders are drawn by the backend: setting one at run time tells it (so
// it repaints); a malformed border is refused.
TEST_F(UiTest, AnImageOrBorderSetAtRunTimeReachesTheBackend) {
  drv.AddResource("Box.xml", WindowXml(R"(<Control name="box" bkimage="images/a.png"/>)"));
  Window w;
  ASSERT_TRUE(w.Create("Box.xml")) << w.LastError();
  Control& box = *w.FindControl("box");
  // Each attribute change must raise the backend's change count and read back unchanged. The value
  // is picked per attribute: a colour, a size or an image path.
  for (const char* attr : {"bkimage", "foreimage", "normalimage", "bordercolor", "bordersize"}) {
    size_t before = drv.backend().ChangeCount();
    std::string value = std::string(attr) == "bordercolor" ? "#FF102030" : std::string(attr) == "bordersize" ? "2" : "images/b.svg";
    ASSERT_TRUE(box.SetAttribute(attr, value)) << attr;
    EXPECT_GT(drv.backend().ChangeCount(), before) << attr;
    EXPECT_EQ(*box.Attribute(attr), value);
  }
  std::string error;
  // A colour or size that does not parse is refused, with its reason written to error.
  EXPECT_FALSE(box.SetAttribute("bordercolor", "grey", &error));
  EXPECT_FALSE(box.SetAttribute("bordersize", "thick", &error));
}

}  // namespace
}  // namespace velmora::ui::testing
