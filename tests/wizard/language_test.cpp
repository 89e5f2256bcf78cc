// The interface language: the start-up choice, the string table and the language
// dialog.
#include <ostream>
#include <thread>
#include <vector>

#include "language_fixture.h"
#include "wizard/dialogs/dlg_soft_language.h"
#include "base/translate.h"

namespace velmora::wizard::testing {
namespace {

// --- Start-up choice -------------------------------------------------------------------

struct StartCase {
  // Each case's name is printed by PrintTo and becomes the test's name through the instantiation's
  // generator, so every `what` must be unique and usable as an identifier.
  const char* what;
  int primaryId;  // -1: no registry value
  // Written into the simulated user's UI language; the test also expects the thread's UI language
  // to end up equal to it, whichever language is chosen.
  uint16_t system;
  // Stored as the profile name; the cases show only the exact spelling "Morvex" changes the
  // choice, since "morvex" with stored 7 gives German like any other brand.
  const char* brand;
  const char* language;
};

// Without this, gtest would print the struct as raw bytes in failure messages.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.what; }

class StartupLanguageTest : public LanguageTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartupLanguageTest, ChoosesFromRegistrySystemAndBrand) {
  const StartCase& c = GetParam();
  // A negative id leaves the registry value unset; zero is written and, as the
  // ZeroFollowsTheSystem case expects, still follows the system.
  if (c.primaryId >= 0) SetPrimaryId(c.primaryId);
  SetSystemLanguage(c.system);
  base::TheProcessState().profileName = c.brand;
  ChooseStartupLanguage();
  EXPECT_EQ(CurrentLanguageName(), c.language);
  // The folder is "Lang\\" plus the chosen name, e.g. "Lang\\German" for the ZeroFollowsTheSystem
  // case.
  EXPECT_EQ(CurrentLanguageFolder(), std::string("Lang\\") + c.language);
  // The toolkit must read its layouts' translations from the same folder as the string table.
  EXPECT_EQ(drv.toolkit().LanguageFolder(), CurrentLanguageFolder());
  // The thread takes the user's full UI language, not the chosen one.
  EXPECT_EQ(tm.machine().State().session.threadUiLanguage, c.system);
}

// Worked cases: with 7 stored, brand "Morvex" on system 0x0407 gives English while brand "morvex"
// on 0x0409 gives German; 12345 stored, matching no row, gives English.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupLanguageTest,
    ::testing::Values(
        StartCase{"TraditionalChineseFromRegistry", 31748, 0x0409, "Velmora", "ChineseTraditional"},
        StartCase{"TaiwanSystemGivesSimplified", -1, 0x0404, "Velmora", "ChineseSimplified"},
        StartCase{"ZeroFollowsTheSystem", 0, 0x0407, "Velmora", "German"},
        StartCase{"NorwegianSystemGivesEnglish", -1, 0x0414, "Velmora", "English"},
        StartCase{"EnglishStoredOnGermanSystem", 9, 0x0407, "Velmora", "English"},
        StartCase{"UnknownStoredIdGivesEnglish", 12345, 0x0407, "Velmora", "English"},
        StartCase{"MorvexWithGermanStored", 7, 0x0407, "Morvex", "English"},
        StartCase{"MorvexWithChineseStored", 4, 0x0409, "Morvex", "ChineseSimplified"},
        StartCase{"MorvexOnChineseSystem", -1, 0x0804, "Morvex", "ChineseSimplified"},
        StartCase{"MorvexWithTraditionalStored", 31748, 0x0804, "Morvex", "English"},
        StartCase{"OtherBrandCaseIsNotMorvex", 7, 0x0409, "morvex", "German"}),
    [](const auto& info) { return std::string(info.param.what); });

// --- String table ----------------------------------------------------------------------

constexpr const char* kEnglishStrings = R"(<?xml version="1.0" encoding="utf-8"?>
<Language isocode="en">
  <String id="打印机名称重复" text="Duplicate printer name"/>
  <String id="空译文" text=""/>
  <String id="抽取文件: %s. 失败." text="first"/>
  <String id="抽取文件: %s. 失败." text="Extract file: %s. Failed."/>
  <String text="no id"/>
  <String id="无译文"/>
</Language>)";

