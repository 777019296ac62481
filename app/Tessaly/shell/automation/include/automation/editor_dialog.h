#pragma once
// The EditorDialog object: another program shows the quiz editor through it as if it were a
// dialog of its own and hears when the user closed it. It owns one Core, whose quiz builder
// core the editor window works on.

#include <cstdint>
#include <memory>
#include <string>

#include <libLumbrel/core.h>

#include "automation/connection_point.h"
#include "automation/status.h"

namespace automation {

class CCore;
class CEditorDialog;

// What the EditorDialog asks of the application; the program implements it.
class IEditorApplication {
public:
  virtual ~IEditorApplication() = default;
  virtual void SetEditorTitles(const std::wstring& title, const std::wstring& previewTitle) = 0;
  // Runs the interactive start for the dialog and answers whether the main window is shown.
  // The application keeps the dialog while its window is open, and lets it go after calling
  // NotifyDialogClosed, or at once when the start fails, whose reason it records
  // (SetErrorInfo).
  virtual bool ShowEditorDialog(const std::shared_ptr<CEditorDialog>& dialog) = 0;
  virtual void SetFileToOpen(const std::wstring& path) = 0;
  virtual std::wstring GetFileToOpen() const = 0;
  // The editor window's result code.
  virtual int GetEditorResult() const = 0;
  virtual void SetCorePointer(libLumbrel::ICore* core) = 0;
};

// The application of the process, not owned; null removes it.
void SetEditorApplication(IEditorApplication* application);
IEditorApplication* GetEditorApplication();

class IEditorDialogEvents {
public:
  virtual ~IEditorDialogEvents() = default;
  virtual void OnCloseDialog(int retVal) = 0;
};

class CEditorDialog : public std::enable_shared_from_this<CEditorDialog> {
public:
  // Makes its Core (the Core's failure is this one's) and hands the Core's quiz builder core
  // to the application.
  static Status Create(std::shared_ptr<CEditorDialog>& dialog);
  CEditorDialog(const CEditorDialog&) = delete;
  CEditorDialog& operator=(const CEditorDialog&) = delete;

  Status GetCore(std::shared_ptr<CCore>& core) const;
  Status GetTitle(std::wstring& title) const;
  Status PutTitle(const std::wstring& title);
  Status GetPreviewTitle(std::wstring& title) const;
  Status PutPreviewTitle(const std::wstring& title);
  // Shows the editor's main window; the parent window is not used. Fail when the start fails.
  // While this object's window is open, the application brings it to the front.
  Status ShowDialog(std::intptr_t parentWindow);
  Status GetDialogIsOpen(Bool& open) const;
  Status GetSkinsDirectory(std::wstring& directory) const;
  Status PutSkinsDirectory(const std::wstring& directory);
  // The application's file to open, shared by every EditorDialog.
  Status GetFile(std::wstring& path) const;
  Status PutFile(const std::wstring& path);

  Status Advise(std::shared_ptr<IEditorDialogEvents> sink, unsigned& cookie)
  {
    return events_.Advise(std::move(sink), cookie);
  }
  Status Unadvise(unsigned cookie) { return events_.Unadvise(cookie); }

  void Fire_OnCloseDialog(int retVal);
  // The application calls it when the main window closes: raises OnCloseDialog with the
  // editor's result code, then clears DialogIsOpen.
  void NotifyDialogClosed();

private:
  CEditorDialog() = default;

  CModuleLock lock_;
  CConnectionPoint<IEditorDialogEvents> events_;
  std::shared_ptr<CCore> core_;
  std::wstring title_;
  std::wstring previewTitle_;
  std::wstring skinsDirectory_;
  bool dialogIsOpen_ = false;
};

}  // namespace automation
