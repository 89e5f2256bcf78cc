// The grid as the pages use it: a check-box column, single and multiple choice made
// by the page on clicks, the current row, virtual mode filled by "drawitem", sorting.
#include "ui_fixture.h"

namespace velmora::ui::testing {
namespace {

constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kRed = 0xFFFF0000;

// A page that uses its grid as a single-choice list and fills a virtual grid.
class ListPage : public Form {
 public:
  std::vector<std::string> devices;  // the virtual grid's records
  std::string chosenModel;
  std::vector<int> drawn;
  std::vector<std::string> rightClicks;
  std::vector<std::string> clicks;  // "row:column" of the list's clicks

  void Init() override {
    list = GetWindow()->Find<Grid>("grid_printer_mode2");
    devicesGrid = GetWindow()->Find<Grid>("grid_printer_mode");
    list->SetColumnCellType(0, CellType::CheckBox);
    devicesGrid->SetVirtual(true);
    devicesGrid->SetColumnCellType(0, CellType::CheckBox);
  }
  void OnClick(const Notify& n) override {
    if (n.SenderIs("grid_printer_mode2")) clicks.push_back(std::to_string(n.wParam) + ":" + std::to_string(n.lParam));
    if (!n.SenderIs("grid_printer_mode2") || list->CurrentRow() < 1) return;
    int row = list->CurrentRow();
    list->UncheckAll(0);
    list->SetCellChecked(row, 0, !list->CellChecked(row, 0));
    chosenModel = list->CellText(row, 1);
  }
  void OnDrawItem(const Notify& n) override {
    if (!n.SenderIs("grid_printer_mode")) return;
    int row = static_cast<int>(n.wParam);
    drawn.push_back(row);
    const std::string& model = devices[static_cast<size_t>(row - 1)];
    devicesGrid->SetCellText(row, 1, model);
    bool installed = model.find("installed") != std::string::npos;
    devicesGrid->SetCellText(row, 3, installed ? "already installed" : "Not installed");
    devicesGrid->SetCellColor(row, 3, installed ? kBlue : kRed);
    devicesGrid->SetCellChecked(row, 0, model == chosenModel);
  }
  void OnItemRightClick(const Notify& n) override {
    rightClicks.push_back(std::string(n.SenderName()) + ":" + std::to_string(n.wParam));
  }
  Grid* list = nullptr;
  Grid* devicesGrid = nullptr;
};

class GridTest : public UiTest {
 protected:
  void SetUp() override {
    drv.AddResource("Pages.xml", WindowXml(R"(
        <Grid name="grid_printer_mode2">
          <Column width="30"/><Column text="Model" width="200"/>
        </Grid>
        <Grid name="grid_printer_mode" virtual="true">
          <Column width="30"/><Column text="Model"/><Column text="Port"/><Column text="Installation"/>
        </Grid>)"));
    w.AddForm(&page);
    ASSERT_TRUE(w.Create("Pages.xml")) << w.LastError();
    w.Show();
    drv.Pump();
    list = page.list;
    for (const char* m : {"LP-58", "TX-80", "ZX-400"}) list->SetCellText(list->AppendRow(), 1, m);
  }
  ListPage page;
  Window w;
  Grid* list = nullptr;
};

TEST_F(GridTest, ClicksMakeTheRowCurrentAndThePageDecidesTheChecks) {
  EXPECT_EQ(list->CurrentRow(), -1);
  EXPECT_EQ(list->CellText(0, 1), "Model");  // row 0 is the header
  EXPECT_EQ(list->ColumnCellType(0), CellType::CheckBox);
  ASSERT_TRUE(drv.ClickGridRow("grid_printer_mode2", 2, 1)) << drv.LastError();
  ASSERT_TRUE(drv.ClickGridRow("grid_printer_mode2", 3, 0));
  GridState s = drv.ReadGrid("grid_printer_mode2");
  EXPECT_EQ(s.currentRow, 3);
  EXPECT_EQ(s.selectedRow, 3);
  EXPECT_EQ(s.CheckedRows(), std::vector<int>{3});  // single choice: the page cleared row 2
  EXPECT_EQ(page.chosenModel, "ZX-400");
  // Clicking the header makes row 0 current; the page ignores it.
  ASSERT_TRUE(drv.ClickGridRow("grid_printer_mode2", 0, 1));
  EXPECT_EQ(list->CurrentRow(), 0);
  EXPECT_EQ(drv.ReadGrid("grid_printer_mode2").CheckedRows(), std::vector<int>{3});
  // Rows and columns that do not exist are refused.
  EXPECT_FALSE(drv.ClickGridRow("grid_printer_mode2", 4, 1));
  EXPECT_FALSE(drv.ClickGridRow("grid_printer_mode2", 1, 2));
  EXPECT_FALSE(list->SetCellText(4, 1, "x"));
  EXPECT_FALSE(list->SetCellText(1, 2, "x"));
  EXPECT_EQ(list->CellText(7, 7), "");
}

TEST_F(GridTest, KeysMoveTheCurrentRowAsClicksDoAndSpaceClicksTheCheckBox) {
  struct Step {
    int key;
    int currentAfter;  // -1: the key changes nothing
  };
  // From no current row: Down takes the first row; the ends hold.
  const Step steps[] = {{kVkDown, 1}, {kVkDown, 2}, {kVkDown, 3}, {kVkDown, -1}, {kVkUp, 2},
                        {kVkHome, 1}, {kVkUp, -1},  {kVkEnd, 3},  {kVkPageUp, 1}, {kVkPageDown, 3}};
  std::vector<std::string> expected;
  for (const Step& st : steps) {
    bool taken = drv.PressKey("grid_printer_mode2", st.key);
    EXPECT_EQ(taken, st.currentAfter > 0) << st.key;
    if (st.currentAfter > 0) {
      EXPECT_EQ(list->CurrentRow(), st.currentAfter) << st.key;
      EXPECT_EQ(list->SelectedRow(), st.currentAfter) << st.key;
      expected.push_back(std::to_string(st.currentAfter) + ":0");
    }
  }
  EXPECT_EQ(page.clicks, expected);
  // Space clicks the check box of the current row: the page toggles it as for a click.
  page.clicks.clear();
  list->UncheckAll(0);
  ASSERT_TRUE(drv.PressKey("grid_printer_mode2", kVkSpace)) << drv.LastError();
  EXPECT_EQ(page.clicks, std::vector<std::string>{"3:0"});
  EXPECT_EQ(drv.ReadGrid("grid_printer_mode2").CheckedRows(), std::vector<int>{3});
  // Other keys, and a grid that is disabled, take nothing.
  EXPECT_FALSE(drv.PressKey("grid_printer_mode2", 'A'));
  list->SetEnabled(false);
  EXPECT_FALSE(drv.PressKey("grid_printer_mode2", kVkDown));
  EXPECT_EQ(list->CurrentRow(), 3);
}

TEST_F(GridTest, RightClicksReportTheRowAndDeletingRowsKeepsTheCurrentOne) {
  ASSERT_TRUE(drv.RightClickGridRow("grid_printer_mode2", 2));
  ASSERT_TRUE(drv.RightClickGridRow("grid_printer_mode2", 0));
  EXPECT_EQ(page.rightClicks, (std::vector<std::string>{"grid_printer_mode2:2", "grid_printer_mode2:0"}));
  list->SelectRow(3);
  list->SetRowUserData(3, "\\\\?\\usb#vid_1234");
  list->SetRowTag(3, 42);
  ASSERT_TRUE(list->DeleteRow(1));
  EXPECT_EQ(list->CurrentRow(), 2);
  EXPECT_EQ(list->RowUserData(2), "\\\\?\\usb#vid_1234");
  EXPECT_EQ(list->RowTag(2), 42);
  ASSERT_TRUE(list->DeleteRow(2));
  EXPECT_EQ(list->CurrentRow(), -1);
  list->ClearRows();
  EXPECT_EQ(list->DataRowCount(), 0);
  EXPECT_EQ(list->ColumnCount(), 2);
}

TEST_F(GridTest, VirtualRowsAreFilledByDrawItemWhenShown) {
  Grid* g = page.devicesGrid;
  page.devices = {"LP-58", "TX-80 installed", "ZX-400"};
  page.chosenModel = "ZX-400";
  g->SetVirtualRowCount(3);
  g->Refresh();
  EXPECT_TRUE(page.drawn.empty());  // drawn when the window paints, not at once
  GridState s = drv.ReadGrid("grid_printer_mode");
  EXPECT_EQ(page.drawn, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(s.isVirtual);
  ASSERT_EQ(s.rows.size(), 3u);
  EXPECT_EQ(s.Text(2, 1), "TX-80 installed");
  EXPECT_EQ(s.Text(2, 3), "already installed");
  EXPECT_EQ(s.Color(2, 3), kBlue);
  EXPECT_EQ(s.Color(1, 3), kRed);
  EXPECT_EQ(s.CheckedRows(), std::vector<int>{3});
  // Nothing is drawn again until something asks for it.
  page.drawn.clear();
  drv.Pump();
  EXPECT_TRUE(page.drawn.empty());
  // A hidden grid is drawn when it becomes visible.
  g->SetVisible(false);
  page.devices.push_back("New-1");
  g->SetVirtualRowCount(4);
  drv.Pump();
  EXPECT_TRUE(page.drawn.empty());
  g->SetVisible(true);
  drv.Pump();
  EXPECT_EQ(page.drawn, (std::vector<int>{1, 2, 3, 4}));
  // Only the rows on screen are asked for.
  page.drawn.clear();
  drv.backend().SetVisibleGridRows(2);
  g->Refresh();
  drv.Pump();
  EXPECT_EQ(page.drawn, (std::vector<int>{1, 2}));
  EXPECT_FALSE(g->SortRows(1, 0));  // a virtual grid has no rows to sort
}

TEST_F(GridTest, SortingOrdersRowsByTextIgnoringCaseStablyAndKeepsTheirState) {
  Grid* g = list;
  g->ClearRows();
  const char* rows[][2] = {{"b-2", "Connected"}, {"A-1", ""}, {"a-1", "connected"}, {"C-3", "Connected"}};
  g->AddColumn("Connection");
  for (const auto& r : rows) {
    int row = g->AppendRow();
    g->SetCellText(row, 1, r[0]);
    g->SetCellText(row, 2, r[1]);
    g->SetRowTag(row, row);
  }
  g->SetCellChecked(4, 0, true);  // "C-3"
  g->SelectRow(4);
  ASSERT_TRUE(g->SortRows(2, 0));
  std::vector<std::string> order;
  for (int r = 1; r <= g->DataRowCount(); ++r) order.push_back(g->CellText(r, 1));
  EXPECT_EQ(order, (std::vector<std::string>{"A-1", "b-2", "a-1", "C-3"}));  // "" first, then the equal three in order
  EXPECT_EQ(g->CurrentRow(), 4);
  EXPECT_TRUE(g->CellChecked(4, 0));
  ASSERT_TRUE(g->SortRows(1, 1));  // descending
  order.clear();
  for (int r = 1; r <= g->DataRowCount(); ++r) order.push_back(g->CellText(r, 1));
  EXPECT_EQ(order, (std::vector<std::string>{"C-3", "b-2", "A-1", "a-1"}));
  EXPECT_EQ(g->CurrentRow(), 1);
  EXPECT_EQ(g->RowTag(3), 2);
  EXPECT_FALSE(g->SortRows(9, 0));
}

TEST_F(GridTest, DisabledOrHiddenGridsTakeNoClicks) {
  list->SetEnabled(false);
  EXPECT_FALSE(drv.ClickGridRow("grid_printer_mode2", 1));
  EXPECT_NE(drv.LastError().find("disabled"), std::string::npos);
  list->SetEnabled(true);
  w.FindControl("root")->SetVisible(false);
  EXPECT_FALSE(drv.ClickGridRow("grid_printer_mode2", 1));
  EXPECT_NE(drv.LastError().find("hidden"), std::string::npos);
  EXPECT_EQ(list->CurrentRow(), -1);
}

}  // namespace
}  // namespace velmora::ui::testing

namespace velmora::ui::testing {
namespace {

// A column the user widened keeps its width through layout passes and a rebuild of
// the columns; columns the user left alone keep theirs.
TEST_F(UiTest, AUserResizedGridColumnKeepsItsWidthThroughLayoutPassesAndRebuilds) {
  drv.AddResource("Cols.xml", WindowXml(R"(<Grid name="grid_x"><Column text="" width="30" celltype="checkbox"/>
      <Column text="Model"/><Column text="Port" width="80"/></Grid>)"));
  Window w;
  ASSERT_TRUE(w.Create("Cols.xml")) << w.LastError();
  w.Show();
  ASSERT_TRUE(drv.ResizeGridColumn("grid_x", 1, 150)) << drv.LastError();
  auto widths = [&] {
    std::vector<int> out;
    for (const Grid::Column& c : drv.ReadGrid("grid_x").columns) out.push_back(c.width);
    return out;
  };
  EXPECT_EQ(widths(), (std::vector<int>{30, 150, 80}));
  w.SetClientSize(Size{600, 400});  // a layout pass
  drv.Pump();
  w.Find<Grid>("grid_x")->SetColumnText(2, "Port name");  // a column change
  EXPECT_EQ(widths(), (std::vector<int>{30, 150, 80}));
  EXPECT_FALSE(drv.ResizeGridColumn("grid_x", 3, 10));
  EXPECT_TRUE(drv.ResizeGridColumn("grid_x", 2, 0));
  EXPECT_EQ(widths(), (std::vector<int>{30, 150, 1}));  // never narrower than a pixel
}

}  // namespace
}  // namespace velmora::ui::testing

namespace velmora::ui::testing {
namespace {

// The inspectors' tall rows: a value list in one cell, rows of their own height and
// the grid's; what a backend needs to make each row tall enough.
TEST_F(UiTest, MultiLineCellsAndRowHeightsGiveEachRowItsExtent) {
  drv.AddResource("Tall.xml", WindowXml(R"(<Grid name="grid_x" itemheight="20"><Column text="Name"/><Column text="Value"/></Grid>)"));
  Window w;
  ASSERT_TRUE(w.Create("Tall.xml")) << w.LastError();
  auto& g = *w.Find<Grid>("grid_x");
  for (int i = 0; i < 3; ++i) g.AppendRow();
  ASSERT_TRUE(g.SetCellLines(1, 1, {"USB001", "COM3", "IP_10.0.0.5"}));
  ASSERT_TRUE(g.SetCellText(2, 0, "Driver"));
  ASSERT_TRUE(g.SetRowHeight(3, 48));
  EXPECT_FALSE(g.SetRowHeight(4, 10));
  EXPECT_FALSE(g.SetCellLines(0, 1, {"a", "b"}));  // the header has one line
  EXPECT_EQ(drv.ReadGrid("grid_x").Text(1, 1), "USB001\nCOM3\nIP_10.0.0.5");
  struct Want {
    int row, lines, height, extent;  // extent with 16-pixel lines, 2 pixels padding, at 150 %
  };
  for (const Want& x : {Want{1, 3, 20, 52}, Want{2, 1, 20, 30}, Want{3, 0, 48, 72}}) {
    EXPECT_EQ(g.RowLineCount(x.row), x.lines) << x.row;
    EXPECT_EQ(g.RowHeight(x.row), x.height) << x.row;
    EXPECT_EQ(drv.ReadGrid("grid_x").rows[static_cast<size_t>(x.row - 1)].height, x.height) << x.row;
    EXPECT_EQ(g.RowExtent(x.row, 16, 2, 150), x.extent) << x.row;
  }
  std::string error;
  Grid bad;
  EXPECT_FALSE(bad.SetAttribute("itemheight", "-3", &error));
  EXPECT_NE(error.find("itemheight"), std::string::npos);
}

}  // namespace
}  // namespace velmora::ui::testing