TEST_F(LanguageTest, TranslatesFromTheFolderAndAddsWhatItMisses) {
  // The resource path uses forward slashes although SetLanguage is given a backslash folder.
  drv.AddResource("Lang/English/StringResource.lng", kEnglishStrings);
  SetLanguage("Lang\\English", "English");
  EXPECT_EQ(base::Translate("打印机名称重复"), "Duplicate printer name");
  EXPECT_EQ(base::Translate("空译文"), "");                                   // an empty translation counts
  EXPECT_EQ(base::Translate("抽取文件: %s. 失败."), "Extract file: %s. Failed.");  // the later row wins
  EXPECT_EQ(base::Translate("无译文"), "");                                   // no text attribute: empty
  // Every look-up so far was a hit, so the table has not changed.
  EXPECT_FALSE(base::StringTableChanged());

  // A miss returns the key itself and appends a row whose id and text are both the key, raising
  // the changed flag.
  EXPECT_EQ(base::Translate("未知文本 %d"), "未知文本 %d");
  EXPECT_TRUE(base::StringTableChanged());
  EXPECT_NE(base::StringTableXml().find(R"(<String id="未知文本 %d" text="未知文本 %d" />)"), std::string::npos);
  // The second look-up finds the added row: it is added once.
  EXPECT_EQ(base::Translate("未知文本 %d"), "未知文本 %d");
  // Searching again from just past the first match proves the second miss added no second row.
  const std::string xml = base::StringTableXml();
  const size_t first = xml.find(R"(id="未知文本 %d")");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(xml.find(R"(id="未知文本 %d")", first + 1), std::string::npos);
  EXPECT_EQ(base::Translate(""), "");

  // Another language starts from its own file: the additions are gone.
  SetLanguage("Lang\\English\\", "English");  // a trailing backslash is kept as it is
  // SetLanguage reloads the table from the file, dropping added rows and clearing the changed
  // flag.
  EXPECT_FALSE(base::StringTableChanged());
  EXPECT_EQ(base::StringTableXml().find("未知文本"), std::string::npos);
  EXPECT_EQ(base::Translate("打印机名称重复"), "Duplicate printer name");
}

// A truncated file, a folder with no file and an empty folder each leave look-ups returning their
// key, while the folder is still recorded as given.
TEST_F(LanguageTest, MissingOrMalformedFilesLeaveEveryTextAsItIs) {
  drv.AddResource("Lang/Broken/StringResource.lng", "<Language><String id=\"打印机名称重复\" text=");
  for (const char* folder : {"Lang\\Broken", "Lang\\neutral", ""}) {
    SetLanguage(folder, "X");
    EXPECT_EQ(base::Translate("打印机名称重复"), "打印机名称重复") << folder;
    EXPECT_EQ(CurrentLanguageFolder(), folder);
  }
}

TEST_F(LanguageTest, WorkersTranslateWhileTheLanguageChanges) {
  drv.AddResource("Lang/English/StringResource.lng", kEnglishStrings);
  SetLanguage("Lang\\English", "English");
  // The workers must not touch the toolkit: read the file once into a plain reader.
  std::vector<uint8_t> bytes;
  // Read once on the test thread, before any worker starts.
  ASSERT_TRUE(drv.toolkit().ReadResource("Lang/English/StringResource.lng", bytes));
  // The bytes are captured by value, so each of the 20 reloads below reads this copy instead of
  // the toolkit.
  SetLanguageReader([bytes](const std::string&, std::vector<uint8_t>& out) {
    out = bytes;
    return true;
  });
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) {
    // Each worker's misses are unique keys such as "消息 2-17", so 4 workers add 800 rows while the
    // language is reloaded under them.
    workers.emplace_back([w] {
      for (int i = 0; i < 200; ++i) {
        std::string miss = "消息 " + std::to_string(w) + "-" + std::to_string(i);
        EXPECT_EQ(base::Translate(miss), miss);
        EXPECT_EQ(base::Translate("打印机名称重复"), "Duplicate printer name");
      }
    });
  }
  // Each reload races the workers' look-ups; their expectation of the known translation holds only
  // if no look-up sees a half-loaded table.
  for (int i = 0; i < 20; ++i) SetLanguage("Lang\\English", "English");
  // Joining before the last check keeps every worker's EXPECT inside the test.
  for (std::thread& t : workers) t.join();
  EXPECT_EQ(base::Translate("打印机名称重复"), "Duplicate printer name");
}

// --- The language dialog ---------------------------------------------------------------

