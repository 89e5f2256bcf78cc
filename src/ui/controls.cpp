// The built-in leaf controls.
#include "ui/controls.h"

#include <algorithm>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/window.h"

namespace velmora::ui {

namespace {

// Returns false so callers can report and fail in one statement; the message is filled only when
// the caller asked for it.
bool Bad(std::string* error, std::string_view name, std::string_view value, std::string_view expected) {
  if (error != nullptr) {
    *error = "attribute \"" + std::string(name) + "\": bad value \"" + std::string(value) + "\" (" +
             std::string(expected) + " expected)";
  }
  return false;
}

// Cuts a UTF-8 text to at most `units` UTF-16 code units, on a code point boundary.
std::string CutToUnits(std::string_view s, size_t units) {
  size_t used = 0;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte decides the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
    // 11110xxx four; a continuation or invalid byte counts as one byte alone.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // Only four-byte sequences need two UTF-16 units (a surrogate pair). With units = 2, "aé😀"
    // keeps "aé": a and é take one unit each and the emoji's two would exceed the limit.
    size_t need = len == 4 ? 2 : 1;
    if (used + need > units) break;
    used += need;
    // std::min stops a truncated sequence at the end from stepping past the string.
    i = std::min(s.size(), i + len);
  }
  return std::string(s.substr(0, i));
}

}  // namespace

// ---------------------------------------------------------------------------------

bool Label::IsA(std::string_view t) const { return text::EqualsNoCase(t, "Label") || Control::IsA(t); }

bool Button::IsA(std::string_view t) const { return text::EqualsNoCase(t, "Button") || Label::IsA(t); }

bool Button::Activate() {
  // A disabled or hidden button neither notifies nor reports taking the click.
  if (!IsEnabled() || !IsVisible()) return false;
  RaiseNotify(NotifyKind::Click);
  return true;
}

// ---------------------------------------------------------------------------------
// Option

bool Option::IsA(std::string_view t) const { return text::EqualsNoCase(t, "Option") || Button::IsA(t); }

void Option::SetGroup(std::string_view group) {
  if (group == group_) return;
  std::string old = std::move(group_);
  group_ = std::string(group);
  // The window gets the old group so it can move the option from that group's list to the new one.
  if (GetWindow() != nullptr) GetWindow()->OptionGroupChanged(*this, old);
}

void Option::Selected(bool select, bool notify) {
  if (select == selected_) return;
  selected_ = select;
  // Only selecting clears the others; deselecting never touches the group.
  if (select && !group_.empty() && GetWindow() != nullptr) {
    ControlGuard alive(*this);
    Window* w = GetWindow();
    std::vector<ControlId> others;
    // Ids are collected before any deselection, because each deselection may raise a notification
    // whose handler changes the group or destroys controls; every option is looked up again by id.
    for (Option* other : w->GroupOptions(group_)) {
      if (other != this && other->selected_) others.push_back(other->Id());
    }
    for (ControlId id : others) {
      if (!alive.Alive()) return;  // a handler took this option or its window away
      // Deselection passes select = false, so it never re-enters this group branch; those
      // notifications arrive before this option's own.
      if (auto* other = dynamic_cast<Option*>(w->FindControlById(id))) other->Selected(false, notify);
    }
    if (!alive.Alive()) return;
  }
  Changed(ChangeKind::Checked);
  if (notify) RaiseNotify(NotifyKind::SelectChanged, select ? 1 : 0);
}

bool Option::Activate() {
  if (!IsEnabled() || !IsVisible()) return false;
  ControlGuard alive(*this);
  // The guard is false for a control in no window, so the alive check only applies when there was
  // a window to lose.
  bool inWindow = GetWindow() != nullptr;
  // Click is notified before the state changes, so handlers see the old selection.
  RaiseNotify(NotifyKind::Click);
  if (inWindow && !alive.Alive()) return true;
  // An option in a group can only be selected by a click, never cleared; without a group it
  // toggles like a check box.
  if (!group_.empty()) Selected(true);
  else Selected(!selected_);
  return true;
}

