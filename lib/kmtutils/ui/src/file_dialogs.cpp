#include "kmtutils/file_dialogs.h"

#include "kmtutils/encoding.h"
#include "kmtutils/unicode.h"
#include "win32/constants.h"

namespace kmtutils {

namespace {

// Buffer sizes count UTF-16 units.
std::size_t Units(const std::wstring& text) { return ToUtf16(text).size(); }

std::wstring TruncateToUnits(const std::wstring& text, std::size_t units)
{
  std::u16string utf16 = ToUtf16(text);
  if (utf16.size() <= units)
    return text;
  utf16.resize(units);
  // Never keep half of a pair.
  if (!utf16.empty() && utf16.back() >= 0xD800 && utf16.back() <= 0xDBFF)
    utf16.pop_back();
  return FromUtf16(utf16);
}

std::wstring NameOf(const std::wstring& path)
{
  const std::size_t slash = path.find_last_of(L'/');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

IFileDialogFolders* g_folders = nullptr;

}  // namespace

IFileDialogFolders* InstallFileDialogFolders(IFileDialogFolders* folders)
{
  IFileDialogFolders* previous = g_folders;
  g_folders = folders;
  return previous;
}

IFileDialogFolders* GetFileDialogFolders() { return g_folders; }

CFileNameDialog::CFileNameDialog(bool openFileDialog, const std::wstring& defaultExt, const std::wstring& fileName,
                                 unsigned flags, const std::wstring& filter, ui::HWND owner)
    : open_(openFileDialog), defaultExt_(defaultExt), flags_(flags | kBaseFlags), owner_(owner)
{
  SetFilter(filter);
  if (!fileName.empty())
    file_ = TruncateToUnits(fileName, kFileBufferSize - 1);
}

void CFileNameDialog::SetFilter(const std::wstring& filter)
{
  // Pairs of description and patterns up to the first empty description, as the system's
  // zero-separated list ends at its double zero.
  filters_.clear();
  std::vector<std::wstring> pieces;
  Split(filter, L"|", pieces);
  for (std::size_t i = 0; i + 1 < pieces.size() && !pieces[i].empty(); i += 2)
    filters_.push_back({pieces[i], pieces[i + 1]});
}

int CFileNameDialog::DoModal(ui::HWND owner)
{
  ui::IFileDialogs* dialogs = ui::GetFileDialogs();
  if (!dialogs)
    return win32::IDCANCEL;
  ui::FileDialogRequest request;
  request.owner = owner_ ? owner_ : owner;
  request.open = open_;
  request.title = title_;
  request.filters = filters_;
  request.initial_path = file_;
  // A bare name (or none) would start in the process's working folder.
  if (g_folders != nullptr && file_.find(L'/') == std::wstring::npos) {
    const std::wstring start = g_folders->GetStartFolder();
    if (!start.empty()) request.initial_path = (start.back() == L'/' ? start : start + L'/') + file_;
  }
  request.flags = flags_;
  std::optional<std::vector<std::wstring>> chosen = dialogs->ShowFileDialog(request);
  if (!chosen || chosen->empty())
    return win32::IDCANCEL;
  std::vector<std::wstring>& paths = *chosen;
  // A typed name without an extension gets the default one, as the system's dialog adds it.
  if (!open_ && !defaultExt_.empty() && paths.size() == 1 && NameOf(paths[0]).find(L'.') == std::wstring::npos)
    paths[0] += L"." + defaultExt_;

  std::wstring buffer;
  if (paths.size() == 1) {
    buffer = paths[0];
  } else {
    // Several files: their folder, then each name, zero-separated.
    const std::wstring first = paths[0];
    buffer = first.substr(0, first.size() - NameOf(first).size());
    if (buffer.size() > 1 && buffer.back() == L'/')
      buffer.pop_back();
    for (const std::wstring& path : paths)
      buffer += L'\0' + NameOf(path);
  }
  // The system's dialog fails when the choice does not fit its buffer, so does this one:
  // a cut path would name another file.
  if (Units(buffer) + 2 > kFileBufferSize)
    return win32::IDCANCEL;
  file_ = buffer;
  fileTitle_ = TruncateToUnits(NameOf(paths[0]), kTitleBufferSize - 1);
  if (g_folders != nullptr) {
    const std::wstring& first = paths[0];
    const std::wstring folder = first.substr(0, first.size() - NameOf(first).size());
    if (!folder.empty()) g_folders->SetLastFolder(folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder);
  }
  return win32::IDOK;
}

std::vector<std::wstring> CFileNameDialog::GetFilePaths() const
{
  std::vector<std::wstring> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t zero = file_.find(L'\0', start);
    pieces.push_back(file_.substr(start, zero == std::wstring::npos ? std::wstring::npos : zero - start));
    if (zero == std::wstring::npos)
      break;
    start = zero + 1;
  }
  if (pieces.size() == 1)
    return file_.empty() ? std::vector<std::wstring>{} : pieces;
  std::vector<std::wstring> paths;
  const std::wstring folder = pieces[0] == L"/" ? L"" : pieces[0];
  for (std::size_t i = 1; i < pieces.size(); ++i)
    paths.push_back(folder + L"/" + pieces[i]);
  return paths;
}

unsigned GetShellVersion() { return 0x60000; }

std::wstring BrowseForFolder(const std::wstring& title, ui::HWND owner, const std::wstring& initialFolder)
{
  ui::IFileDialogs* dialogs = ui::GetFileDialogs();
  if (!dialogs)
    return {};
  ui::FolderDialogRequest request;
  request.owner = owner;
  request.title = title;
  request.initial_folder = initialFolder;
  request.edit_box = GetShellVersion() >= 0x50000;
  return dialogs->BrowseForFolder(request).value_or(std::wstring());
}

}  // namespace kmtutils