class SoftLanguageDialogTest : public LanguageTest {
 protected:
  // German gets a string table and a main window file but no dialog file, so under German the
  // dialog title stays in its source text.
  void SetUp() override {
    AddLayoutFromSource("DlgSoftLanguage.xml");
    drv.AddResource("Lang/German/StringResource.lng",
                    R"(<Language isocode="de"><String id="跟随系统" text="Dem System folgen"/></Language>)");
    drv.AddResource("Lang/English/StringResource.lng",
                    R"(<Language isocode="en"><String id="跟随系统" text="Follow System"/></Language>)");
    drv.AddResource("Lang/English/DlgSoftLanguage.lng",
                    R"(<Language isocode="en"><Text id="1" text="Switch Languages"/></Language>)");
    drv.AddResource("Lang/English/MainFrame.lng",
                    R"(<Language isocode="en"><Text id="1" text="Printer Driver Wizard"/></Language>)");
    drv.AddResource("Lang/German/MainFrame.lng",
                    R"(<Language isocode="de"><Text id="1" text="Druckertreiber-Assistent"/></Language>)");
    // The label's resourceid 1 matches the Text id 1 rows of the MainFrame .lng files, which is
    // how its title gets translated.
    drv.AddResource("MainFrame.xml", R"(<Window size="600,400"><VerticalLayout name="root">
        <Label name="label_title" text="打印机驱动程序向导" resourceid="1"/></VerticalLayout></Window>)");
  }

  // Starts, opens the main window and runs the dialog with `script` inside.
  void RunDialog(const std::function<void(CDlgSoftLanguage&)>& script) {
    // The language is chosen before the frame is created, so the frame is built in it.
    ChooseStartupLanguage();
    ASSERT_TRUE(frame.Create("MainFrame.xml")) << frame.LastError();
    frame.Show();
    drv.Pump();
    CDlgSoftLanguage dlg(&frame);
    // The script runs once the dialog is modal; clicking the close button afterwards ends Run with
    // 2.
    drv.OnNextModal([&](ui::Window&) {
      script(dlg);
      ASSERT_TRUE(drv.Click("windowclosebtn"));
    });
    EXPECT_EQ(dlg.Run(&frame), 2);
    EXPECT_TRUE(drv.Failures().empty());
  }

  // Names come in table order; since every option shares one group, exactly one is expected.
  std::vector<std::string> Checked() {
    std::vector<std::string> names;
    for (const LanguageRow& row : LanguageTable()) {
      if (drv.State(row.optionName).checked) names.push_back(row.optionName);
    }
    return names;
  }

  // The frame belongs to the fixture and so outlives the dialog, which is local to RunDialog.
  ui::Window frame;
};

TEST_F(SoftLanguageDialogTest, ListsTheTableAndPreselectsTheSystemLanguageAfterFollowingIt) {
  SetSystemLanguage(0x0407);
  RunDialog([&](CDlgSoftLanguage& dlg) {
    EXPECT_EQ(dlg.WindowClassName(), "DlgSoftLanguage");
    // The placeholder is gone once the options are built in its place.
    EXPECT_FALSE(drv.State("menu_lang_placeholder").found);
    for (const LanguageRow& row : LanguageTable()) {
      auto* option = dlg.Find<ui::Option>(row.optionName);
      ASSERT_NE(option, nullptr) << row.optionName;
      EXPECT_EQ(option->Parent()->Name(), "vert" + std::to_string(row.column));
      EXPECT_EQ(option->Group(), kLanguageOptionGroup);
      EXPECT_EQ(option->Tag(), row.id);
    }
    // The 27 table rows are split evenly, 9 to each column.
    EXPECT_EQ(dlg.Find<ui::Container>("vert1")->ChildCount(), 9);
    EXPECT_EQ(dlg.Find<ui::Container>("vert2")->ChildCount(), 9);
    EXPECT_EQ(dlg.Find<ui::Container>("vert3")->ChildCount(), 9);
    EXPECT_EQ(drv.State("menu_lang_auto").text, "Dem System folgen");
    // The follow-system option carries "neutral" rather than a language name.
    EXPECT_EQ(drv.State("menu_lang_auto").userData, "neutral");
    EXPECT_EQ(drv.State("menu_lang_German").text, "Deutsch");
    EXPECT_EQ(drv.State("menu_lang_German").userData, "German");
    EXPECT_EQ(Checked(), std::vector<std::string>{"menu_lang_German"});
  });
  // Nothing was chosen: nothing was written.
  EXPECT_EQ(PrimaryId(), -1);
}