bool Option::SetAttribute(std::string_view name, std::string_view value, std::string* error) {
  std::string n = text::ToLower(name);
  if (n == "group") {
    SetGroup(value);
  } else if (n == "selected") {
    bool b = false;
    if (!ParseBoolAttr(value, b)) return Bad(error, n, value, "true or false");
    // A layout's selected value changes state without a notification.
    Selected(b, false);
  }
  // Every attribute, its own included, goes on to the base so the value is also kept as written.
  return Button::SetAttribute(name, value, error);
}

bool CheckBox::IsA(std::string_view t) const { return text::EqualsNoCase(t, "CheckBox") || Option::IsA(t); }

// ---------------------------------------------------------------------------------
// Edit

bool Edit::IsA(std::string_view t) const { return text::EqualsNoCase(t, "Edit") || Label::IsA(t); }

void Edit::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  Changed(ChangeKind::Look);
}

void Edit::SetMaxChar(int maxChar) {
  // Negative limits become 0, which UserType treats as no limit.
  maxChar_ = std::max(0, maxChar);
  Changed(ChangeKind::Look);
}

bool Edit::UserType(std::string_view typed) {
  if (!IsEnabled() || !IsVisible() || readOnly_) return false;
  // Input with any non-digit is refused whole, not filtered; an empty text passes.
  if (numberOnly_ && !std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  // The limit counts UTF-16 units: maxChar 3 and typed "12345" leaves "123".
  std::string t = maxChar_ > 0 ? CutToUnits(typed, static_cast<size_t>(maxChar_)) : std::string(typed);
  // Text that ends up unchanged counts as handled but raises no TextChanged.
  if (t == Text()) return true;
  SetText(t);
  RaiseNotify(NotifyKind::TextChanged);
  return true;
}

bool Edit::UserReturn() {
  if (!IsEnabled() || !IsVisible()) return false;
  RaiseNotify(NotifyKind::Return);
  return true;
}

bool Edit::SetAttribute(std::string_view name, std::string_view value, std::string* error) {
  std::string n = text::ToLower(name);
  if (n == "readonly" || n == "password" || n == "multiline" || n == "numberonly") {
    bool b = false;
    if (!ParseBoolAttr(value, b)) return Bad(error, n, value, "true or false");
    // These flags are stored directly without a change to the backend.
    if (n == "readonly") readOnly_ = b;
    if (n == "password") password_ = b;
    if (n == "multiline") multiLine_ = b;
    if (n == "numberonly") numberOnly_ = b;
  } else if (n == "maxchar") {
    int v = 0;
    if (!ParseIntAttr(value, v) || v < 0) return Bad(error, n, value, "a non-negative integer");
    maxChar_ = v;
  }
  return Label::SetAttribute(name, value, error);
}

// ---------------------------------------------------------------------------------
// IpAddress

bool IpAddress::IsA(std::string_view t) const { return text::EqualsNoCase(t, "IPAddress") || Edit::IsA(t); }

bool IpAddress::IsValidAddress(std::string_view s) {
  int parts = 0;
  size_t i = 0;
  while (true) {
    size_t start = i;
    int value = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 3) value = value * 10 + (s[i++] - '0');
    // An empty part ("1..2", or a trailing dot) or one above 255 fails.
    if (i == start || value > 255) return false;
    ++parts;
    if (i == s.size()) break;
    // A dot after the fourth part fails, and the final count rejects fewer than four parts, as in
    // "1.2.3".
    if (s[i] != '.' || parts == 4) return false;
    ++i;
  }
  return parts == 4;
}

void IpAddress::SetText(std::string_view t) {
  // Invalid text is ignored without a report; an empty text clears the box.
  if (t.empty() || IsValidAddress(t)) Edit::SetText(t);
}

bool IpAddress::SetAddress(std::string_view dotted) {
  if (!dotted.empty() && !IsValidAddress(dotted)) return false;
  Edit::SetText(dotted);
  return true;
}

