// The three runs of the wizard's end: set up a printer, update drivers, delete printers
// and drivers. Each shows the finish page first and then runs the operation worker
// behind the modal loading dialog (CDlgLoading), so the message view fills with the
// engine's lines while the window takes no input. The package's preparation (setup and
// update) runs on the same worker before the operation, so the window keeps painting
// while the installer service is stopped and removed.
//
// - SetupRun (the summary's Install, or the queue name page's Next for the port kinds
//   that need no confirmation): title "正在安装打印机", the package prepared for the
//   manufacturer folder of the selected model's section (its `mode`), the install; when
//   it succeeded the queue is finished (final name, default printer), the printer
//   buttons show and "安装完成." follows in blue. A failed install leaves the engine's
//   lines and no printer button.
// - UpdateRun (the update summary): the update page has set the title; the package
//   prepared for the current manufacturer profile; the update.
// - DeleteRun (the delete summary): title "正在删除打印机"; no package; the delete.
#pragma once

namespace velmora::wizard {

class CMainFrame;

inline constexpr const char* kSetupTitle = "正在安装打印机";
inline constexpr const char* kDeleteTitle = "正在删除打印机";
inline constexpr const char* kSetupCompleted = "安装完成.";

void SetupRun(CMainFrame& frame);
void UpdateRun(CMainFrame& frame);
void DeleteRun(CMainFrame& frame);

}  // namespace velmora::wizard
