// CDlgPortMonitorList: the port monitor dialog of the custom port page. It lists the
// installed port monitors; "btn_add_port" asks the ticked monitor to add a port (the
// monitor shows its own dialog, owned by this one) and the dialog remembers that a
// port was added once such a call succeeded; "btn_cancel" closes it.
// Layout "DlgPortMonitorList.xml".
#pragma once

#include "ui/dialog.h"
#include "ui/controls/grid.h"
#include "ui/window.h"

namespace velmora::pages {

inline constexpr const char* kDlgPortMonitorListLayout = "DlgPortMonitorList.xml";
inline constexpr const char* kPortMonitorGrid = "grid_port_monitor_list";

class CDlgPortMonitorList : public ui::Dialog {
 public:
  CDlgPortMonitorList();
  // Runs the dialog modally over `owner`; the dialog's result code.
  int Run(ui::Window* owner);
  // Whether an add-port call succeeded while the dialog was open.
  bool PortAdded() const { return portAdded_; }

 protected:
  void OnInit() override;
  void OnNotify(const ui::Notify& notify) override;

 private:
  void AddPort();

  ui::Grid* grid_ = nullptr;
  bool portAdded_ = false;
};

}  // namespace velmora::pages