// The table's 27 languages fit the dialog's rows; a longer column scrolls them, the
// rows below the room hidden until the user scrolls there.
TEST_F(SoftLanguageDialogTest, TheRowsScrollWhenMoreThanFit) {
  RunDialog([&](CDlgSoftLanguage& dlg) {
    auto* rows = dlg.Find<ui::Container>("language_columns");
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->HasVScrollBar());
    // With the table's own 27 rows everything fits, so nothing scrolls.
    EXPECT_EQ(rows->ScrollRange(), 0);
    auto* column = dlg.Find<ui::Container>("vert1");
    // Column 1 grows from 9 to 15 rows and, as the tallest, decides the range.
    for (int i = 0; i < 6; ++i) {
      auto* extra = column->AddNew<ui::Option>();
      extra->SetName("menu_lang_extra" + std::to_string(i));
      extra->SetAttribute("style", "style_radio");
    }
    drv.Pump();
    // 15 rows of 24 with 2 between: 388 against the room of 360 - 2 - 36 - 24.
    EXPECT_EQ(rows->ScrollRange(), 15 * 24 + 14 * 2 - (360 - 2 - 36 - 24));
    ui::Control* lastRow = dlg.FindControl("menu_lang_extra5");
    // Before scrolling, the last row lies wholly below the room, so its visible part is empty.
    EXPECT_TRUE(lastRow->VisibleRect().IsEmpty());
    // Scrolling the full 90 pixels (388 minus 298) brings the last row fully into view.
    rows->UserScroll(rows->ScrollRange());
    drv.Pump();
    EXPECT_EQ(lastRow->VisibleRect().Height(), 24);
  });
}

TEST_F(SoftLanguageDialogTest, AnUnknownStoredIdPreselectsEnglish) {
  SetPrimaryId(777);
  // 777 matches no row, so English is checked, as at start-up.
  RunDialog([&](CDlgSoftLanguage&) { EXPECT_EQ(Checked(), std::vector<std::string>{"menu_lang_English"}); });
}

TEST_F(SoftLanguageDialogTest, ChoosingEnglishSwitchesAtOnceAndWinsTheNextStart) {
  SetSystemLanguage(0x0407);
  RunDialog([&](CDlgSoftLanguage&) {
    EXPECT_EQ(drv.State("label_title", &frame).text, "Druckertreiber-Assistent");
    // The dialog has not been rebuilt yet, so its title is still the untranslated layout text.
    EXPECT_EQ(drv.State("label_title").text, "切换语言");  // no German dialog file
    ASSERT_TRUE(drv.Click("menu_lang_English")) << drv.LastError();
    EXPECT_EQ(CurrentLanguageName(), "English");
    // The string table is reloaded at once from the English folder.
    EXPECT_EQ(base::Translate("跟随系统"), "Follow System");
    EXPECT_EQ(drv.State("label_title", &frame).text, "Printer Driver Wizard");
    EXPECT_EQ(drv.State("label_title").text, "Switch Languages");
    EXPECT_EQ(Checked(), std::vector<std::string>{"menu_lang_English"});
    // Texts set by code keep their language until they are produced again.
    EXPECT_EQ(drv.State("menu_lang_auto").text, "Dem System folgen");
  });
  // English is stored as 9, the id the EnglishStoredOnGermanSystem case starts from.
  EXPECT_EQ(PrimaryId(), 9);
  // Clearing the language first makes the next start-up choice read the stored id afresh.
  SetLanguage("", "");
  ChooseStartupLanguage();
  EXPECT_EQ(CurrentLanguageName(), "English");
}

TEST_F(SoftLanguageDialogTest, FollowSystemStoresZeroAndShowsTheSystemLanguage) {
  SetPrimaryId(9);
  SetSystemLanguage(0x0407);
  RunDialog([&](CDlgSoftLanguage&) {
    // The stored 9 wins over the German system, so English is checked on opening.
    EXPECT_EQ(Checked(), std::vector<std::string>{"menu_lang_English"});
    ASSERT_TRUE(drv.Click("menu_lang_auto")) << drv.LastError();
    EXPECT_EQ(CurrentLanguageName(), "German");
    EXPECT_EQ(drv.State("label_title", &frame).text, "Druckertreiber-Assistent");
    EXPECT_EQ(Checked(), std::vector<std::string>{"menu_lang_auto"});
  });
  // Zero is stored, which the start-up cases show follows the system language.
  EXPECT_EQ(PrimaryId(), 0);
}

}  // namespace
}  // namespace velmora::wizard::testing
