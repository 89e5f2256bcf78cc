#include "wizard/dialogs/dlg_loading.h"

#include <string>

#include "base/switches.h"
#include "common/text.h"
#include "ui/controls/controls.h"
#include "ui/message.h"
#include "ui/toolkit.h"

namespace velmora::wizard {

CDlgLoading::CDlgLoading(engine::OperationState& state, std::function<void()> prepare)
    : state_(state), prepare_(std::move(prepare)) {
  SetWindowClassName("DlgLoading");
}

CDlgLoading::~CDlgLoading() {
  if (worker_) worker_->Wait();
}

int CDlgLoading::Run(ui::Window* owner) {
  // The flag speaks of this run only, also when no worker could be started.
  base::TheSwitches().operationSuccess = 0;
  int rc = DoModal(kDlgLoadingLayout, owner);
  if (worker_) {
    worker_->Wait();
    worker_.reset();
  }
  return rc;
}

void CDlgLoading::OnInit() {
  auto* picture = Find<ui::AnimPicture>("pic_loading");
  if (picture == nullptr) return;
  picture->ClearFrames();
  for (int i = 1; i <= kLoadingFrameCount; ++i) picture->AddFrame(text::Format("images\\Loading\\%d.png", i));
  picture->Play();
}

void CDlgLoading::OnNotify(const ui::Notify& notify) {
  if (notify.kind == ui::NotifyKind::WindowInit) StartWorker();
}

void CDlgLoading::StartWorker() {
  if (worker_) return;
  ui::Toolkit* toolkit = GetToolkit();
  const ui::WindowHandle handle = Handle();
  std::shared_ptr<std::atomic<bool>> finished = finished_;
  // The worker's last act (on its thread): the dialog closes through the toolkit's
  // queue; a dialog already gone takes nothing.
  worker_ = std::make_unique<engine::CThreadOperation>(state_, [toolkit, handle, finished] {
    finished->store(true);
    if (toolkit != nullptr) toolkit->Post(handle, ui::Message(ui::kMsgClose, 0));
  });
  worker_->SetPreparation(prepare_);
  worker_->Start();
}

bool CDlgLoading::MessageFilter(ui::Message& message) {
  // Nobody closes the dialog while the operation runs.
  return message.id == ui::kMsgClose && worker_ && !finished_->load();
}

}  // namespace velmora::wizard