bool IpAddress::Address(uint32_t& out) const {
  if (!IsValidAddress(Text())) return false;
  uint32_t v = 0;
  int part = 0;
  for (char c : Text()) {
    if (c == '.') {
      v = (v << 8) | static_cast<uint32_t>(part);
      part = 0;
    } else {
      part = part * 10 + (c - '0');
    }
  }
  out = (v << 8) | static_cast<uint32_t>(part);
  return true;
}

bool IpAddress::UserType(std::string_view t) {
  // The whole typed text must be a full address or empty before the Edit rules apply.
  if (!t.empty() && !IsValidAddress(t)) return false;
  return Edit::UserType(t);
}

// ---------------------------------------------------------------------------------
// RichEdit

bool RichEdit::IsA(std::string_view t) const { return text::EqualsNoCase(t, "RichEdit") || Edit::IsA(t); }

void RichEdit::SetText(std::string_view t) {
  MutableText().assign(t);
  // The text is replaced whole, so the colour runs, the break count and the last append start
  // over.
  runs_.assign(1, Run{});
  breaks_ = 0;
  endsWithCr_ = false;
  CountBreaks(t);
  lastAppend_ = Append{};
  Changed(ChangeKind::Text);
}

void RichEdit::AppendText(std::string_view t, uint32_t colorref) {
  std::string& content = MutableText();
  size_t offset = content.size();
  content.append(t);
  // A new colour that follows an empty last run recolours it; otherwise a run starts at this
  // offset. Runs [{0,red}] over "ab", then "cd" in blue, give [{0,red},{2,blue}].
  if (runs_.back().color != colorref) {
    if (runs_.back().offset == offset) runs_.back().color = colorref;
    else runs_.push_back(Run{offset, colorref});
    // A recoloured run that matches the one before is merged: [{0,red},{2,blue}] with nothing
    // after offset 2, then red text, gives [{0,red}].
    if (runs_.size() >= 2 && runs_[runs_.size() - 2].color == runs_.back().color) runs_.pop_back();
  }
  CountBreaks(t);
  lastAppend_ = Append{offset, t.size(), colorref};
  Changed(ChangeKind::TextAppended);
}

uint32_t RichEdit::ColorAt(size_t offset) const {
  // upper_bound finds the first run starting after the offset; the run before it covers the
  // offset. Offsets before every run take the first run's colour.
  auto it = std::upper_bound(runs_.begin(), runs_.end(), offset,
                             [](size_t off, const Run& r) { return off < r.offset; });
  if (it == runs_.begin()) return runs_.front().color;
  return std::prev(it)->color;
}

void RichEdit::CountBreaks(std::string_view t) {
  for (char c : t) {
    if (c == '\n') {
      // CR, LF and CRLF each count one break; endsWithCr_ carries across calls, so "a\r" then
      // "\nb" counts one.
      if (!endsWithCr_) ++breaks_;
      endsWithCr_ = false;
    } else if (c == '\r') {
      ++breaks_;
      endsWithCr_ = true;
    } else {
      endsWithCr_ = false;
    }
  }
}

// ---------------------------------------------------------------------------------
// Progress

bool Progress::IsA(std::string_view t) const { return text::EqualsNoCase(t, "Progress") || Label::IsA(t); }

void Progress::SetRange(int minValue, int maxValue) {
  // Reversed bounds are swapped, and the value is clamped into the new range; a Value change is
  // always raised.
  if (maxValue < minValue) std::swap(minValue, maxValue);
  min_ = minValue;
  max_ = maxValue;
  value_ = std::clamp(value_, min_, max_);
  Changed(ChangeKind::Value);
}

void Progress::SetValue(int value) {
  // A value that clamps to the current one raises nothing.
  value = std::clamp(value, min_, max_);
  if (value == value_) return;
  value_ = value;
  Changed(ChangeKind::Value);
}

