/*
 * Puts a dialog's title and the labels of the windows inside it into another language. The windows
 * are wrapped in a tree of nodes that is built in full when it is made, and the shared rules read
 * and write the texts through it. CAutoTranslateDlg does this at its first init event, so controls
 * must exist by then; later ones are not in the tree.
 */
#include "pyxtal_commons/auto_translate_dlg.h"

#include <wx/toplevel.h>

#include <memory>
#include <vector>

#include <ui/wx_window.h>

#include "dialog_children.h"

namespace pyxtal_commons {
namespace {

// The toolkit's window tree as the translation walks it.
class CWxTranslatableWindow : public CWxWindowTree<ITranslatableWindow, CWxTranslatableWindow> {
public:
  using CWxWindowTree::CWxWindowTree;
  std::wstring GetText() const override
  {
    // A top-level window shows its text as a title, which GetLabel need not return.
    if (const auto* top = dynamic_cast<const wxTopLevelWindow*>(window_)) return ui::FromWx(top->GetTitle());
    return ui::FromWx(window_->GetLabel());
  }
  void SetText(const std::wstring& text) override
  {
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(window_))
      top->SetTitle(ui::ToWx(text));
    else
      window_->SetLabel(ui::ToWx(text));
  }
};

}  // namespace

void TranslateDialog(const IDlgTranslator* translator, wxWindow* window)
{
  if (window == nullptr) return;
  CWxTranslatableWindow tree(window);
  TranslateDialog(translator, tree);
}

CAutoTranslateDlg::CAutoTranslateDlg(wxWindow* parent, wxWindowID id, const wxString& caption,
                                     const IDlgTranslator* translator, const wxPoint& pos, const wxSize& size,
                                     long style)
    : wxDialog(parent, id, caption, pos, size, style), CAutoTranslateDlgCommon(translator)
{
  Bind(wxEVT_INIT_DIALOG, &CAutoTranslateDlg::OnInitDialogEvent, this);
  Bind(wxEVT_ACTIVATE, &CAutoTranslateDlg::OnActivate, this);
}

void CAutoTranslateDlg::FocusDialog() { SetFocus(); }

void CAutoTranslateDlg::OnInitDialogEvent(wxInitDialogEvent&)
{
  // The toolkit sends this at every showing; the texts are translated once.
  if (initialised_) return;
  // Set before the work, so an init event arriving during it returns at once.
  initialised_ = true;
  CWxTranslatableWindow tree(this);
  InitTranslatedDialog(tree);
}

void CAutoTranslateDlg::OnActivate(wxActivateEvent& event)
{
  OnActivateApp(event.GetActive());
  // Skipped so that the toolkit's own activation handling still runs.
  event.Skip();
}

}  // namespace pyxtal_commons
