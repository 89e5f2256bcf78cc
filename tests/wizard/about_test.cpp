// The About box: the catalogue's package header, by language, empty labels hidden.
#include <span>

#include "language_fixture.h"
#include "wizard/dialogs/dlg_about.h"

namespace velmora::wizard::testing {
namespace {

// Fixture for the About box tests; SetUp registers the DlgAbout layout so each test can build and
// run the dialog.
class AboutTest : public LanguageTest {
 protected:
  void SetUp() override { AddLayoutFromSource("DlgAbout.xml"); }

  // ASSERT_TRUE here ends only this helper, so the calling test keeps running after a failed load.
  void LoadCatalogue(const std::string& attributes) {
    // The attributes are spliced into the Drivers tag ahead of its closing bracket, so each key in
    // kFullHeader becomes an attribute of the catalogue root.
    const std::string xml = "<Drivers model=\"Velmora\" " + attributes + "><Manufacturer mode=\"Velmora\"/></Drivers>";
    ASSERT_TRUE(catalogue.LoadBytes(std::span(reinterpret_cast<const uint8_t*>(xml.data()), xml.size())));
  }

  // Runs the About box and reads its labels as "name=text" ("name hidden" when hidden).
  std::vector<std::string> ShowAbout() {
    std::vector<std::string> seen;
    CDlgAbout dlg(catalogue);
    // The callback runs once the dialog's modal loop starts: it reads every label, then clicks the
    // close button, and the test expects Run to return 2 after that click.
    drv.OnNextModal([&](ui::Window&) {
      EXPECT_EQ(dlg.WindowClassName(), "DlgAbout");
      // The order of these names fixes the order of the returned vector that the tests compare
      // against.
      for (const char* name : {"label_product", "label_company", "label_website", "label_tel", "label_email",
                               "label_version", "label_create_time"}) {
        ui::headless::ControlState s = drv.State(name);
        EXPECT_TRUE(s.found) << name;
        // A hidden label is recorded without its text, so whatever text it still holds cannot
        // affect the comparison.
        seen.push_back(s.visible ? std::string(name) + "=" + s.text : std::string(name) + " hidden");
      }
      EXPECT_TRUE(drv.Click("windowclosebtn"));
    });
    EXPECT_EQ(dlg.Run(nullptr), 2);
    return seen;
  }

  static constexpr const char* kFullHeader =
      R"(product="标签打印机" product_en="Label Printer" company="公司" company_en="The Company" )"
      R"(website="www.example.com" tel="010-1234" email="info@example.com" version0="3" version1="1" )"
      R"(version2="0" version3="0x10" time="2024-05-01 09:00")";
};

TEST_F(AboutTest, EnglishInterfaceShowsTheEnglishNames) {
  LoadCatalogue(kFullHeader);
  SetLanguage("Lang\\English", "English");
  EXPECT_EQ(ShowAbout(), (std::vector<std::string>{
                             "label_product=Label Printer", "label_company=The Company",
                             "label_website=www.example.com", "label_tel=010-1234", "label_email=info@example.com",
                             "label_version=3.1.0.16", "label_create_time=2024-05-01 09:00"}));
}

// MakeAboutTexts is called directly without running the dialog; by the table, only
// ChineseSimplified takes the Chinese names, and German and ChineseTraditional take the English
// ones.
TEST_F(AboutTest, ProductAndCompanyFollowTheLanguage) {
  struct Case {
    const char* language;
    const char* attributes;
    const char* product;
    const char* company;
  } cases[] = {
      {"ChineseSimplified", kFullHeader, "标签打印机", "公司"},
      {"German", kFullHeader, "Label Printer", "The Company"},
      {"ChineseTraditional", kFullHeader, "Label Printer", "The Company"},
      // An empty English name gives the Chinese one in any interface.
      {"English", R"(product="标签打印机" product_en="" company="公司")", "标签打印机", "公司"},
  };
  // Each round reloads the catalogue, so the last round sees only its own short header.
  for (const Case& c : cases) {
    LoadCatalogue(c.attributes);
    AboutTexts t = MakeAboutTexts(catalogue, c.language);
    EXPECT_EQ(t.product, c.product) << c.language;
    EXPECT_EQ(t.company, c.company) << c.language;
  }
}

TEST_F(AboutTest, EmptyTextsAreHiddenSoAnEmptyHeaderShowsOnlyTheVersion) {
  LoadCatalogue(R"(product="" product_en="" company="" website="" tel="" email="" time="")");
  SetLanguage("Lang\\English", "English");
  EXPECT_EQ(ShowAbout(), (std::vector<std::string>{"label_product hidden", "label_company hidden",
                                                   "label_website hidden", "label_tel hidden", "label_email hidden",
                                                   "label_version=0.0.0.0", "label_create_time hidden"}));
}

// The title text comes from Text id 1 of the registered DlgAbout.lng, which is added before the
// language is chosen.
TEST_F(AboutTest, TheTitleComesFromTheLanguageFile) {
  LoadCatalogue(kFullHeader);
  drv.AddResource("Lang/English/DlgAbout.lng",
                  R"(<Language isocode="en"><Text id="1" text="About Velmora"/></Language>)");
  SetLanguage("Lang\\English", "English");
  std::string title;
  CDlgAbout dlg(catalogue);
  drv.OnNextModal([&](ui::Window&) {
    title = drv.State("label_title").text;
    EXPECT_TRUE(drv.Click("windowclosebtn"));
  });
  dlg.Run(nullptr);
  EXPECT_EQ(title, "About Velmora");
}

}  // namespace
}  // namespace velmora::wizard::testing
