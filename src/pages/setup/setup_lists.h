// What the start, manufacturer, port and model pages share: the single-choice grid,
// the search box's filter, the walk over the current manufacturer's models, and the
// run-time texts and colours of the state columns.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "catalogue/catalogue.h"
#include "engine/operation_state.h"
#include "ui/controls/grid.h"

namespace velmora::pages {

// State texts (translated before use) and their cell colours (0xAARRGGBB).
inline constexpr std::string_view kTextInstalled = "已安装";
inline constexpr std::string_view kTextNotInstalled = "未安装";
inline constexpr std::string_view kTextConnected = "已连接";
inline constexpr uint32_t kColorGood = 0xFF0000FF;
inline constexpr uint32_t kColorBad = 0xFFFF0000;

// The settings the model pages and the manufacturer page write.
inline constexpr const char* kSettingSetupMode = "SetupMode";
inline constexpr const char* kSettingSetupPortType = "SetupPortType";
inline constexpr const char* kSettingManufacturer = "Manufacturer";
inline constexpr const char* kSettingSetupPrinter = "SetupPrinter";

// Column 0 holds the check boxes.
void UseCheckColumn(ui::Grid* grid);
// A click on data row `row` of a single-choice list: every data row's check box is
// cleared, then the clicked row's is toggled (so it ends checked).
void SingleChoice(ui::Grid& grid, int row);
// A click on a model list: with a data row current, single choice, and the current
// selection's model name := column 1 with its catalogue node (current manufacturer);
// false when no data row is current.
bool ChooseModelRow(ui::Grid* grid, engine::OperationState& op);
// The search boxes: the lower-cased name contains the lower-cased filter (an empty
// filter keeps every name).
bool PassesFilter(std::string_view name, std::string_view filter);
// Calls `visit` for every model of the section `mode`, in catalogue order.
void ForEachModel(const catalogue::Catalogue& catalogue, std::string_view mode,
                  const std::function<void(const catalogue::CatalogueRef&)>& visit);
// Appends a row with `modelName` in column 1; when it is the chosen model (exact
// comparison) the row is selected and checked. Returns the row.
int AppendModelRow(ui::Grid& grid, const std::string& modelName, const std::string& chosenModel);

}  // namespace velmora::pages
