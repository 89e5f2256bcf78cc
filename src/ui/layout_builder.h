// Builds control trees from layout files (docs/layout-schema.md). Internal to the
// toolkit: windows and pop-up menus use it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/control.h"

namespace pugi {
class xml_node;
class xml_document;
}  // namespace pugi

namespace velmora::ui {

class Toolkit;
class Window;
struct LayoutLanguage;

using AttributeList = std::vector<std::pair<std::string, std::string>>;

// Named styles and per-class defaults of a window's layouts.
struct LayoutSkin {
  std::map<std::string, AttributeList> styles;    // upper-cased style name
  std::map<std::string, AttributeList> defaults;  // upper-cased class name
};

// Shows the texts of a control that has a text id: from the language object when
// it has them, else the layout's own. Grid column titles and combo items too.
void ApplyLayoutTexts(Control& control, const LayoutLanguage* language);

class LayoutBuilder {
 public:
  // `window`: the window being built (its skin, fonts, language objects and builder
  // callback), or nullptr for a pop-up menu.
  LayoutBuilder(Toolkit& toolkit, Window* window);
  ~LayoutBuilder();

  // The root control of a layout file. For the window's own file (topLevel) the
  // Window element's attributes become the window's.
  std::unique_ptr<Control> BuildFile(std::string_view file, bool topLevel, std::string& error);
  // The same from text (no language file).
  std::unique_ptr<Control> BuildText(std::string_view xml, bool topLevel, std::string& error);

  // A built-in control by type name (ignoring case), or nullptr.
  static std::unique_ptr<Control> CreateBuiltin(std::string_view typeName);

 private:
  struct Source;
  std::unique_ptr<Control> BuildDocument(const Source& src, bool topLevel, std::string& error);
  std::unique_ptr<Control> BuildControl(const Source& src, const pugi::xml_node& el, int depth, std::string& error);
  bool ProcessSkinElement(const Source& src, const pugi::xml_node& el, std::string& error);
  bool ProcessInclude(const Source& src, const pugi::xml_node& el, std::string& error);
  bool ApplyAttributes(const Source& src, const pugi::xml_node& el, Control& control, std::string& error);
  bool BuildItems(const Source& src, const pugi::xml_node& el, Control& control, int depth, std::string& error);
  LayoutSkin& Skin();
  std::string Where(const Source& src, const pugi::xml_node& node) const;

  Toolkit& toolkit_;
  Window* window_;
  std::unique_ptr<LayoutSkin> ownSkin_;  // for menus
  std::vector<std::string> stack_;       // files being built (cycle check)
  std::vector<std::unique_ptr<LayoutLanguage>> menuLanguages_;
};

}  // namespace velmora::ui
