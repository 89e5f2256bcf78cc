// CFormSetupEnd: the finish page (layout "form_setup_end.xml"): the title of the run,
// the message view "text_setup_msg" with the engine's coloured lines, and after a
// successful setup the buttons of the new printer (printing preferences, properties
// and, unless the model prints its own test page, the test page). Home enters the start
// page, Close ends the wizard.
#pragma once

#include <string>

#include "wizard/finish_page.h"
#include "wizard/wizard_page.h"

namespace velmora::pages {

class CFormSetupEnd : public wizard::CWizardPage, public wizard::CFinishPage {
 public:
  CFormSetupEnd() : wizard::CWizardPage("form_setup_end") {}
  void Init() override;
  // Empties the finished printer's name, hides the printer buttons, selects the page.
  void Enter() override;
  void OnClick(const ui::Notify& notify) override;

  // The title label's text (the runs set it before they enter the page).
  void SetTitle(const std::string& title) override;
  // The name of the queue the last setup run finished ("" until one succeeded).
  const std::string& FinishedPrinter() const { return finishedPrinter_; }
  void SetFinishedPrinter(const std::string& name) override { finishedPrinter_ = name; }
  // Empties the message view.
  void ClearMessages() override;
  // After a successful setup: the preferences and properties buttons, and the test
  // page button unless the model prints its own test page.
  void ShowPrinterButtons() override;

 private:
  // The model's (or its manufacturer's) `customprinttestpage`.
  bool CustomPrintTestPage() const;

  ui::Label* title_ = nullptr;
  ui::Button* documentProperties_ = nullptr;
  ui::Button* deviceProperties_ = nullptr;
  ui::Button* testPage_ = nullptr;
  std::string finishedPrinter_;
};

}  // namespace velmora::pages
