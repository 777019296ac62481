/*
 * Sets tool tips by control identifier: the windows are wrapped in a tree for the length of the
 * call, and the shared rules walk it, reading identifiers and setting texts. Windows made later
 * get no tip.
 */
#include "pyxtal_commons/tool_tips_view.h"

#include <ui/wx_window.h>

#include "dialog_children.h"

namespace pyxtal_commons {

namespace {

class CWxToolTipWindow : public CWxWindowTree<IToolTipWindow, CWxToolTipWindow> {
public:
  using CWxWindowTree::CWxWindowTree;
  int GetId() const override { return window_->GetId(); }
  void SetToolTip(const std::wstring& text) override { window_->SetToolTip(ui::ToWx(text)); }
};

}  // namespace

void AddToolTipsFromStrings(wxWindow* dialog, int dialogId)
{
  if (dialog == nullptr) return;
  CWxToolTipWindow tree(dialog);
  AddToolTipsFromStrings(tree, dialogId);
}

}  // namespace pyxtal_commons
