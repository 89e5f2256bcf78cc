/*
 * Keeps an ordered list of bindings, each naming one or two controls and pointing at one field of
 * the caller's record. Load and Save walk that same list through Exchange, with only the direction
 * flipped. Controls are looked up by name in the bound window each time, so the window's controls
 * must exist before either call. The first binding whose control is missing stops the walk and
 * sets the error text; the bindings before it stay exchanged.
 */
#include "ui/data_exchange.h"

#include "ui/controls/controls.h"
#include "ui/window.h"

namespace velmora::ui {

void DataExchange::BindText(std::string_view control, std::string* value) {
  bindings_.push_back(Binding{Kind::Text, std::string(control), "", value, nullptr});
}

void DataExchange::BindCheck(std::string_view control, int* value) {
  bindings_.push_back(Binding{Kind::Check, std::string(control), "", nullptr, value});
}

void DataExchange::BindOptionPair(std::string_view whenOne, std::string_view otherwise, int* value) {
  bindings_.push_back(Binding{Kind::Pair, std::string(whenOne), std::string(otherwise), nullptr, value});
}

bool DataExchange::Load() { return Exchange(false); }
bool DataExchange::Save() { return Exchange(true); }

// Clearing the error first means a call that returns true always leaves LastError() empty.
bool DataExchange::Exchange(bool save) {
  lastError_.clear();
  for (const Binding& b : bindings_) {
    switch (b.kind) {
      case Kind::Text: {
        Control* c = window_.FindControl(b.first);
        if (c == nullptr) {
          lastError_ = "no control \"" + b.first + "\"";
          return false;
        }
        if (save) *b.text = c->Text();
        else c->SetText(*b.text);
        break;
      }
      case Kind::Check:
      case Kind::Pair: {
        auto* first = window_.Find<Option>(b.first);
        auto* second = b.kind == Kind::Pair ? window_.Find<Option>(b.second) : nullptr;
        if (first == nullptr || (b.kind == Kind::Pair && second == nullptr)) {
          // When both options of a pair are missing, the message names the first one.
          lastError_ = "no option \"" + (first == nullptr ? b.first : b.second) + "\"";
          return false;
        }
        // Saving a pair reads only `whenOne`: 1 if it is selected, else 0, whatever `otherwise`
        // shows.
        if (save) {
          *b.number = first->IsSelected() ? 1 : 0;
        } else if (b.kind == Kind::Check) {
          first->Selected(*b.number != 0, false);
        } else {
          (*b.number == 1 ? first : second)->Selected(true, false);
          // If either option has no group, the other one is deselected here too. For example,
          // value 0 selects `otherwise` and deselects `whenOne`. When both have a group, only the
          // chosen option is set.
          if (second->Group().empty() || first->Group().empty())  // a pair without a group: set both
            (*b.number == 1 ? second : first)->Selected(false, false);
        }
        break;
      }
    }
  }
  return true;
}

}  // namespace velmora::ui
