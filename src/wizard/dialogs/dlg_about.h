// The About box: the package header of the catalogue (product, company, web site,
// telephone, e-mail, version, build time); a label whose text would be empty is
// hidden.
#pragma once

#include <string>

#include "catalogue/catalogue.h"
#include "ui/dialog.h"
#include "ui/window.h"

namespace velmora::wizard {

inline constexpr const char* kDlgAboutLayout = "DlgAbout.xml";

// The label texts, in the dialog's order, for a catalogue and a language name.
struct AboutTexts {
  std::string product;
  std::string company;
  std::string website;
  std::string tel;
  std::string email;
  std::string version;
  std::string createTime;
};
AboutTexts MakeAboutTexts(const catalogue::Catalogue& catalogue, const std::string& languageName);

class CDlgAbout : public ui::Dialog {
 public:
  explicit CDlgAbout(const catalogue::Catalogue& catalogue);
  // Runs the dialog modally over `owner`; the dialog's result code.
  int Run(ui::Window* owner);

 protected:
  void OnInit() override;

 private:
  const catalogue::Catalogue& catalogue_;
};

}  // namespace velmora::wizard
