// Windows: building, the control index, dispatch of notifications and messages,
// modal runs, timers and layout language files.
#include "ui/window.h"

#include <algorithm>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/controls/grid.h"
#include "ui/language.h"
#include "ui/layout_builder.h"
#include "ui/toolkit.h"

namespace velmora::ui {

namespace {

// Every key of names_ and groups_ goes through this, on insert and on lookup alike, which is what
// makes name and group lookups ignore case.
std::string Upper(std::string_view s) { return text::ToUpper(s); }

}  // namespace

// ---------------------------------------------------------------------------------
// Construction and forms

Window::Window() = default;

Window::~Window() {
  // A window still created is torn down without OnFinalMessage: in a base destructor a virtual
  // call reaches only Window's own empty version.
  if (handle_ != 0) DestroyImpl(false);
  // Forms outlive the window, so their back pointers are cleared rather than left dangling.
  for (Form* f : forms_) f->window_ = nullptr;
}

void Window::AddForm(Form* form) {
  // Null and an already registered form are ignored, so a second AddForm keeps the form's first
  // place in the order.
  if (form == nullptr || std::find(forms_.begin(), forms_.end(), form) != forms_.end()) return;
  // A form belongs to at most one window; it is taken from its previous one first.
  if (form->window_ != nullptr) form->window_->RemoveForm(form);
  forms_.push_back(form);
  form->window_ = this;
}

void Window::RemoveForm(Form* form) {
  auto it = std::find(forms_.begin(), forms_.end(), form);
  if (it == forms_.end()) return;
  forms_.erase(it);
  form->window_ = nullptr;
}

// ---------------------------------------------------------------------------------
// Building

bool Window::Create(std::string_view layoutFile, Window* owner) { return Build(layoutFile, "", false, owner); }

bool Window::CreateFromXml(std::string_view xml, Window* owner) { return Build("", xml, true, owner); }

bool Window::Build(std::string_view layoutFile, std::string_view xml, bool fromText, Window* owner) {
  lastError_.clear();
  Toolkit* tk = Toolkit::Current();
  if (tk == nullptr) {
    lastError_ = "no toolkit exists";
    return false;
  }
  if (!tk->IsUiThread()) {
    lastError_ = "windows are created on the UI thread only";
    return false;
  }
  if (handle_ != 0) {
    lastError_ = "the window exists already";
    return false;
  }
  // Everything a previous build left is reset, so a window object can be built again after
  // Destroy.
  toolkit_ = tk;
  languages_.clear();
  windowAttrs_.clear();
  fonts_.clear();
  skin_.reset();
  title_.clear();
  size_ = Size{640, 480};
  names_.clear();
  ids_.clear();
  groups_.clear();
  focusId_ = 0;
  layoutFile_ = fromText ? std::string() : std::string(layoutFile);

  std::unique_ptr<Control> root;
  {
    LayoutBuilder builder(*toolkit_, this);
    std::string error;
    root = fromText ? builder.BuildText(xml, true, error) : builder.BuildFile(layoutFile, true, error);
    // On failure the fields the builder may have filled through this window are cleared again and
    // handle_ stays 0, so nothing is half-built.
    if (!root) {
      lastError_ = error;
      languages_.clear();
      windowAttrs_.clear();
      fonts_.clear();
      skin_.reset();
      return false;
    }
  }
  root_ = std::move(root);
  owner_ = owner;
  // The untranslated title is kept so that ReloadLanguage can translate it again for another
  // language.
  layoutTitle_ = title_;
  title_ = toolkit_->TranslateText(layoutTitle_);
  shown_ = everShown_ = minimized_ = maximized_ = false;
  enabled_ = true;
  modal_ = modalEnded_ = false;
  modalResult_ = 0;
  layoutDirty_ = true;
  // realised_ is still false here, so indexing the tree does not tell the backend yet;
  // CreateNativeWindow realises the whole tree at once.
  AttachSubtree(root_.get());
  ShowStateButtons();
  handle_ = toolkit_->RegisterWindow(this);

  std::string backendError;
  // On failure the handle is unregistered and the tree and its indexes dropped, leaving the object
  // as it was before Create.
  if (!toolkit_->GetBackend().CreateNativeWindow(*this, owner, backendError)) {
    lastError_ = "the window could not be created: " + backendError;
    toolkit_->UnregisterWindow(handle_);
    handle_ = 0;
    root_.reset();
    names_.clear();
    ids_.clear();
    groups_.clear();
    return false;
  }
  // Set before UpdateLayout so that LayoutChanged reaches the backend for the first layout.
  realised_ = true;
  UpdateLayout();
  // Any DoInit, form Init or OnInit may destroy the window; handle_ then no longer equals h, the
  // remaining callbacks are skipped and Build returns false.
  WindowHandle h = handle_;
  InitSubtree(root_.get());
  // Iterates a copy because Init may add or remove forms; a form removed meanwhile is skipped.
  std::vector<Form*> forms = forms_;
  for (Form* f : forms) {
    if (handle_ != h) break;
    if (std::find(forms_.begin(), forms_.end(), f) != forms_.end()) f->Init();
  }
  if (handle_ == h) OnInit();
  return handle_ == h;
}

void Window::AttachSubtree(Control* control) {
  // Indexes each control of the subtree by upper-cased name, id and option group; several controls
  // may share a name.
  for (Control* c : Subtree(control)) {
    c->window_ = this;
    if (!c->name_.empty()) names_[Upper(c->name_)].push_back(c);
    ids_[c->id_] = c;
    if (auto* opt = dynamic_cast<Option*>(c); opt != nullptr && !opt->Group().empty())
      groups_[Upper(opt->Group())].push_back(opt);
    if (!c->pendingStyle_.empty()) {
      // The pending style is taken out and the source cleared, since a moved-from string need not
      // be empty, so it is applied only once even if the control is attached again.
      std::string style = std::move(c->pendingStyle_);
      c->pendingStyle_.clear();
      if (!ApplyStyle(*c, style) && toolkit_ != nullptr) toolkit_->Warn("unknown style \"" + style + "\"");
    }
    c->OnAttached();
  }
  // Only a subtree added to a live window is announced to the backend (once, at its root) and
  // initialised here; during Build that happens after creation.
  if (realised_) {
    toolkit_->GetBackend().ControlAdded(*control);
    InitSubtree(control);
  }
  InvalidateLayout();
}

void Window::DetachSubtree(Control* control) {
  // The focus moves off the leaving subtree before it is unindexed; during destruction this and
  // the backend notice are skipped.
  if (!destroying_) FocusMoveOnIfLost(control);
  // The backend hears of the removal while the controls are still indexed and attached.
  if (realised_ && !destroying_) toolkit_->GetBackend().ControlRemoving(*control);
  for (Control* c : Subtree(control)) {
    c->OnDetaching();
    // Each leaving control's timers are killed so none fires for a control that is gone.
    if (handle_ != 0) toolkit_->KillTimers(handle_, c->id_);
    if (!c->name_.empty()) {
      auto it = names_.find(Upper(c->name_));
      if (it != names_.end()) {
        std::erase(it->second, c);
        // Empty name buckets are erased so FindControl never sees an empty list.
        if (it->second.empty()) names_.erase(it);
      }
    }
    ids_.erase(c->id_);
    if (auto* opt = dynamic_cast<Option*>(c); opt != nullptr && !opt->Group().empty()) {
      auto it = groups_.find(Upper(opt->Group()));
      if (it != groups_.end()) std::erase(it->second, opt);
    }
    c->window_ = nullptr;
  }
  InvalidateLayout();
}

void Window::InitSubtree(Control* control) {
  // Ids are collected first because DoInit may add or remove controls; each is looked up again, so
  // one removed meanwhile is skipped.
  std::vector<ControlId> ids;
  for (Control* c : Subtree(control)) ids.push_back(c->id_);
  for (ControlId id : ids) {
    Control* c = FindControlById(id);
    if (c == nullptr || c->initDone_) continue;
    // Marked before DoInit so that a nested InitSubtree (a control added from DoInit) does not run
    // it twice.
    c->initDone_ = true;
    c->DoInit();
  }
}

void Window::ControlChanged(Control& control, const Change& change) {
  toolkit_->GetBackend().ControlChanged(control, change);
}

void Window::ControlRenamed(Control& control, const std::string& oldName) {
  if (!oldName.empty()) {
    auto it = names_.find(Upper(oldName));
    if (it != names_.end()) {
      std::erase(it->second, &control);
      if (it->second.empty()) names_.erase(it);
    }
  }
  // Appended at the end of its bucket, so FindControl still returns a control indexed earlier
  // under the same name.
  if (!control.name_.empty()) names_[Upper(control.name_)].push_back(&control);
}

void Window::OptionGroupChanged(Option& option, const std::string& oldGroup) {
  if (!oldGroup.empty()) {
    auto it = groups_.find(Upper(oldGroup));
    if (it != groups_.end()) std::erase(it->second, &option);
  }
  if (!option.Group().empty()) groups_[Upper(option.Group())].push_back(&option);
}

// ---------------------------------------------------------------------------------
// Destruction

void Window::Destroy() { DestroyImpl(true); }

void Window::DestroyImpl(bool callFinal) {
  // destroying_ blocks re-entry from owned windows or callbacks reached while tearing down.
  if (handle_ == 0 || destroying_) return;
  destroying_ = true;
  // Marking a running modal as ended lets its modal loop return.
  if (modal_ && !modalEnded_) modalEnded_ = true;
  WindowHandle h = handle_;
  // Owned windows go with their owner.
  for (Window* w : toolkit_->Windows()) {
    // Owned windows are destroyed first, each with its own OnFinalMessage.
    if (w != this && w->owner_ == this) w->DestroyImpl(true);
  }
  toolkit_->KillTimers(h, 0);
  // The native window goes before the controls are detached; with destroying_ set, DetachSubtree
  // skips focus moves and per-control backend notices.
  if (realised_) toolkit_->GetBackend().DestroyNativeWindow(*this);
  realised_ = false;
  if (root_) DetachSubtree(root_.get());
  root_.reset();
  names_.clear();
  ids_.clear();
  groups_.clear();
  toolkit_->UnregisterWindow(h);
  handle_ = 0;
  shown_ = false;
  destroying_ = false;
  // Wakes the loop so a waiting modal or message loop sees the window gone.
  toolkit_->GetBackend().Wake();
  // Runs last, when IsCreated() is already false.
  if (callFinal) OnFinalMessage();
}

// ---------------------------------------------------------------------------------
// Showing and modal runs

void Window::Show(bool show) {
  if (handle_ == 0) return;
  shown_ = show;
  toolkit_->GetBackend().ShowNativeWindow(*this, show ? ShowCommand::Show : ShowCommand::Hide);
  // Only the first Show sets the initial focus and posts windowinit; later shows do neither.
  if (show && !everShown_) {
    everShown_ = true;
    if (FocusedControl() == nullptr) FocusFirstIn(root_.get());
    PostNotify(root_.get(), NotifyKind::WindowInit);
  }
}

void Window::Activate() {
  if (handle_ == 0) return;
  if (!shown_) Show(true);
  if (minimized_) Restore();
  toolkit_->GetBackend().ShowNativeWindow(*this, ShowCommand::Activate);
}

void Window::CenterWindow() {
  if (handle_ != 0) toolkit_->GetBackend().CenterNativeWindow(*this);
}

void Window::Close(int code) {
  // The code is sign-extended into wParam and narrowed back in DefaultHandling: -1 becomes all
  // ones and returns as -1.
  if (handle_ != 0) Post(Message(kMsgClose, static_cast<uint64_t>(static_cast<int64_t>(code))));
}

int Window::ShowModal(Window* owner) {
  if (handle_ == 0) return -1;
  if (owner != nullptr) owner_ = owner;
  modal_ = true;
  modalEnded_ = false;
  modalResult_ = 0;
  // The owner and its handle are saved because the owner may be destroyed while the dialog runs.
  Window* own = owner_;
  WindowHandle ownHandle = own != nullptr ? own->handle_ : 0;
  if (ownHandle != 0) {
    own->enabled_ = false;
    toolkit_->GetBackend().EnableNativeWindow(*own, false);
  }
  WindowHandle h = handle_;
  Show(true);
  // Blocks, pumping messages, until the run ends (EndModal, Close or destruction).
  toolkit_->GetBackend().RunModalLoop(*this);
  // The result is read before the window is destroyed below.
  int result = modalResult_;
  modal_ = false;
  // The owner is re-enabled only if its handle still belongs to the same object, i.e. it survived
  // the run.
  if (ownHandle != 0 && toolkit_->FromHandle(ownHandle) == own) {
    own->enabled_ = true;
    toolkit_->GetBackend().EnableNativeWindow(*own, true);
  }
  // Skipped when the dialog was already destroyed during the run.
  if (handle_ == h) DestroyImpl(true);
  return result;
}

void Window::EndModal(int code) {
  // Only the first EndModal of a run sets the result; later calls are ignored.
  if (!modal_ || modalEnded_) return;
  modalResult_ = code;
  modalEnded_ = true;
  // Wakes the modal loop so it notices the end without waiting for another message.
  toolkit_->GetBackend().Wake();
}

void Window::SetTitle(std::string_view title) {
  title_ = std::string(title);
  layoutTitle_.clear();  // a title set by code is already in the language wanted
  if (realised_) toolkit_->GetBackend().WindowChanged(*this);
}

void Window::SetClientSize(Size size) {
  size_ = size;
  InvalidateLayout();
  if (realised_) toolkit_->GetBackend().WindowChanged(*this);
}

const std::string* Window::WindowAttribute(std::string_view name) const {
  // A linear, case-insensitive search; the first matching attribute wins.
  for (const auto& [k, v] : windowAttrs_) {
    if (text::EqualsNoCase(k, name)) return &v;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------
// Controls

Control* Window::FindControl(std::string_view name) const {
  // Unnamed controls are never indexed, so an empty name never matches.
  if (name.empty()) return nullptr;
  auto it = names_.find(Upper(name));
  return it == names_.end() || it->second.empty() ? nullptr : it->second.front();
}

Control* Window::FindControlById(ControlId id) const {
  auto it = ids_.find(id);
  return it == ids_.end() ? nullptr : it->second;
}

std::vector<Option*> Window::GroupOptions(std::string_view group) const {
  auto it = groups_.find(Upper(group));
  // Returns a copy, so callers may change groups while iterating it.
  return it == groups_.end() ? std::vector<Option*>{} : it->second;
}

// True whenever the style exists, even if some of its attributes failed; each failure is only
// warned.
bool Window::ApplyStyle(Control& control, std::string_view styleName) {
  if (!skin_) return false;
  auto it = skin_->styles.find(Upper(styleName));
  if (it == skin_->styles.end()) return false;
  for (const auto& [k, v] : it->second) {
    std::string error;
    if (!control.SetAttribute(k, v, &error) && toolkit_ != nullptr)
      toolkit_->Warn("style \"" + std::string(styleName) + "\": " + error);
  }
  return true;
}

// ---------------------------------------------------------------------------------
// Timers

bool Window::SetTimer(Control* control, uint32_t timerId, uint32_t elapseMs, bool internal) {
  // Only a control of this window gets a timer; the timer is keyed by the control's id.
  if (handle_ == 0 || control == nullptr || control->window_ != this) return false;
  return toolkit_->SetTimer(handle_, control->id_, timerId, elapseMs, internal);
}

bool Window::KillTimer(Control* control, uint32_t timerId, bool internal) {
  if (handle_ == 0 || control == nullptr) return false;
  return toolkit_->KillTimer(handle_, control->id_, timerId, internal);
}

void Window::KillTimers(Control* control) {
  if (handle_ != 0 && control != nullptr) toolkit_->KillTimers(handle_, control->id_);
}

// ---------------------------------------------------------------------------------
// Notifications and messages

void Window::SendNotify(const Notify& notify) {
  Notify n = notify;
  n.window = this;
  WindowHandle h = handle_;
  // The sender is remembered by id so its removal during delivery can be detected without touching
  // a freed control.
  ControlId senderId = n.sender != nullptr ? n.sender->id_ : 0;
  // A sender that is not in this window's tree (a menu item) is not checked for life.
  bool tracked = senderId != 0 && ids_.count(senderId) != 0;
  // Delivery stops once the window is destroyed or the tracked sender has left the window.
  auto senderGone = [&] { return handle_ != h || (tracked && ids_.count(senderId) == 0); };

  if (n.sender != nullptr) {
    n.sender->OnOwnNotify(n);
    if (senderGone()) return;
  }
  // A title-bar button the window handles is not shown to the forms or OnNotify.
  if (n.kind == NotifyKind::Click && n.sender != nullptr && HandleTitleButton(n)) return;
  std::vector<Form*> forms = forms_;
  // Iterates a copy; forms removed by an earlier form's handler are skipped.
  for (Form* f : forms) {
    if (std::find(forms_.begin(), forms_.end(), f) == forms_.end()) continue;
    f->Dispatch(n);
    if (senderGone()) return;
  }
  OnNotify(n);
}

void Window::PostNotify(Control* sender, NotifyKind kind, uint64_t wParam, int64_t lParam) {
  if (handle_ == 0 || sender == nullptr) return;
  Toolkit::Item item;
  item.kind = Toolkit::Item::Kind::Notify;
  item.target = handle_;
  // Stored by id, not pointer, so the toolkit can drop the item when the control is gone before
  // delivery.
  item.sender = sender->id_;
  item.notifyKind = kind;
  item.message.wParam = wParam;
  item.message.lParam = lParam;
  toolkit_->Enqueue(std::move(item));
}

bool Window::Post(Message message) {
  if (handle_ == 0 || toolkit_ == nullptr) return false;
  return toolkit_->Post(handle_, std::move(message));
}

int64_t Window::Send(Message message) {
  if (handle_ == 0 || toolkit_ == nullptr) return 0;
  return toolkit_->Send(handle_, std::move(message));
}

bool Window::DispatchWindowMessage(Message& message) {
  WindowHandle h = handle_;
  if (h == 0) return false;
  // A window destroyed by any stage counts as consumed, so later stages never run on a dead
  // window.
  if (MessageFilter(message) || handle_ != h) return true;
  std::vector<Form*> forms = forms_;
  for (Form* f : forms) {
    if (std::find(forms_.begin(), forms_.end(), f) == forms_.end()) continue;
    if (f->OnWindowMessage(message) || handle_ != h) return true;
  }
  if (HandleMessage(message) || handle_ != h) return true;
  return DefaultHandling(message);
}

bool Window::DefaultHandling(Message& message) {
  // A message id registered as a notification carries the target control's id in wParam and
  // becomes a Custom notify with that name and its payload.
  if (const std::string* notifyName = toolkit_->NotifyNameFor(message.id)) {
    Control* target = FindControlById(message.wParam);
    if (target == nullptr) {
      toolkit_->Warn("message " + std::to_string(message.id) + " names a control that does not exist");
      // An unknown target is warned about and consumed, not passed on.
      return true;
    }
    Notify n;
    n.kind = NotifyKind::Custom;
    n.customName = *notifyName;
    n.sender = target;
    n.wParam = message.wParam;
    n.lParam = message.lParam;
    n.payload = &message.payload;
    SendNotify(n);
    return true;
  }
  if (activationMessage_ != 0 && message.id == activationMessage_) {
    Activate();
    return true;
  }
  if (message.id == kMsgClose) {
    int code = static_cast<int>(static_cast<int64_t>(message.wParam));
    // A modal window ends its run with the code (ShowModal then destroys it); any other window is
    // destroyed at once.
    if (modal_) EndModal(code);
    else Destroy();
    return true;
  }
  // Tab and Shift+Tab move the focus through the window's controls in layout order.
  if (message.id == kMsgKeyDown && message.wParam == static_cast<uint64_t>(kVkTab) &&
      !toolkit_->IsKeyDown(kVkControl) && !toolkit_->IsKeyDown(kVkMenu)) {
    // Only when neither kVkControl nor kVkMenu is down, so those combinations stay free for other
    // handling.
    return MoveFocus(!toolkit_->IsKeyDown(kVkShift));
  }
  // A running modal dialog's keys (the main window reacts to no keys of its own).
  if (modal_ && !modalEnded_ && message.id == kMsgKeyDown &&
      (message.wParam == static_cast<uint64_t>(kVkReturn) || message.wParam == static_cast<uint64_t>(kVkEscape))) {
    return PressKeyButton(message.wParam == static_cast<uint64_t>(kVkReturn));
  }
  return false;
}

bool Window::PressKeyButton(bool enter) {
  // Enter: the button marked default="true"; Esc: the one marked cancel="true", else
  // the title bar's close button. Only a button the user could click counts.
  const char* mark = enter ? "default" : "cancel";
  Control* chosen = nullptr;
  Control* close = nullptr;
  // Walks the tree in layout order; the first visible, enabled button carrying the mark wins.
  for (Control* c : Subtree(root_.get())) {
    if (c->Kind() != ControlKind::Button || !c->IsVisible() || !c->IsEnabled()) continue;
    bool marked = false;
    if (const std::string* v = c->Attribute(mark); v != nullptr && ParseBoolAttr(*v, marked) && marked) {
      chosen = c;
      break;
    }
    // The first visible, enabled windowclosebtn is remembered as Esc's fallback.
    if (close == nullptr && text::EqualsNoCase(c->Name(), "windowclosebtn")) close = c;
  }
  if (chosen == nullptr && !enter) chosen = close;
  // The comma expression presses the chosen button and yields true.
  return chosen != nullptr && (chosen->Activate(), true);
}

// ---------------------------------------------------------------------------------
// Language

int Window::RegisterLayout(const std::string& layoutName) {
  for (size_t i = 0; i < languages_.size(); ++i) {
    // A layout already registered returns its index, compared ignoring case.
    if (text::EqualsNoCase(languages_[i]->layoutName, layoutName)) return static_cast<int>(i);
  }
  auto lang = std::make_unique<LayoutLanguage>();
  lang->layoutName = layoutName;
  // Without a language folder, or when the file cannot be read, the layout gets an empty language;
  // a parse error is warned but the entry is still added, so the index stays valid.
  if (!toolkit_->LanguageFolder().empty()) {
    std::string path = toolkit_->LanguageFilePath(layoutName);
    std::vector<uint8_t> bytes;
    if (toolkit_->ReadResource(path, bytes)) {
      std::string error;
      if (!ParseLayoutLanguage(bytes, *lang, error)) toolkit_->Warn(path + ": " + error);
    }
  }
  languages_.push_back(std::move(lang));
  return static_cast<int>(languages_.size()) - 1;
}

const LayoutLanguage* Window::LanguageOf(const std::string& layoutName) const {
  for (const auto& l : languages_) {
    if (text::EqualsNoCase(l->layoutName, layoutName)) return l.get();
  }
  return nullptr;
}

std::vector<std::string> Window::LayoutNames() const {
  std::vector<std::string> out;
  for (const auto& l : languages_) out.push_back(l->layoutName);
  return out;
}

void Window::ReloadLanguage() {
  if (handle_ == 0) return;
  // Names are saved before clearing, so the languages are rebuilt in the same order and keep their
  // indices.
  std::vector<std::string> names = LayoutNames();
  languages_.clear();
  for (const std::string& n : names) RegisterLayout(n);
  for (Control* c : Subtree(root_.get())) {
    if (!c->layoutName_.empty()) ApplyLayoutTexts(*c, LanguageOf(c->layoutName_));
  }
  // A title set by SetTitle has no layout title and is left as it is.
  if (!layoutTitle_.empty()) {
    title_ = toolkit_->TranslateText(layoutTitle_);
    toolkit_->GetBackend().WindowChanged(*this);
  }
  InvalidateLayout();
}

// ---------------------------------------------------------------------------------
// Layout

void Window::UpdateLayout() {
  if (!root_) return;
  // Cleared before SetPos, so an invalidation raised while the tree lays out marks it dirty again
  // instead of being lost.
  layoutDirty_ = false;
  // The root always fills the whole client area from 0,0.
  root_->SetPos(Rect{0, 0, ClampCoordinate(size_.cx), ClampCoordinate(size_.cy)});
  if (realised_) toolkit_->GetBackend().LayoutChanged(*this);
}

void Window::InvalidateLayout() {
  // Only the first invalidation after a layout notifies the backend; later ones are absorbed until
  // UpdateLayout.
  if (layoutDirty_) return;
  layoutDirty_ = true;
  if (realised_) toolkit_->GetBackend().LayoutInvalidated(*this);
}

}  // namespace velmora::ui
