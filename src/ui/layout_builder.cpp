// The layout loader: reads layout files from the toolkit's resource source and turns
// them into control trees. Every problem ends the build with a message naming the
// file, the line and what is wrong; nothing half-built escapes.
#include "ui/layout_builder.h"

#include <pugixml.hpp>

#include <algorithm>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/controls/controls.h"
#include "ui/controls/grid.h"
#include "ui/language.h"
#include "ui/toolkit.h"
#include "ui/controls/tree.h"
#include "ui/window.h"

namespace velmora::ui {

namespace {

// kMaxDepth counts from 0 at each document's root, so a child layout starts again at 0. Total
// nesting is therefore bounded by the two limits together.
constexpr int kMaxDepth = 200;        // nesting of control elements in one build
constexpr size_t kMaxFileDepth = 16;  // child layouts and includes inside each other

// Element and attribute names match ignoring case, so <button> builds a Button.
bool Is(const char* a, std::string_view b) { return text::EqualsNoCase(a, b); }

// Keys of the skin's style and default maps are stored and looked up in upper case, so style names
// and classes match ignoring case.
std::string Upper(std::string_view s) { return text::ToUpper(s); }

}  // namespace

// data and size point into memory owned by the caller (BuildFile's byte vector or the text passed
// to BuildText), which must outlive the build of this document. language is null when no language
// file applies.
struct LayoutBuilder::Source {
  std::string file;  // as named by the caller or the layout; "" for text
  const char* data = nullptr;
  size_t size = 0;
  const LayoutLanguage* language = nullptr;
};

// ---------------------------------------------------------------------------------

void ApplyLayoutTexts(Control& c, const LayoutLanguage* lang) {
  // pick returns a reference either into the language map or to the control's own layout value,
  // and the setter uses it at once. A language entry wins only when its id is present.
  auto pick = [&](const std::map<int, std::string>* m, int id, const std::string& own) -> const std::string& {
    if (m != nullptr) {
      auto it = m->find(id);
      if (it != m->end()) return it->second;
    }
    return own;
  };
  // Only controls with a positive TextId are touched. For TextId 1 with a language text but no
  // tooltip, the text comes from the language and the tooltip reverts to layoutTooltip_. Because
  // of this, applying another language, or null, restores anything it does not translate.
  if (c.TextId() > 0) {
    c.SetText(pick(lang ? &lang->text : nullptr, c.TextId(), c.layoutText_));
    c.SetTooltip(pick(lang ? &lang->tooltip : nullptr, c.TextId(), c.layoutTooltip_));
    c.SetTipValue(pick(lang ? &lang->tipValue : nullptr, c.TextId(), c.layoutTipValue_));
  }
  // Grid columns and combo items carry their own resource ids and fall back to their own
  // layoutText in the same way.
  if (auto* grid = dynamic_cast<Grid*>(&c)) {
    for (int i = 0; i < grid->ColumnCount(); ++i) {
      const Grid::Column& col = grid->ColumnAt(i);
      if (col.textId > 0) grid->SetColumnText(i, pick(lang ? &lang->text : nullptr, col.textId, col.layoutText));
    }
  }
  if (auto* combo = dynamic_cast<Combo*>(&c)) {
    for (int i = 0; i < combo->ItemCount(); ++i) {
      const Combo::Item& item = combo->ItemAt(i);
      if (item.textId > 0) combo->SetItemText(i, pick(lang ? &lang->text : nullptr, item.textId, item.layoutText));
    }
  }
}

// ---------------------------------------------------------------------------------

LayoutBuilder::LayoutBuilder(Toolkit& toolkit, Window* window) : toolkit_(toolkit), window_(window) {}

LayoutBuilder::~LayoutBuilder() = default;

// With a window, the skin lives on the window, so styles and defaults from one layout are visible
// to every later build for that window. Without a window the builder keeps its own skin, created
// on first use.
LayoutSkin& LayoutBuilder::Skin() {
  if (window_ != nullptr) {
    if (!window_->skin_) window_->skin_ = std::make_unique<LayoutSkin>();
    return *window_->skin_;
  }
  if (!ownSkin_) ownSkin_ = std::make_unique<LayoutSkin>();
  return *ownSkin_;
}

std::string LayoutBuilder::Where(const Source& src, const pugi::xml_node& node) const {
  std::string where = src.file.empty() ? std::string("layout text") : src.file;
  ptrdiff_t offset = node.offset_debug();
  if (offset >= 0 && static_cast<size_t>(offset) <= src.size) {
    int line = 1 + static_cast<int>(std::count(src.data, src.data + offset, '\n'));
    where += ": line " + std::to_string(line);
  }
  return where;
}

// Names match ignoring case, with Text as another name for Label and Tree for TreeView. Any other
// name gives nullptr, so the caller goes on to the window's and the toolkit's factories.
std::unique_ptr<Control> LayoutBuilder::CreateBuiltin(std::string_view t) {
  if (text::EqualsNoCase(t, "Control")) return std::make_unique<Control>();
  if (text::EqualsNoCase(t, "Label") || text::EqualsNoCase(t, "Text")) return std::make_unique<Label>();
  if (text::EqualsNoCase(t, "Button")) return std::make_unique<Button>();
  if (text::EqualsNoCase(t, "Option")) return std::make_unique<Option>();
  if (text::EqualsNoCase(t, "CheckBox")) return std::make_unique<CheckBox>();
  if (text::EqualsNoCase(t, "Edit")) return std::make_unique<Edit>();
  if (text::EqualsNoCase(t, "IPAddress")) return std::make_unique<IpAddress>();
  if (text::EqualsNoCase(t, "RichEdit")) return std::make_unique<RichEdit>();
  if (text::EqualsNoCase(t, "Progress")) return std::make_unique<Progress>();
  if (text::EqualsNoCase(t, "AnimPicture")) return std::make_unique<AnimPicture>();
  if (text::EqualsNoCase(t, "Combo")) return std::make_unique<Combo>();
  if (text::EqualsNoCase(t, "Grid")) return std::make_unique<Grid>();
  if (text::EqualsNoCase(t, "TreeView") || text::EqualsNoCase(t, "Tree")) return std::make_unique<TreeView>();
  if (text::EqualsNoCase(t, "Container")) return std::make_unique<Container>();
  if (text::EqualsNoCase(t, "HorizontalLayout")) return std::make_unique<HorizontalLayout>();
  if (text::EqualsNoCase(t, "VerticalLayout")) return std::make_unique<VerticalLayout>();
  if (text::EqualsNoCase(t, "TabLayout")) return std::make_unique<TabLayout>();
  if (text::EqualsNoCase(t, "TableLayout")) return std::make_unique<TableLayout>();
  if (text::EqualsNoCase(t, "ChildLayout")) return std::make_unique<ChildLayout>();
  if (text::EqualsNoCase(t, "Menu")) return std::make_unique<Menu>();
  if (text::EqualsNoCase(t, "MenuItem")) return std::make_unique<MenuItem>();
  return nullptr;
}

// ---------------------------------------------------------------------------------

std::unique_ptr<Control> LayoutBuilder::BuildFile(std::string_view file, bool topLevel, std::string& error) {
  std::string name(file);
  std::string path = NormaliseResourcePath(name);
  if (path.empty()) {
    error = "a layout file name is empty";
    return nullptr;
  }
  // stack_ holds the normalised paths of the files being built, outermost first, so A including B
  // including A fails before anything is read again.
  for (const std::string& f : stack_) {
    if (text::EqualsNoCase(f, path)) {
      error = name + ": the layout contains itself";
      return nullptr;
    }
  }
  if (stack_.size() >= kMaxFileDepth) {
    error = name + ": layouts are nested too deeply";
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  if (!toolkit_.ReadResource(path, bytes)) {
    error = "layout file not found: " + name;
    return nullptr;
  }
  Source src;
  src.file = name;
  src.data = reinterpret_cast<const char*>(bytes.data());
  src.size = bytes.size();
  // With a window, the layout is registered and its language comes from the window. Without one,
  // the language file is read here and kept in menuLanguages_, so src.language stays valid for as
  // long as the builder lives. A language file that fails to parse only warns, and the layout
  // keeps its own texts.
  if (window_ != nullptr) {
    window_->RegisterLayout(name);
    src.language = window_->LanguageOf(name);
  } else {
    auto lang = std::make_unique<LayoutLanguage>();
    std::vector<uint8_t> lng;
    if (!toolkit_.LanguageFolder().empty() && toolkit_.ReadResource(toolkit_.LanguageFilePath(name), lng)) {
      std::string langError;
      if (ParseLayoutLanguage(lng, *lang, langError)) src.language = lang.get();
      else toolkit_.Warn(toolkit_.LanguageFilePath(name) + ": " + langError);
    }
    menuLanguages_.push_back(std::move(lang));
  }
  // Popped whether or not the build succeeds, so stack_ only ever holds the chain of files
  // currently open.
  stack_.push_back(path);
  std::unique_ptr<Control> root = BuildDocument(src, topLevel, error);
  stack_.pop_back();
  return root;
}

// A text build has no file name, so errors say "layout text"; it has no language and does not
// enter stack_, which leaves it outside the cycle check.
std::unique_ptr<Control> LayoutBuilder::BuildText(std::string_view xml, bool topLevel, std::string& error) {
  Source src;
  src.data = xml.data();
  src.size = xml.size();
  return BuildDocument(src, topLevel, error);
}

std::unique_ptr<Control> LayoutBuilder::BuildDocument(const Source& src, bool topLevel, std::string& error) {
  std::string where = src.file.empty() ? std::string("layout text") : src.file;
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(src.data, src.size);
  if (!parsed) {
    // parsed.offset is clamped to the range 0 to size before counting newlines, so the line count
    // never reads outside the buffer.
    int line = 1 + static_cast<int>(std::count(src.data, src.data + std::min<size_t>(src.size, static_cast<size_t>(std::max<ptrdiff_t>(0, parsed.offset))), '\n'));
    error = where + ": malformed XML at line " + std::to_string(line) + ": " + parsed.description();
    return nullptr;
  }
  pugi::xml_node rootEl = doc.document_element();
  if (!rootEl) {
    error = where + ": no root element";
    return nullptr;
  }
  // Any root other than <Window> is itself the control, with no window attributes and no skin
  // elements.
  if (!Is(rootEl.name(), "Window")) return BuildControl(src, rootEl, 0, error);

  // Window attributes are read only for a top-level build with a window, so a child layout's
  // <Window> attributes are ignored. Every attribute is recorded in lower case in windowAttrs_;
  // size is checked and stored, while mininfo and transparent are only checked here.
  if (topLevel && window_ != nullptr) {
    for (pugi::xml_attribute a : rootEl.attributes()) {
      std::string n = text::ToLower(a.name());
      window_->windowAttrs_.emplace_back(n, a.value());
      if (n == "size") {
        Size s;
        if (!ParseSizeAttr(a.value(), s) || s.cx < 0 || s.cy < 0) {
          error = Where(src, rootEl) + ": <Window> attribute \"size\": bad value \"" + a.value() +
                  "\" (cx,cy expected)";
          return nullptr;
        }
        window_->size_ = s;
      } else if (n == "mininfo") {
        Size s;
        if (!ParseSizeAttr(a.value(), s) || s.cx < 0 || s.cy < 0) {
          error = Where(src, rootEl) + ": <Window> attribute \"mininfo\": bad value \"" + a.value() +
                  "\" (cx,cy expected)";
          return nullptr;
        }
      } else if (n == "transparent") {
        bool on = false;
        if (!ParseBoolAttr(a.value(), on)) {
          error = Where(src, rootEl) + ": <Window> attribute \"transparent\": bad value \"" + a.value() +
                  "\" (true or false expected)";
          return nullptr;
        }
      } else if (n == "title") {
        window_->title_ = a.value();
      }
    }
  }
  std::unique_ptr<Control> root;
  // Children are handled in document order and a control's attributes are applied when it is
  // built, so a Style or Default has to come before the root control that uses it.
  for (pugi::xml_node child = rootEl.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const char* n = child.name();
    if (Is(n, "Include") || Is(n, "Font") || Is(n, "Default") || Is(n, "Style")) {
      if (!ProcessSkinElement(src, child, error)) return nullptr;
      continue;
    }
    // Skin elements may follow the root control, but a second control is an error.
    if (root) {
      error = Where(src, child) + ": a <Window> holds one root control; <" + n + "> is a second";
      return nullptr;
    }
    root = BuildControl(src, child, 0, error);
    if (!root) return nullptr;
  }
  if (!root) {
    error = where + ": the <Window> holds no control";
    return nullptr;
  }
  return root;
}

bool LayoutBuilder::ProcessSkinElement(const Source& src, const pugi::xml_node& el, std::string& error) {
  const char* n = el.name();
  if (Is(n, "Include")) return ProcessInclude(src, el, error);
  if (Is(n, "Font")) {
    FontSpec f;
    // The default id is the number of fonts the window holds so far, and an id attribute overrides
    // it. Without a window the id is 0 and the font is checked but not kept. Unknown attributes
    // are ignored.
    f.id = window_ != nullptr ? static_cast<int>(window_->fonts_.size()) : 0;
    for (pugi::xml_attribute a : el.attributes()) {
      std::string an = text::ToLower(a.name());
      bool ok = true;
      if (an == "id") ok = ParseIntAttr(a.value(), f.id);
      else if (an == "name") f.face = a.value();
      else if (an == "size") ok = ParseIntAttr(a.value(), f.size);
      else if (an == "bold") ok = ParseBoolAttr(a.value(), f.bold);
      else if (an == "italic") ok = ParseBoolAttr(a.value(), f.italic);
      else if (an == "underline") ok = ParseBoolAttr(a.value(), f.underline);
      else if (an == "default") ok = ParseBoolAttr(a.value(), f.isDefault);
      if (!ok) {
        error = Where(src, el) + ": <Font> attribute \"" + an + "\": bad value \"" + a.value() + "\"";
        return false;
      }
    }
    if (window_ != nullptr) window_->fonts_.push_back(f);
    return true;
  }
  // Style (name=...) or Default (class=...): the other attributes are the set.
  bool isStyle = Is(n, "Style");
  // Every attribute other than the key becomes part of the set, with its name in lower case. A
  // second definition under the same key replaces the first one whole.
  const char* keyAttr = isStyle ? "name" : "class";
  std::string key;
  AttributeList attrs;
  for (pugi::xml_attribute a : el.attributes()) {
    if (Is(a.name(), keyAttr)) key = a.value();
    else attrs.emplace_back(text::ToLower(a.name()), a.value());
  }
  if (key.empty()) {
    error = Where(src, el) + ": <" + n + "> needs the attribute \"" + keyAttr + "\"";
    return false;
  }
  (isStyle ? Skin().styles : Skin().defaults)[Upper(key)] = std::move(attrs);
  return true;
}

// Runs the same cycle and depth checks as BuildFile. An included file must have a <Window> root
// and hold only skin elements; no language file is read for it, and its errors name the included
// file.
bool LayoutBuilder::ProcessInclude(const Source& src, const pugi::xml_node& el, std::string& error) {
  std::string file = el.attribute("source").value();
  if (file.empty()) {
    error = Where(src, el) + ": <Include> needs the attribute \"source\"";
    return false;
  }
  std::string path = NormaliseResourcePath(file);
  for (const std::string& f : stack_) {
    if (text::EqualsNoCase(f, path)) {
      error = file + ": the layout contains itself";
      return false;
    }
  }
  if (stack_.size() >= kMaxFileDepth) {
    error = file + ": layouts are nested too deeply";
    return false;
  }
  std::vector<uint8_t> bytes;
  if (!toolkit_.ReadResource(path, bytes)) {
    error = Where(src, el) + ": included file not found: " + file;
    return false;
  }
  Source inc;
  inc.file = file;
  inc.data = reinterpret_cast<const char*>(bytes.data());
  inc.size = bytes.size();
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(inc.data, inc.size);
  if (!parsed) {
    error = file + ": malformed XML: " + parsed.description();
    return false;
  }
  pugi::xml_node root = doc.document_element();
  if (!root || !Is(root.name(), "Window")) {
    error = file + ": an included file must have a <Window> root";
    return false;
  }
  stack_.push_back(path);
  bool ok = true;
  // The loop stops at the first failure, and stack_ is still popped after it.
  for (pugi::xml_node child = root.first_child(); child && ok; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const char* n = child.name();
    if (Is(n, "Include") || Is(n, "Font") || Is(n, "Default") || Is(n, "Style")) {
      ok = ProcessSkinElement(inc, child, error);
    } else {
      error = Where(inc, child) + ": an included file holds only Include, Font, Default and Style, not <" + n + ">";
      ok = false;
    }
  }
  stack_.pop_back();
  return ok;
}

// Sets are applied in this order: the default for the element's class (by element name, not
// custombasedfrom), then the named style, then the element's own attributes. An unknown style
// fails the build. style and custombasedfrom are skipped in the last pass because they select how
// the control is built rather than set it.
bool LayoutBuilder::ApplyAttributes(const Source& src, const pugi::xml_node& el, Control& control, std::string& error) {
  auto apply = [&](const AttributeList& list, const std::string& origin) {
    for (const auto& [k, v] : list) {
      std::string e;
      if (!control.SetAttribute(k, v, &e)) {
        error = Where(src, el) + ": <" + el.name() + "> " + e + origin;
        return false;
      }
    }
    return true;
  };
  LayoutSkin& skin = Skin();
  auto def = skin.defaults.find(Upper(el.name()));
  if (def != skin.defaults.end() && !apply(def->second, " (from the default for " + std::string(el.name()) + ")"))
    return false;
  pugi::xml_attribute style = el.attribute("style");
  if (style) {
    auto it = skin.styles.find(Upper(style.value()));
    if (it == skin.styles.end()) {
      error = Where(src, el) + ": <" + el.name() + "> uses the unknown style \"" + style.value() + "\"";
      return false;
    }
    if (!apply(it->second, " (from the style " + std::string(style.value()) + ")")) return false;
  }
  for (pugi::xml_attribute a : el.attributes()) {
    if (Is(a.name(), "style") || Is(a.name(), "custombasedfrom")) continue;
    std::string e;
    if (!control.SetAttribute(a.name(), a.value(), &e)) {
      error = Where(src, el) + ": <" + el.name() + "> " + e;
      return false;
    }
  }
  return true;
}

// Column children are accepted only by a Grid, and ComboItem or Item only by a Combo. Any other
// element inside a non-ChildLayout container is built as a control one level deeper; everything
// else is an error. A ChildLayout therefore takes no inline children, since its content comes only
// from xmlfile.
bool LayoutBuilder::BuildItems(const Source& src, const pugi::xml_node& el, Control& control, int depth,
                               std::string& error) {
  auto* grid = dynamic_cast<Grid*>(&control);
  auto* combo = dynamic_cast<Combo*>(&control);
  auto* container = dynamic_cast<Container*>(&control);
  for (pugi::xml_node child = el.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const char* n = child.name();
    if (grid != nullptr && Is(n, "Column")) {
      Grid::Column col;
      for (pugi::xml_attribute a : child.attributes()) {
        std::string an = text::ToLower(a.name());
        bool ok = true;
        // Widths must parse and be zero or more; celltype accepts check, checkbox or text,
        // ignoring case.
        if (an == "text") col.text = a.value();
        else if (an == "width") ok = ParseIntAttr(a.value(), col.width) && col.width >= 0;
        else if (an == "resourceid") ok = ParseIntAttr(a.value(), col.textId);
        else if (an == "celltype") {
          if (Is(a.value(), "check") || Is(a.value(), "checkbox")) col.type = CellType::CheckBox;
          else if (Is(a.value(), "text")) col.type = CellType::Text;
          else ok = false;
        }
        if (!ok) {
          error = Where(src, child) + ": <Column> attribute \"" + an + "\": bad value \"" + a.value() + "\"";
          return false;
        }
      }
      // The snapshot lets ApplyLayoutTexts fall back to this text when the language has none for
      // the column's id.
      col.layoutText = col.text;
      grid->columns_.push_back(std::move(col));
    } else if (combo != nullptr && (Is(n, "ComboItem") || Is(n, "Item"))) {
      Combo::Item item;
      bool select = false;
      for (pugi::xml_attribute a : child.attributes()) {
        std::string an = text::ToLower(a.name());
        bool ok = true;
        int v = 0;
        if (an == "text") item.text = a.value();
        else if (an == "userdata") item.userData = a.value();
        else if (an == "tag") {
          // Parsed into an int first, then stored in the item's tag.
          ok = ParseIntAttr(a.value(), v);
          item.tag = v;
        }
        else if (an == "resourceid") ok = ParseIntAttr(a.value(), item.textId);
        else if (an == "selected") ok = ParseBoolAttr(a.value(), select);
        if (!ok) {
          error = Where(src, child) + ": <" + n + "> attribute \"" + an + "\": bad value \"" + a.value() + "\"";
          return false;
        }
      }
      item.layoutText = item.text;
      combo->items_.push_back(std::move(item));
      // Selects the item just appended, by its index.
      if (select) combo->SelectItem(combo->ItemCount() - 1, false);
    } else if (container != nullptr && !dynamic_cast<ChildLayout*>(container)) {
      std::unique_ptr<Control> c = BuildControl(src, child, depth + 1, error);
      if (!c) return false;
      container->Add(std::move(c));
    } else {
      error = Where(src, child) + ": <" + el.name() + "> cannot hold <" + n + ">";
      return false;
    }
  }
  return true;
}

std::unique_ptr<Control> LayoutBuilder::BuildControl(const Source& src, const pugi::xml_node& el, int depth,
                                                     std::string& error) {
  // depth comes from BuildItems, which adds one per level, and from each document root starting at
  // 0.
  if (depth > kMaxDepth) {
    error = Where(src, el) + ": controls are nested more than " + std::to_string(kMaxDepth) + " deep";
    return nullptr;
  }
  std::string cls = el.name();
  // Skin elements and <Window> are handled only as direct children of the root, so finding them
  // inside a control is an error rather than an unknown type.
  if (Is(cls.c_str(), "Include") || Is(cls.c_str(), "Font") || Is(cls.c_str(), "Default") ||
      Is(cls.c_str(), "Style") || Is(cls.c_str(), "Window")) {
    error = Where(src, el) + ": <" + cls + "> belongs directly under the <Window> root";
    return nullptr;
  }
  // Factories are tried in order: built-in, then the window's, then the toolkit's registered ones.
  // Only when all three fail is custombasedfrom tried, and then only against the built-in and
  // registered ones, not the window's.
  std::unique_ptr<Control> control = CreateBuiltin(cls);
  if (!control && window_ != nullptr) control = window_->CreateControl(cls);
  if (!control) control = toolkit_.CreateRegisteredControl(cls);
  if (!control) {
    std::string base = el.attribute("custombasedfrom").value();
    if (!base.empty()) {
      control = CreateBuiltin(base);
      if (!control) control = toolkit_.CreateRegisteredControl(base);
    }
  }
  if (!control) {
    error = Where(src, el) + ": unknown control type <" + cls + ">";
    return nullptr;
  }
  // Empty for a control built from text.
  control->layoutName_ = src.file;
  if (!ApplyAttributes(src, el, *control, error)) return nullptr;
  control->pendingStyle_.clear();
  // Snapshots taken after the attributes and before any language is applied; ApplyLayoutTexts
  // falls back to them.
  control->layoutText_ = control->Text();
  control->layoutTooltip_ = control->Tooltip();
  control->layoutTipValue_ = control->TipValue();
  if (!BuildItems(src, el, *control, depth, error)) return nullptr;

  // The child file is built as non-top-level, so its <Window> attributes are ignored. It goes
  // through BuildFile, which applies the cycle and depth checks, and its root becomes the
  // ChildLayout's child.
  if (auto* child = dynamic_cast<ChildLayout*>(control.get())) {
    if (child->XmlFile().empty()) {
      error = Where(src, el) + ": <" + cls + "> needs the attribute \"xmlfile\"";
      return nullptr;
    }
    std::unique_ptr<Control> inner = BuildFile(child->XmlFile(), false, error);
    if (!inner) return nullptr;
    child->Add(std::move(inner));
  }
  // Runs after all children are built, using the language of the file this element came from; each
  // child file's controls have already had their own language applied.
  ApplyLayoutTexts(*control, src.language);
  return control;
}

}  // namespace velmora::ui
