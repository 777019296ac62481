#include "main_frame.h"

#include <wx/frame.h>
#include <wx/weakref.h>

#include <kmtutils/product_registry.h>
#include <mainframe/product_name.h>
#include <ui/wx_window.h>

namespace {

// The program's window while the ribbon frame is not part of the build: the product's
// caption and nothing inside, so that the start and the close run as they will with it.
class CPlainFrame : public shell_app::IApplicationFrame {
public:
  ~CPlainFrame() override { Destroy(); }

  void SetListener(shell_app::IApplicationFrameListener* listener) override { listener_ = listener; }
  void SetStandaloneMode(bool) override {}
  void SetEditorDialogContext(const shell_app::CEditorContext&) override {}
  mainframe::IChildView* GetChildView() override { return nullptr; }
  bool LoadFrame() override
  {
    window_ = new wxFrame(nullptr, wxID_ANY, wxString(mainframe::GetProductName(kmtutils::kEditionProductType)),
                          wxDefaultPosition, wxSize(1024, 700));
    window_->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
      if (listener_ != nullptr) listener_->OnClosingMainFrame();
    });
    return true;
  }
  mainframe::IToolbarEventListener* GetToolbarEventListener() override { return nullptr; }
  ui::HWND GetHandle() const override { return ui::ToHwnd(window_.get()); }
  void SetMinimumSize(const mainframe::EditorSize&) override {}
  void Show() override
  {
    if (window_ != nullptr) window_->Show();
  }
  void BringToFront() override
  {
    if (window_ != nullptr) window_->Raise();
  }
  void ShowRecentFiles(const std::vector<std::wstring>&) override {}
  void Redraw() override
  {
    if (window_ != nullptr) window_->Refresh();
  }
  void Destroy() override
  {
    if (wxFrame* window = window_.get()) window->Destroy();
    window_ = nullptr;
  }

private:
  shell_app::IApplicationFrameListener* listener_ = nullptr;
  // Cleared by the toolkit when the window goes on its own.
  wxWeakRef<wxFrame> window_;
};

}  // namespace

std::unique_ptr<shell_app::IApplicationFrame> MakeMainFrame(shell_app::CLumbrelApp&, const std::filesystem::path&)
{
  return std::make_unique<CPlainFrame>();
}
