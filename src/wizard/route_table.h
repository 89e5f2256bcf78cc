// The wizard's page graph as one table: from a page, by a move (Back, Next, or the
// search page's tick that found a printer) and a condition on the shared state, to a
// page. Pages never name the page that follows them: they ask the main window to
// follow their move (CMainFrame::Follow), which takes the first row that matches.
// A row whose target is empty keeps the page (a move that goes nowhere on purpose).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace velmora::wizard {

enum class Move {
  Back,
  Next,
  Found,  // the search page's rescan found a printer
};

// How the target page is reached: entered (filled and selected) or only shown again as
// it was.
enum class Arrival { Enter, Show };

// What a row's condition reads of the shared state.
struct RouteFacts {
  int32_t setupMode = 0;
  int32_t portKind = 0;
  int32_t configMethod = 0;
  bool configUsbNetwork = false;  // the chosen model can be configured over USB
  std::string brand;              // the current manufacturer profile's name
};

// A condition: every field that is set must hold.
struct RouteWhen {
  int32_t setupMode = -1;         // -1: any
  uint32_t portKinds = 0;         // bit (1 << kind) per kind; 0: any
  int32_t configMethod = -1;      // -1: any
  int8_t configUsbNetwork = -1;   // -1: any, 0: no, 1: yes
  std::string_view brand;         // "": any
};

struct Route {
  std::string_view from;
  Move move;
  RouteWhen when;
  std::string_view to;  // "": the page stays
  Arrival arrival = Arrival::Enter;
};

// The bit of one port kind in RouteWhen::portKinds.
constexpr uint32_t Kinds(std::initializer_list<int32_t> kinds) {
  uint32_t bits = 0;
  for (int32_t k : kinds) bits |= 1u << static_cast<uint32_t>(k);
  return bits;
}

// Every row, in the order they are tried.
std::span<const Route> Routes();
bool Matches(const RouteWhen& when, const RouteFacts& facts);
// The first row from `page` (names ignore case) by `move` that matches; null when none.
const Route* FindRoute(std::string_view page, Move move, const RouteFacts& facts);

}  // namespace velmora::wizard
