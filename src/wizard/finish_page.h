// CFinishPage: what the runs need of the finish page, which belongs to the setup road
// (pages/setup/form_setup_end.h) while the runs belong to the frame: the main window
// finds the page that implements it among its pages.
#pragma once

#include <string>

namespace velmora::wizard {

class CFinishPage {
 public:
  virtual ~CFinishPage() = default;
  // The title label's text (the runs set it before they enter the page).
  virtual void SetTitle(const std::string& title) = 0;
  // Empties the message view.
  virtual void ClearMessages() = 0;
  // Empties the finished printer's name, hides the printer buttons, selects the page.
  virtual void Enter() = 0;
  // After a successful setup: the new printer's buttons and its name.
  virtual void ShowPrinterButtons() = 0;
  virtual void SetFinishedPrinter(const std::string& name) = 0;
};

}  // namespace velmora::wizard