bool Progress::SetAttribute(std::string_view name, std::string_view value, std::string* error) {
  std::string n = text::ToLower(name);
  if (n == "min" || n == "max" || n == "value") {
    int v = 0;
    if (!ParseIntAttr(value, v)) return Bad(error, n, value, "an integer");
    // Raising min above max lifts max to it: max 100 and min="150" give 150..150; "max" below min
    // lowers min the same way.
    if (n == "min") SetRange(v, std::max(v, max_));
    if (n == "max") SetRange(std::min(min_, v), v);
    if (n == "value") SetValue(v);
  }
  return Label::SetAttribute(name, value, error);
}

// ---------------------------------------------------------------------------------
// AnimPicture

namespace {
constexpr uint32_t kAnimTimer = 1;  // internal timer id
}

bool AnimPicture::IsA(std::string_view t) const { return text::EqualsNoCase(t, "AnimPicture") || Control::IsA(t); }

void AnimPicture::ClearFrames() {
  bool wasPlaying = playing_;
  Stop();
  playing_ = false;
  frames_.clear();
  current_ = 0;
  // Stop clears resumeOnFrames_, so the playing state is restored after it: the next AddFrame
  // starts playing again.
  resumeOnFrames_ = wasPlaying;
  Changed(ChangeKind::Frame);
}

void AnimPicture::AddFrame(std::string_view imagePath) {
  frames_.emplace_back(imagePath);
  Changed(ChangeKind::Frame);
  // Starts when autoplay is on or a Play was waiting for frames.
  if (!playing_ && (autoPlay_ || resumeOnFrames_)) Play();
}

void AnimPicture::SetFrameDelay(int ms) {
  // At least 1 ms; while playing the internal timer is set again with the new delay.
  frameDelay_ = std::max(1, ms);
  if (playing_ && GetWindow() != nullptr)
    GetWindow()->SetTimer(this, kAnimTimer, static_cast<uint32_t>(frameDelay_), true);
}

void AnimPicture::Play() {
  resumeOnFrames_ = false;
  // With no frames, Play only records the wish and the first AddFrame starts it.
  if (frames_.empty()) {
    resumeOnFrames_ = true;
    return;
  }
  playing_ = true;
  // playing_ is set even before the window is created; DoInit then calls Play again to start the
  // timer.
  if (GetWindow() != nullptr && GetWindow()->IsCreated())
    GetWindow()->SetTimer(this, kAnimTimer, static_cast<uint32_t>(frameDelay_), true);
  Changed(ChangeKind::Frame);
}

void AnimPicture::Stop() {
  resumeOnFrames_ = false;
  if (!playing_) return;
  playing_ = false;
  if (GetWindow() != nullptr) GetWindow()->KillTimer(this, kAnimTimer, true);
  Changed(ChangeKind::Frame);
}

bool AnimPicture::SetAttribute(std::string_view name, std::string_view value, std::string* error) {
  std::string n = text::ToLower(name);
  if (n == "frames") {
    // Replaces the frame list without a Frame change.
    frames_ = SplitList(value, ';');
    current_ = 0;
  } else if (n == "framedelay") {
    int v = 0;
    if (!ParseIntAttr(value, v) || v <= 0) return Bad(error, n, value, "a positive integer");
    frameDelay_ = v;
  } else if (n == "autoplay") {
    bool b = false;
    if (!ParseBoolAttr(value, b)) return Bad(error, n, value, "true or false");
    autoPlay_ = b;
  }
  return Control::SetAttribute(name, value, error);
}

void AnimPicture::DoInit() {
  // Starts playback that autoplay asked for or that Play began before the window existed.
  if (autoPlay_ || playing_) Play();
}

void AnimPicture::OnInternalTimer(uint32_t timerId) {
  if (timerId != kAnimTimer) return;
  if (frames_.empty()) {
    Stop();
    return;
  }
  // Wraps around: with three frames the index runs 0, 1, 2, 0.
  current_ = (current_ + 1) % static_cast<int>(frames_.size());
  Changed(ChangeKind::Frame);
}

// ---------------------------------------------------------------------------------
// Combo

bool Combo::IsA(std::string_view t) const { return text::EqualsNoCase(t, "Combo") || Control::IsA(t); }

