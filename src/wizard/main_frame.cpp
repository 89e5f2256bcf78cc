/*
 * Runs the wizard's top-level window. The constructor builds every page through the page
 * factories, gives each page a back pointer to this frame, registers it, and installs the
 * title-bar actions. Once the layout exists, OnInit caches the version label and the page
 * container, fills the title bar and checks the spooler. Pages move by calling Follow, which reads
 * the route table through Facts and then either selects the target page or calls its Enter. Clicks
 * reach the title-bar actions by upper-cased sender name, Ctrl+F9 toggles debug mode, and
 * OnFinalMessage clears the cached pointers and the process-wide owner window, then quits the
 * loop.
 */
#include "wizard/main_frame.h"

#include <algorithm>
#include <cstdint>

#include "base/my_log.h"
#include "base/process_state.h"
#include "base/switches.h"
#include "base/translate.h"
#include "common/text.h"
#include "engine/output_capture.h"
#include "engine/service_control.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/services.h"
#include "ui/toolkit.h"
#include "wizard/dialogs/dlg_about.h"
#include "wizard/dialogs/dlg_soft_language.h"

namespace velmora::wizard {
namespace {

// Base name handed to the log when debug mode starts it.
constexpr const char* kLogName = "Velmora";

// The title bar's tool buttons; each is shown while it has an action.
constexpr const char* kTitleButtons[] = {"windowlangbtn", "windowaboutbtn", "windowdeviceinfobtn", "windowcontrolpanebtn",
                                         "windowdriverpackagebtn"};

// A missing control is skipped, so a layout that lacks one of the named buttons or debug controls
// still works.
void SetVisibleIfPresent(ui::Window& w, std::string_view name, bool visible) {
  if (ui::Control* c = w.FindControl(name)) c->SetVisible(visible);
}

}  // namespace

CMainFrame::CMainFrame(WizardState& state, uint32_t wakeUpMessage, const std::vector<PageFactory>& pageFactories)
    : state_(state) {
  SetWindowClassName("MainFrame");
  // CreatePages returns one page per name of the page table, in table order, so pages_ holds every
  // page and its order is the registration order.
  pages_ = CreatePages(pageFactories);
  for (auto& page : pages_) {
    // The back pointer must be set before any page runs, because SelectSelf, EnterPage,
    // CloseWizard and State all go through it.
    page->frame_ = this;
    AddForm(page.get());
  }
  // Zero means that no activation message is registered.
  if (wakeUpMessage != 0) SetActivationMessage(wakeUpMessage);
  // The dialogs of the title bar that exist so far.
  SetTitleButtonAction("windowlangbtn", [](CMainFrame& f) { CDlgSoftLanguage(&f).Run(&f); });
  // Each action receives the frame when it runs, so these lambdas capture nothing. The window does
  // not exist yet, so these calls only store the action, and visibility is applied in OnInit.
  SetTitleButtonAction("windowaboutbtn", [](CMainFrame& f) { CDlgAbout(f.Catalogue()).Run(&f); });
  // The shell's Devices and Printers folder.
  SetTitleButtonAction("windowcontrolpanebtn", [](CMainFrame&) {
    platform::Current().shell->Execute("open", "explorer.exe", "shell:::{A8A91A66-3A7D-4424-8D24-04E180695C7A}",
                                       platform::kShowNormal);
  });
}

// The window is destroyed while the pages are still registered, and only then is each page
// removed; pages_ itself is freed after this body.
CMainFrame::~CMainFrame() {
  if (IsCreated()) Destroy();
  for (auto& page : pages_) RemoveForm(page.get());
}

bool CMainFrame::Create() { return ui::Window::Create(kMainFrameLayout); }

// False before OnInit has found the container, and false when the container has no child of that
// name.
bool CMainFrame::SelectPage(std::string_view pageName) {
  return tabMain_ != nullptr && tabMain_->SelectItem(pageName);
}

std::string CMainFrame::CurrentPage() const {
  if (tabMain_ == nullptr) return {};
  // Empty when nothing is selected.
  ui::Control* item = tabMain_->SelectedItem();
  return item != nullptr ? item->Name() : std::string();
}

// Linear, case-insensitive search; if two pages share a name, the first in registration order
// wins.
CWizardPage* CMainFrame::Page(std::string_view pageName) const {
  for (const auto& p : pages_)
    if (text::EqualsNoCase(p->PageName(), pageName)) return p.get();
  return nullptr;
}

RouteFacts CMainFrame::Facts() const {
  const engine::OperationState& op = state_.op;
  RouteFacts facts;
  facts.setupMode = op.SetupMode;
  facts.portKind = op.SetupPortType;
  facts.configMethod = state_.configTcpMonMethod;
  // The catalogue is asked only when a model is selected; an empty selection gives false.
  facts.configUsbNetwork = !op.selection.ref.Empty() && catalogue::GetConfigUsbNetwork(op.selection.ref);
  facts.brand = op.profile.Name;
  return facts;
}

// Facts is rebuilt on every call, so the route reflects the shared state at the moment of the
// move.
const Route* CMainFrame::RouteFrom(std::string_view pageName, Move move) const {
  return FindRoute(pageName, move, Facts());
}

bool CMainFrame::Follow(std::string_view pageName, Move move) {
  const Route* route = RouteFrom(pageName, move);
  // A missing route or an empty target keeps the current page.
  if (route == nullptr || route->to.empty()) return false;
  CWizardPage* page = Page(route->to);
  // A target name that matches no page also keeps the current page.
  if (page == nullptr) return false;
  // Show only selects the target without running its Enter. Any other arrival runs Enter, which
  // for a plain page just selects it.
  if (route->arrival == Arrival::Show) return SelectPage(route->to);
  page->Enter();
  return true;
}

void CMainFrame::DeviceListChanged() {
  // Pages are told in registration order.
  for (const auto& p : pages_) p->OnDeviceListChanged();
}

CUsbRescan* CMainFrame::UsbRescan() const {
  // Returns the first page that implements CUsbRescan, found by dynamic_cast.
  for (const auto& p : pages_)
    if (auto* r = dynamic_cast<CUsbRescan*>(p.get())) return r;
  return nullptr;
}

void CMainFrame::SetTitleButtonAction(std::string_view buttonName, TitleAction action) {
  // Keys are upper-cased, so a click from "WindowLangBtn" finds the action stored under
  // "windowlangbtn". Storing an empty action hides the button.
  titleActions_[text::ToUpper(buttonName)] = std::move(action);
  if (IsCreated()) ApplyTitleButtons();
}

void CMainFrame::ApplyTitleButtons() {
  for (const char* name : kTitleButtons) {
    auto it = titleActions_.find(text::ToUpper(name));
    // A button is visible only when it has a stored, non-empty action. Names outside kTitleButtons
    // are never shown or hidden here, though their actions still run on click.
    SetVisibleIfPresent(*this, name, it != titleActions_.end() && it->second);
  }
}

void CMainFrame::OnInit() {
  // The owner of the message boxes of every layer from now on.
  if (ui::Toolkit* toolkit = GetToolkit()) base::TheProcessState().mainWindow = toolkit->NativeHandle(*this);
  // Both pointers may be null when the layout lacks the control, and every user checks them.
  versionLabel_ = Find<ui::Label>("mainframe_label_version");
  tabMain_ = Find<ui::TabLayout>(kPageContainer);
  // 1. Version of the catalogue's package header.
  if (versionLabel_ != nullptr) {
    versionLabel_->SetText(text::Format("%d.%d.%d.%d", Catalogue().Version(0), Catalogue().Version(1),
                                        Catalogue().Version(2), Catalogue().Version(3)));
  }
  // 2. Debug label.
  if (ui::Control* debug = FindControl("label_debug"))
    debug->SetText(base::TheSwitches().debugMode ? "DEBUG" : "");
  // 3. Logo, and the tool buttons that open something.
  ShowLogo();
  // Title buttons are applied here because any SetTitleButtonAction call made before creation only
  // stored the action.
  ApplyTitleButtons();
  // 4. Debug controls.
  ApplyDebugMode();
  // 5. The spooler.
  CheckSpooler();
}

void CMainFrame::ShowLogo() {
  ui::Control* logo = FindControl("mainframe_title_logo");
  if (logo == nullptr) return;
  // The logo is hidden first, so it stays hidden unless one of the images can be measured.
  logo->SetVisible(false);
  ui::Toolkit* toolkit = GetToolkit();
  if (toolkit == nullptr) return;
  // Target height: the layout's fixed height when one is set, otherwise the current rect height.
  int height = logo->FixedHeight() > 0 ? logo->FixedHeight() : logo->GetRect().Height();
  ui::Size image;
  // The image's size comes from the package: the scaled width is worked out in 64 bits
  // (or double) and kept within the layout's coordinates.
  if (toolkit->MeasureImage("images/logo.png", image) && image.cy > 0) {
    // Width keeps the aspect ratio: a height of 40 and a 200x50 image give 40*200/50 = 160. The
    // 64-bit product cannot overflow before the division, and image.cy > 0 guards that division.
    logo->SetFixedWidth(ui::ClampCoordinate(int64_t{height} * image.cx / image.cy));
    logo->SetAttribute("foreimage", "file='images/logo.png'");
    logo->SetVisible(true);
  } else if (toolkit->MeasureImage("images/logo.svg", image) && image.cy > 0) {
    // Rounds by adding 0.5 and clamps to ±kMaxCoordinate: a height of 40 and a 100x30 image give
    // 133.33 + 0.5, which truncates to 133.
    int width = static_cast<int>(std::clamp(static_cast<double>(image.cx) * height / image.cy + 0.5,
                                            -static_cast<double>(ui::kMaxCoordinate),
                                            static_cast<double>(ui::kMaxCoordinate)));
    logo->SetFixedWidth(width);
    logo->SetFixedHeight(height);
    // The SVG is drawn into a destination of exactly the computed width and height.
    logo->SetAttribute("foreimage",
                       text::Format("file='images/logo.svg' dest='0,0,%d,%d' width='%d' height='%d' "
                                    "fillcolor='0xFFFFFFFF'  ",
                                    width, height, width, height));
    logo->SetVisible(true);
  }
}

void CMainFrame::ApplyDebugMode() {
  // Any non-zero switch value counts as on.
  bool debug = base::TheSwitches().debugMode != 0;
  if (ui::Control* label = FindControl("label_debug")) label->SetText(debug ? "DEBUG" : "");
  // The log is started at most once; turning debug off does not stop it.
  if (debug && !base::CMyLog::Instance().Started()) {
    base::CMyLog::Instance().Start(platform::Current().files->ModulePath(), kLogName);
  }
  SetVisibleIfPresent(*this, "btn_form_main_device_manager1", debug);
  // The second device manager button is hidden in both modes.
  SetVisibleIfPresent(*this, "btn_form_main_device_manager2", false);
  SetVisibleIfPresent(*this, "debug_form_delete_driver", debug);
  SetVisibleIfPresent(*this, "debug_form_delete_printer", debug);
}

void CMainFrame::ToggleDebugMode() {
  base::Switches& sw = base::TheSwitches();
  // Normalises the switch to 0 or 1 before reapplying.
  sw.debugMode = sw.debugMode ? 0 : 1;
  ApplyDebugMode();
}

void CMainFrame::CheckSpooler() {
  // The service controller reports its steps (debug lines) as every other use does. A
  // spooler that cannot even be opened is as unusable as one that does not start: both
  // show the box, with the error of the step that failed.
  engine::ServiceControl control;
  // The checks short-circuit: a service that fails to open is neither queried nor started, and a
  // running service returns at once. Any failure falls through with the last error recorded by the
  // controller.
  if (control.OpenService("Spooler") && (control.IsRunning() || control.Start())) return;
  const uint32_t rc = control.LastError();
  // FormatOr gets the translated format and the source format, together with the code and its
  // system text.
  std::string text = text::FormatOr(base::Translate(kSpoolerFailedFormat), kSpoolerFailedFormat,
                                    {static_cast<int>(rc), platform::Current().system->ErrorText(rc)});
  // Without a toolkit, nothing is shown.
  if (ui::Toolkit* toolkit = GetToolkit()) toolkit->MessageBox(this, text, "", platform::kMbOk);
}

void CMainFrame::OnNotify(const ui::Notify& notify) {
  if (notify.kind == ui::NotifyKind::WindowInit) {
    // On window init, the start page form_main is entered and output capture begins; init does no
    // title-bar dispatch.
    if (CWizardPage* start = Page("form_main")) start->Enter();
    engine::StartOutputCapture();
    return;
  }
  if (notify.kind != ui::NotifyKind::Click) return;
  auto it = titleActions_.find(text::ToUpper(notify.SenderName()));
  // The lookup uses the upper-cased sender name, and an empty action is not called.
  if (it != titleActions_.end() && it->second) it->second(*this);
}

bool CMainFrame::MessageFilter(ui::Message& message) {
  if (message.id == ui::kMsgClose) {
    engine::StopOutputCapture();
  } else if (message.id == ui::kMsgKeyDown && message.wParam == static_cast<uint64_t>(ui::kVkF9)) {
    ui::Toolkit* toolkit = GetToolkit();
    if (toolkit != nullptr && toolkit->IsKeyDown(ui::kVkControl)) ToggleDebugMode();
  }
  // Always false, so every message continues to normal processing.
  return false;
}

void CMainFrame::OnFinalMessage() {
  // The window is gone: message boxes have no owner any more, the capture ends with
  // it, and the application quits.
  base::TheProcessState().mainWindow = 0;
  // Capture is stopped both on the close message and here, so it ends on either path.
  engine::StopOutputCapture();
  // The cached pointers are cleared, so after this SelectPage returns false and CurrentPage
  // returns empty.
  versionLabel_ = nullptr;
  tabMain_ = nullptr;
  if (ui::Toolkit* toolkit = GetToolkit()) toolkit->PostQuit(0);
}

}  // namespace velmora::wizard
