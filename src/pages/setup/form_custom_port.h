// CFormCustomPort: the custom port page (parallel/serial and custom port kinds): the
// spooler's ports (only LPT and COM ports for the parallel/serial kind), one of which
// the user ticks as the new printer's port, with adding (through any installed port
// monitor), deleting and configuring ports.
// Layout "form_custom_port.xml".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/controls/controls.h"
#include "ui/controls/grid.h"
#include "wizard/wizard_page.h"

namespace velmora::pages {

inline constexpr const char* kCustomPortGrid = "grid_custom_port";
// The port ticked when the selection names no port yet.
inline constexpr const char* kDefaultCustomPort = "FILE:";
// The texts of the page's message boxes (translated before use).
inline constexpr std::string_view kAskDeletePortFormat = "是否删除端口: %s ?";
inline constexpr std::string_view kDeletePortSuccessFormat = "删除端口: %s 成功.";
inline constexpr std::string_view kDeletePortFailedFormat = "删除端口: %s 失败. 错误码: %d. 错误描述: %s.";

// The type column: "+w" (write), "+r" (read), "+d" (redirected), "+n" (network
// attached) for the port's type flags, in that order.
std::string PortTypeText(uint32_t portType);
// Whether the page lists a port for the port kind: the parallel/serial kind keeps
// names beginning with LPT or COM (any case), every other kind keeps all.
bool ListsPortForKind(std::string_view portName, int32_t portKind);

class CFormCustomPort : public wizard::CWizardPage {
 public:
  CFormCustomPort() : wizard::CWizardPage("form_custom_port") {}
  void Init() override;
  // Lists the spooler's ports (only LPT and COM ports for the parallel/serial kind).
  void Fill();
  void Enter() override;
  void OnClick(const ui::Notify& notify) override;

 private:
  // The ticked row's port ("" when no row is ticked).
  std::string TickedPort() const;
  void TickRow(int row);
  void DeleteTickedPort();
  void ConfigureTickedPort();
  void AddPort();
  int ShowMessage(const std::string& text, uint32_t flags);

  ui::Grid* grid_ = nullptr;
};

}  // namespace velmora::pages
