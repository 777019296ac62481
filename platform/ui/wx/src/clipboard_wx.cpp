/*
 * Maps numbered clipboard formats and byte blocks to the toolkit's clipboard. Writing goes through
 * SetData, which adds a block to the kept set, and Publish, which offers the whole set anew.
 * Reading and writing data need a successful Open first, and Close to let other users in again;
 * only the availability query opens the clipboard for itself when necessary.
 */
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "ui/wx_ui.h"
#include "ui/wx_window.h"

namespace ui {

namespace {

bool IsText(unsigned format) { return format == CF_TEXT || format == CF_UNICODETEXT; }

// Opens the toolkit's clipboard for one query unless the caller has it open already.
class CQueryOpen {
public:
  // Remembers whether this object did the opening, so that the destructor leaves a clipboard
  // opened by the caller open.
  explicit CQueryOpen(bool alreadyOpen) : opened_(!alreadyOpen && wxTheClipboard->Open()) {}
  ~CQueryOpen()
  {
    if (opened_)
      wxTheClipboard->Close();
  }
  CQueryOpen(const CQueryOpen&) = delete;
  CQueryOpen& operator=(const CQueryOpen&) = delete;

private:
  bool opened_;
};

}  // namespace

unsigned CWxClipboard::RegisterFormat(const std::wstring& name) { return formats_.Register(name); }

bool CWxClipboard::IsFormatAvailable(unsigned format)
{
  CQueryOpen query(open_);
  if (IsText(format))
    return wxTheClipboard->IsSupported(wxDataFormat(wxDF_UNICODETEXT)) || wxTheClipboard->IsSupported(wxDataFormat(wxDF_TEXT));
  // An id that was never registered has no name and so counts as unavailable.
  const std::wstring name = formats_.NameOf(format);
  return !name.empty() && wxTheClipboard->IsSupported(wxDataFormat(ToWx(name)));
}

bool CWxClipboard::Open(HWND)
{
  if (open_ || !wxTheClipboard->Open())
    return false;
  open_ = true;
  return true;
}

void CWxClipboard::Close()
{
  if (!open_)
    return;
  wxTheClipboard->Close();
  open_ = false;
}

bool CWxClipboard::Empty()
{
  if (!open_)
    return false;
  // The kept set goes too, so the next SetData starts from nothing.
  offered_.clear();
  wxTheClipboard->Clear();
  return true;
}

bool CWxClipboard::SetData(unsigned format, const std::vector<unsigned char>& block)
{
  if (!open_ || format == 0)
    return false;
  // What another program put there since is not ours to offer again.
  if (!offered_.empty() && !IsFormatAvailable(offered_.begin()->first))
    offered_.clear();
  // Setting a format a second time replaces its earlier block.
  offered_[IsText(format) ? CF_UNICODETEXT : format] = block;
  return Publish();
}

bool CWxClipboard::Publish()
{
  // Built afresh each time because the clipboard takes over the object it is given. With text and
  // one registered format kept, the composite holds two parts, so adding the second does not lose
  // the first.
  auto composite = std::make_unique<wxDataObjectComposite>();
  for (const auto& [format, block] : offered_) {
    if (format == CF_UNICODETEXT) {
      // The composite owns the parts added to it and deletes them.
      composite->Add(new wxTextDataObject(ToWx(TextOfBlock(block))));
      continue;
    }
    const std::wstring name = formats_.NameOf(format);
    // Without a name there is nothing to offer the block under, so it is left out and the others
    // still go.
    if (name.empty())
      continue;
    auto* custom = new wxCustomDataObject(wxDataFormat(ToWx(name)));
    custom->SetData(block.size(), block.data());
    composite->Add(custom);
  }
  // Ownership passes to the clipboard, hence release; deleting the composite here as well would
  // free it twice.
  return wxTheClipboard->SetData(composite.release());
}

std::optional<std::vector<unsigned char>> CWxClipboard::GetData(unsigned format)
{
  if (!open_)
    return std::nullopt;
  if (IsText(format)) {
    wxTextDataObject text;
    if (!wxTheClipboard->GetData(text))
      return std::nullopt;
    // Text is turned back into a block, the form in which callers get every format.
    return TextToBlock(FromWx(text.GetText()));
  }
  const std::wstring name = formats_.NameOf(format);
  if (name.empty())
    return std::nullopt;
  wxCustomDataObject custom{wxDataFormat(ToWx(name))};
  if (!wxTheClipboard->GetData(custom))
    return std::nullopt;
  const auto* bytes = static_cast<const unsigned char*>(custom.GetData());
  // Copied out, since the bytes belong to the local data object and go with it on return.
  return std::vector<unsigned char>(bytes, bytes + custom.GetSize());
}

}  // namespace ui