int Combo::AddItem(std::string_view itemText, std::string_view userData, int64_t tag) {
  Item item;
  item.text = std::string(itemText);
  item.userData = std::string(userData);
  item.tag = tag;
  items_.push_back(std::move(item));
  Changed(ChangeKind::Items);
  // The new item's index, since items always go at the end.
  return static_cast<int>(items_.size()) - 1;
}

void Combo::SetItemText(int index, std::string_view itemText) {
  if (index < 0 || index >= ItemCount()) return;
  items_[static_cast<size_t>(index)].text = std::string(itemText);
  Changed(ChangeKind::Items);
  // Renaming the current item also changes the shown text; an index outside the list is ignored.
  if (index == curSel_) Control::SetText(itemText);
}

bool Combo::RemoveItem(int index) {
  if (index < 0 || index >= ItemCount()) return false;
  items_.erase(items_.begin() + index);
  // Keeps curSel_ on the same item: removing it clears the selection, removing one before it
  // shifts down (curSel 3, remove 1, curSel 2). The shown text is not changed.
  if (curSel_ == index) curSel_ = -1;
  else if (curSel_ > index) --curSel_;
  Changed(ChangeKind::Items);
  return true;
}

void Combo::RemoveAll() {
  items_.clear();
  curSel_ = -1;
  Changed(ChangeKind::Items);
}

int Combo::FindItem(std::string_view itemText) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].text == itemText) return static_cast<int>(i);
  }
  return -1;
}

bool Combo::SelectItem(int index, bool notify) {
  // -1 clears the selection and leaves the text as it was; reselecting the current index succeeds
  // with no notification.
  if (index < -1 || index >= ItemCount()) return false;
  if (index == curSel_) return true;
  int old = curSel_;
  curSel_ = index;
  if (index >= 0) Control::SetText(items_[static_cast<size_t>(index)].text);
  Changed(ChangeKind::Selection);
  // wParam carries the new index through int64, so -1 arrives with every bit set; lParam is the
  // old index.
  if (notify) RaiseNotify(NotifyKind::SelectChanged, static_cast<uint64_t>(static_cast<int64_t>(index)), old);
  return true;
}

bool Combo::UserSelect(int index) {
  // Unlike SelectItem, the user cannot pick -1.
  if (!IsEnabled() || !IsVisible() || index < 0 || index >= ItemCount()) return false;
  return SelectItem(index, true);
}

bool Combo::UserType(std::string_view typed) {
  if (!IsEnabled() || !IsVisible() || !editable_) return false;
  if (typed == Text()) return true;
  // Typed text leaves curSel_ unchanged, even when it no longer matches the selected item.
  SetText(typed);
  RaiseNotify(NotifyKind::TextChanged);
  return true;
}

bool Combo::SetAttribute(std::string_view name, std::string_view value, std::string* error) {
  std::string n = text::ToLower(name);
  if (n == "editable") {
    bool b = false;
    if (!ParseBoolAttr(value, b)) return Bad(error, n, value, "true or false");
    editable_ = b;
  }
  return Control::SetAttribute(name, value, error);
}

// ---------------------------------------------------------------------------------
// Menus

bool MenuItem::IsA(std::string_view t) const { return text::EqualsNoCase(t, "MenuItem") || Container::IsA(t); }

void MenuItem::SetChecked(bool checked) {
  // Every call raises Checked, with no equality check.
  checked_ = checked;
  Changed(ChangeKind::Checked);
}

bool MenuItem::SetAttribute(std::string_view name, std::string_view value, std::string* error) {
  std::string n = text::ToLower(name);
  if (n == "checked" || n == "separator") {
    bool b = false;
    if (!ParseBoolAttr(value, b)) return Bad(error, n, value, "true or false");
    // The layout sets these fields directly, without a change to the backend.
    if (n == "checked") checked_ = b;
    else separator_ = b;
  }
  return Container::SetAttribute(name, value, error);
}

bool Menu::IsA(std::string_view t) const { return text::EqualsNoCase(t, "Menu") || Container::IsA(t); }

}  // namespace velmora::ui
