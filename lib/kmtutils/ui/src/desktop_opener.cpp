/*
 * Opens a target through the installed opener, or through ShellOpen when there is none.
 */
#include "kmtutils/desktop_opener.h"

#include <ui/opener.h>

#include "kmtutils/shell.h"

namespace kmtutils {

bool OpenWithDesktop(const std::wstring& target, ui::HWND owner)
{
  if (ui::IOpener* opener = ui::GetOpener())
    return opener->Open(target, owner);
  return ShellOpen(target, owner);
}

}  // namespace kmtutils
