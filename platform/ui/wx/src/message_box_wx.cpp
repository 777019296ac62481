/*
 * Shows system-style message boxes with the toolkit's dialogs. MessageBoxStyle turns the type into
 * toolkit buttons, icon and default button; ShowBox then relabels the buttons where the toolkit
 * has no such set, and translates the pressed one back. The two must agree on which toolkit button
 * stands for which system button, so a change to one needs the matching change in the other.
 */
#include <wx/msgdlg.h>
#include <wx/richmsgdlg.h>

#include "ui/wx_ui.h"
#include "ui/wx_window.h"
#include "win32/constants.h"

namespace ui {

using namespace win32;

// Treats the type as three separate fields: buttons, icon and default button. For example,
// MB_YESNO with MB_ICONQUESTION and MB_DEFBUTTON2 becomes wxYES_NO, wxICON_QUESTION and
// wxNO_DEFAULT. Unknown buttons fall back to a plain OK box, and an unknown or absent icon to
// none.
long MessageBoxStyle(unsigned type)
{
  long style = 0;
  const unsigned buttons = type & MB_TYPEMASK;
  switch (buttons) {
  case MB_OKCANCEL:
    style = wxOK | wxCANCEL;
    break;
  case MB_YESNO:
  case MB_RETRYCANCEL:  // relabelled yes and no
    style = wxYES_NO;
    break;
  case MB_YESNOCANCEL:
  case MB_ABORTRETRYIGNORE:  // relabelled yes, no and cancel
    style = wxYES_NO | wxCANCEL;
    break;
  default:
    style = wxOK;
    break;
  }
  switch (type & MB_ICONMASK) {
  case MB_ICONHAND:
    style |= wxICON_ERROR;
    break;
  case MB_ICONQUESTION:
    style |= wxICON_QUESTION;
    break;
  case MB_ICONEXCLAMATION:
    style |= wxICON_WARNING;
    break;
  case MB_ICONASTERISK:
    style |= wxICON_INFORMATION;
    break;
  default:
    style |= wxICON_NONE;
    break;
  }
  const unsigned defaultButton = type & MB_DEFMASK;
  if (defaultButton == MB_DEFBUTTON2) {
    // The second button is Cancel in an OK/Cancel box and the toolkit's No in the others, whatever
    // its label says. A plain OK box has no second button, so the flag is ignored there.
    if (buttons == MB_OKCANCEL)
      style |= wxCANCEL_DEFAULT;
    else if (buttons != MB_OK)
      style |= wxNO_DEFAULT;
  } else if (defaultButton == MB_DEFBUTTON3 && (style & wxCANCEL)) {
    // In the three-button boxes the toolkit's cancel comes third, as Cancel or relabelled Ignore.
    style |= wxCANCEL_DEFAULT;
  }
  return style;
}

namespace {

// Shows a box made with MessageBoxStyle(type) and answers the system's button of the type.
int ShowBox(wxMessageDialogBase& dialog, unsigned type)
{
  const unsigned buttons = type & MB_TYPEMASK;
  if (buttons == MB_RETRYCANCEL)
    dialog.SetYesNoLabels(_("&Retry"), _("Cancel"));
  else if (buttons == MB_ABORTRETRYIGNORE)
    dialog.SetYesNoCancelLabels(_("&Abort"), _("&Retry"), _("&Ignore"));
  // Undoes the relabelling: the toolkit's No means Cancel in a retry/cancel box, Retry in an
  // abort/retry/ignore box and No otherwise. An unexpected result gives 0, which is no button.
  switch (dialog.ShowModal()) {
  case wxID_OK:
    return IDOK;
  case wxID_YES:
    return buttons == MB_RETRYCANCEL ? IDRETRY : buttons == MB_ABORTRETRYIGNORE ? IDABORT : IDYES;
  case wxID_NO:
    return buttons == MB_RETRYCANCEL ? IDCANCEL : buttons == MB_ABORTRETRYIGNORE ? IDRETRY : IDNO;
  case wxID_CANCEL:
    return buttons == MB_ABORTRETRYIGNORE ? IDIGNORE : IDCANCEL;
  default:
    return 0;
  }
}

}  // namespace

int CWxMessageBox::Show(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type)
{
  wxMessageDialog dialog(ToWindow(owner), ToWx(text), ToWx(caption), MessageBoxStyle(type));
  return ShowBox(dialog, type);
}

CheckBoxAnswer CWxCheckBoxMessageBox::Show(HWND owner, const std::wstring& text, const std::wstring& caption,
                                           const std::wstring& checkBoxText, unsigned type)
{
  wxRichMessageDialog dialog(ToWindow(owner), ToWx(text), ToWx(caption), MessageBoxStyle(type));
  dialog.ShowCheckBox(ToWx(checkBoxText), false);
  CheckBoxAnswer answer;
  answer.button = ShowBox(dialog, type);
  // Read after the dialog has ended; without a recognised button the tick doesn't count.
  answer.checked = answer.button != 0 && dialog.IsCheckBoxChecked();
  return answer;
}

}  // namespace ui
