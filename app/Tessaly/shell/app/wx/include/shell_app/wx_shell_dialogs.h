#pragma once
// The shell's dialogs over the toolkit: the preview, video preview, About and Options dialogs
// run modally, the quick-start page as a child of the window the editor names.

#include <filesystem>
#include <functional>
#include <memory>

#include <wx/weakref.h>

#include <pyxtal_commons/dlg_translator.h>
#include <shell/quick_start_dlg_view.h>

#include "shell_app/shell_dialogs.h"

namespace publish {
class ISettingsStandalone;
}

namespace shell_app {

class CWxShellDialogs : public IShellDialogs, private IQuickStartDlgListener {
public:
  // The installation folder holds the quick-start page and the movie host's files.
  explicit CWxShellDialogs(std::filesystem::path installFolder);
  ~CWxShellDialogs();

  // The settings the quick-start page reads, asked for when a page opens: the application
  // makes them only in its interactive start.
  void SetSettingsSource(std::function<publish::ISettingsStandalone*()> source) { settings_ = std::move(source); }

  int RunPreview(ui::HWND owner, const std::wstring& moviePath, const std::wstring& previewDataPath,
                 const std::wstring& title, const std::wstring& workFolder) override;
  int RunVideoPreview(ui::HWND owner, const std::wstring& videoPath, const std::wstring& workFolder) override;
  int RunAbout(ui::HWND owner) override;
  int RunOptions(ui::HWND owner, int& checkState) override;
  void ShowQuickStart(ui::HWND owner, const std::vector<std::wstring>& textKeys, const DialogRect& place,
                      QuickStartClosed closed) override;
  void PrepareQuickStart(ui::HWND owner, const std::vector<std::wstring>& textKeys) override;
  void CloseQuickStart() override;
  void CentreQuickStart(const DialogRect& place) override;
  void BeginBusyCursor() override;
  void EndBusyCursor() override;

private:
  void OnQuickStartDlgClosed() override;
  void OpenQuickStart(ui::HWND owner, const std::vector<std::wstring>& textKeys, bool shown);

  std::filesystem::path installFolder_;
  pyxtal_commons::CTranslator translator_;
  std::function<publish::ISettingsStandalone*()> settings_;
  // The page's text keys, which the page reads while it is open.
  std::vector<std::wstring> quickStartKeys_;
  QuickStartClosed quickStartClosed_;
  wxWeakRef<CQuickStartDlgView> quickStart_;
  // The page is loading or loaded hidden, not yet shown.
  bool quickStartPrepared_ = false;
};

}  // namespace shell_app
