/*
 * Finds the title label and the three printer buttons once in Init, then keeps them hidden on each
 * Enter until a run calls ShowPrinterButtons after a successful setup. The runs fill the page from
 * outside through the finish-page calls: they set the title, clear the message view and store the
 * finished queue name. The button handlers then act on that stored name.
 */
#include "pages/setup/form_setup_end.h"

#include "catalogue/catalogue.h"
#include "engine/printers.h"
#include "ui/controls/controls.h"
#include "wizard/views/msg_wnd2.h"

namespace velmora::pages {
namespace {

// Control names in the page layout; OnClick compares the sender against the same constants that
// Init used to look the buttons up.
constexpr const char* kHome = "btn_form_setup_first";
constexpr const char* kDocumentProperties = "btn_form_setup_printer_document_properties";
constexpr const char* kDeviceProperties = "btn_form_setup_printer_device_properties";
constexpr const char* kTestPage = "btn_form_setup_print_test_page";
constexpr const char* kClose = "btn_form_setup_cancel";
constexpr const char* kMessageView = "text_setup_msg";

// Controls missing from the layout come back null and are skipped.
void ShowIf(ui::Control* c, bool visible) {
  if (c != nullptr) c->SetVisible(visible);
}

}  // namespace

void CFormSetupEnd::Init() {
  title_ = Find<ui::Label>("text_form_setup_end_title");
  documentProperties_ = Find<ui::Button>(kDocumentProperties);
  deviceProperties_ = Find<ui::Button>(kDeviceProperties);
  testPage_ = Find<ui::Button>(kTestPage);
}

bool CFormSetupEnd::CustomPrintTestPage() const {
  return catalogue::GetCustomPrintTestPage(State().op.selection.ref);
}

void CFormSetupEnd::Enter() {
  // Clearing the name means a page entered again before a new run succeeds leaves the properties
  // and test-page handlers with nothing to act on.
  finishedPrinter_.clear();
  ShowIf(documentProperties_, false);
  ShowIf(deviceProperties_, false);
  ShowIf(testPage_, false);
  SelectSelf();
  if (CustomPrintTestPage()) ShowIf(testPage_, false);
}

void CFormSetupEnd::SetTitle(const std::string& title) {
  if (title_ != nullptr) title_->SetText(title);
}

void CFormSetupEnd::ClearMessages() {
  if (auto* view = Find<wizard::CMsgWnd2UI>(kMessageView)) view->SetText("");
}

void CFormSetupEnd::ShowPrinterButtons() {
  ShowIf(documentProperties_, true);
  ShowIf(deviceProperties_, true);
  // The test-page button stays hidden when the model's catalogue entry asks for its own test page.
  ShowIf(testPage_, !CustomPrintTestPage());
}

void CFormSetupEnd::OnClick(const ui::Notify& notify) {
  if (notify.SenderIs(kHome)) {
    // The start page is reached by moving forward, not back.
    Go(wizard::Move::Next);  // Home
  } else if (notify.SenderIs(kDocumentProperties)) {
    engine::EditPrinterPreferences(finishedPrinter_);
  } else if (notify.SenderIs(kDeviceProperties)) {
    // Both handlers do nothing while no setup run has stored a queue name.
    if (!finishedPrinter_.empty()) engine::ShowPrinterProperties(finishedPrinter_);
  } else if (notify.SenderIs(kTestPage)) {
    if (!finishedPrinter_.empty()) engine::PrintTestPage(finishedPrinter_);
  } else if (notify.SenderIs(kClose)) {
    CloseWizard();
  }
}

}  // namespace velmora::pages
