// CDlgLoading: the modal wait dialog of the runs (layout "DlgLoading.xml": a 668 by
// 450 window whose background is see-through, with the animated picture "pic_loading"
// in its centre, eight frames of 200 ms). When its window is first shown it starts the
// operation worker (CThreadOperation) on the shared operation request, with the
// dialog's close as the worker's last act; Run returns once the worker has ended.
// While the worker runs the dialog does not close for anyone else (a running operation
// is never interrupted).
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "engine/operation_state.h"
#include "engine/thread_operation.h"
#include "ui/dialog.h"
#include "ui/window.h"

namespace velmora::wizard {

inline constexpr const char* kDlgLoadingLayout = "DlgLoading.xml";
inline constexpr int kLoadingFrameCount = 8;
inline constexpr int kLoadingFrameDelayMs = 200;

class CDlgLoading : public ui::Dialog {
 public:
  // `prepare` runs on the worker before the operation (empty: nothing to prepare).
  explicit CDlgLoading(engine::OperationState& state, std::function<void()> prepare = {});
  ~CDlgLoading() override;

  // Runs the operation behind the dialog, modal over `owner`; returns when the worker
  // has ended (the operation success flag then holds its result). -1 when the dialog
  // could not be built: no operation ran and the success flag is 0.
  int Run(ui::Window* owner);

 protected:
  void OnInit() override;
  void OnNotify(const ui::Notify& notify) override;
  bool MessageFilter(ui::Message& message) override;

 private:
  void StartWorker();

  engine::OperationState& state_;
  std::function<void()> prepare_;
  std::unique_ptr<engine::CThreadOperation> worker_;
  // Set by the worker just before it closes the dialog.
  std::shared_ptr<std::atomic<bool>> finished_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace velmora::wizard
