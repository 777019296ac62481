/*
 * Shows the toolkit's file and folder dialogs for a request and returns the chosen paths. Request
 * flags become toolkit styles, filters become one wildcard text, and empty titles get the
 * toolkit's standard prompt. Any ending other than OK gives no value, so a returned list means
 * that the user confirmed.
 */
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

#include "ui/wx_ui.h"
#include "ui/wx_window.h"

namespace ui {

std::wstring WildcardOf(const std::vector<FileFilter>& filters)
{
  std::wstring wildcard;
  for (const FileFilter& filter : filters) {
    // The bar separates filters as well as the two halves of each: filters A with *.a and B with
    // *.b give "A|*.a|B|*.b". No bar may stand at the front.
    if (!wildcard.empty())
      wildcard += L'|';
    wildcard += filter.description + L'|' + filter.patterns;
  }
  return wildcard;
}

std::optional<std::vector<std::wstring>> CWxFileDialogs::ShowFileDialog(const FileDialogRequest& request)
{
  // Each flag is honoured only for the kind of dialog it suits: must-exist and multiple choice for
  // opening, the overwrite question for saving. The toolkit doesn't allow these styles the other
  // way round.
  long style = request.open ? wxFD_OPEN : wxFD_SAVE;
  if (request.open && (request.flags & OFN_FILEMUSTEXIST))
    style |= wxFD_FILE_MUST_EXIST;
  if (request.open && (request.flags & OFN_ALLOWMULTISELECT))
    style |= wxFD_MULTIPLE;
  if (!request.open && (request.flags & OFN_OVERWRITEPROMPT))
    style |= wxFD_OVERWRITE_PROMPT;
  // The dialog wants folder and name apart: "/a/b.quiz" is split into "/a" and "b.quiz".
  const wxFileName initial(ToWx(request.initial_path));
  const wxString title = request.title.empty() ? wxString(wxFileSelectorPromptStr) : ToWx(request.title);
  // An empty wildcard would make the toolkit offer its own "*.*" entry; "no filter" shows all.
  const std::wstring wildcard = request.filters.empty() ? L"*" : WildcardOf(request.filters);
  wxFileDialog dialog(ToWindow(request.owner), title, initial.GetPath(), initial.GetFullName(), ToWx(wildcard), style);
  if (dialog.ShowModal() != wxID_OK)
    return std::nullopt;
  std::vector<std::wstring> paths;
  // With multiple choice the toolkit requires GetPaths; GetPath is for single choice. Both
  // branches fill the same list, so callers need not tell them apart.
  if (style & wxFD_MULTIPLE) {
    wxArrayString chosen;
    dialog.GetPaths(chosen);
    for (const wxString& path : chosen)
      paths.push_back(FromWx(path));
  } else {
    paths.push_back(FromWx(dialog.GetPath()));
  }
  return paths;
}

std::optional<std::wstring> CWxFileDialogs::BrowseForFolder(const FolderDialogRequest& request)
{
  // A typed name that is no folder keeps the dialog open, as the system's chooser does.
  long style = wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST;
  const wxString title = request.title.empty() ? wxString(wxDirSelectorPromptStr) : ToWx(request.title);
  wxDirDialog dialog(ToWindow(request.owner), title, ToWx(request.initial_folder), style);
  if (dialog.ShowModal() != wxID_OK)
    return std::nullopt;
  return FromWx(dialog.GetPath());
}

}  // namespace ui
