#include "automation/editor_dialog.h"

#include "automation/core.h"

namespace automation {
namespace {

IEditorApplication* g_application = nullptr;

// The application records why its start failed; a reason it did not give is still a line.
Status NotShown()
{
  if (GetErrorInfo()) return Status::Fail;
  return Failure(ErrorKind::Fail, L"the editor window could not be shown");
}

Status NoApplication() { return Failure(ErrorKind::Fail, L"no application serves the editor window in this process"); }

}  // namespace

void SetEditorApplication(IEditorApplication* application) { g_application = application; }

IEditorApplication* GetEditorApplication() { return g_application; }

Status CEditorDialog::Create(std::shared_ptr<CEditorDialog>& dialog)
{
  return Guard([&] {
    std::shared_ptr<CEditorDialog> made(new CEditorDialog());
    const Status status = CCore::Create(made->core_);
    if (status != Status::Ok) return status;
    // The editor works on the core of the newest EditorDialog.
    if (g_application != nullptr) g_application->SetCorePointer(&made->core_->GetLumbrelCore());
    dialog = std::move(made);
    return Status::Ok;
  });
}

Status CEditorDialog::GetCore(std::shared_ptr<CCore>& core) const
{
  core = core_;
  return Status::Ok;
}

Status CEditorDialog::GetTitle(std::wstring& title) const
{
  return Guard([&] {
    title = title_;
    return Status::Ok;
  });
}

Status CEditorDialog::PutTitle(const std::wstring& title)
{
  return Guard([&] {
    title_ = title;
    return Status::Ok;
  });
}

Status CEditorDialog::GetPreviewTitle(std::wstring& title) const
{
  return Guard([&] {
    title = previewTitle_;
    return Status::Ok;
  });
}

Status CEditorDialog::PutPreviewTitle(const std::wstring& title)
{
  return Guard([&] {
    previewTitle_ = title;
    return Status::Ok;
  });
}

Status CEditorDialog::ShowDialog(std::intptr_t /*parentWindow*/)
{
  if (g_application == nullptr) return NoApplication();
  // What the application records from here on is the reason of this call.
  ClearErrorInfo();
  // The window is open already: the application brings it to the front. Each closing still
  // raises OnCloseDialog once.
  if (dialogIsOpen_)
    return Guard([&] { return g_application->ShowEditorDialog(shared_from_this()) ? Status::Ok : NotShown(); });
  return Guard([&] {
    g_application->SetEditorTitles(title_, previewTitle_);
    if (!g_application->ShowEditorDialog(shared_from_this())) return NotShown();
    dialogIsOpen_ = true;
    return Status::Ok;
  });
}

Status CEditorDialog::GetDialogIsOpen(Bool& open) const
{
  open = ToBool(dialogIsOpen_);
  return Status::Ok;
}

Status CEditorDialog::GetSkinsDirectory(std::wstring& directory) const
{
  return Guard([&] {
    directory = skinsDirectory_;
    return Status::Ok;
  });
}

Status CEditorDialog::PutSkinsDirectory(const std::wstring& directory)
{
  return Guard([&] {
    skinsDirectory_ = directory;
    return Status::Ok;
  });
}

Status CEditorDialog::GetFile(std::wstring& path) const
{
  if (g_application == nullptr) return NoApplication();
  return Guard([&] {
    path = g_application->GetFileToOpen();
    return Status::Ok;
  });
}

Status CEditorDialog::PutFile(const std::wstring& path)
{
  if (g_application == nullptr) return NoApplication();
  return Guard([&] {
    g_application->SetFileToOpen(path);
    return Status::Ok;
  });
}

void CEditorDialog::Fire_OnCloseDialog(int retVal)
{
  events_.Raise([&](IEditorDialogEvents& sink) { sink.OnCloseDialog(retVal); });
}

void CEditorDialog::NotifyDialogClosed()
{
  // Sinks may release the client's references meanwhile.
  const std::shared_ptr<CEditorDialog> self = shared_from_this();
  const int result = g_application != nullptr ? g_application->GetEditorResult() : 1;
  Fire_OnCloseDialog(result);
  dialogIsOpen_ = false;
}

}  // namespace automation
