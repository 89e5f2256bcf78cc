/*
 * Fills the About box from the catalogue's package header. MakeAboutTexts copies the header
 * fields, choosing for product and company between the English and the Chinese text by the
 * interface language name. OnInit takes those texts for the current language and gives each to the
 * label of the same role, hiding any label whose text is empty.
 */
#include "wizard/dialogs/dlg_about.h"

#include <utility>

#include "wizard/language.h"

namespace velmora::wizard {
namespace {

// The English text outside a Simplified Chinese interface, when there is one.
std::string ByLanguage(const std::string& languageName, std::string english, std::string chinese) {
  // For any language name other than "ChineseSimplified", a non-empty English text wins; an empty
  // English text falls back to the Chinese one in every language.
  if (languageName != "ChineseSimplified" && !english.empty()) return english;
  return chinese;
}

}  // namespace

AboutTexts MakeAboutTexts(const catalogue::Catalogue& catalogue, const std::string& languageName) {
  AboutTexts t;
  t.product = ByLanguage(languageName, catalogue.ProductEn(), catalogue.Product());
  t.company = ByLanguage(languageName, catalogue.CompanyEn(), catalogue.Company());
  t.website = catalogue.Website();
  t.tel = catalogue.Tel();
  t.email = catalogue.Email();
  t.version = catalogue.VersionText();
  t.createTime = catalogue.Time();
  return t;
}

CDlgAbout::CDlgAbout(const catalogue::Catalogue& catalogue) : catalogue_(catalogue) { SetWindowClassName("DlgAbout"); }

int CDlgAbout::Run(ui::Window* owner) { return DoModal(kDlgAboutLayout, owner); }

void CDlgAbout::OnInit() {
  const AboutTexts t = MakeAboutTexts(catalogue_, CurrentLanguageName());
  const std::pair<const char*, const std::string*> labels[] = {
      {"label_product", &t.product}, {"label_company", &t.company},       {"label_website", &t.website},
      {"label_tel", &t.tel},         {"label_email", &t.email},           {"label_version", &t.version},
      {"label_create_time", &t.createTime},
  };
  for (const auto& [name, text] : labels) {
    ui::Control* label = FindControl(name);
    if (label == nullptr) continue;
    if (text->empty()) {
      label->SetVisible(false);
    } else {
      label->SetText(*text);
      label->SetVisible(true);
    }
  }
}

}  // namespace velmora::wizard
