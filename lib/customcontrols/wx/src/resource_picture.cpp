#include "customcontrols/resource_picture.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <vector>

#include <kmtutils/resources.h>

namespace customcontrols {

wxBitmap LoadResourcePicture(int id)
{
  std::vector<unsigned char> bytes;
  if (!kmtutils::LoadRcdataResource(id, bytes) || bytes.empty())
    return wxNullBitmap;
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
    wxImage::AddHandler(new wxPNGHandler);
  wxMemoryInputStream stream(bytes.data(), bytes.size());
  wxLogNull quiet;  // a resource that is no picture is a missing picture, not an error box
  wxImage image;
  if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG))
    return wxNullBitmap;
  return wxBitmap(image);
}

wxBitmap CreateGrayedPicture(const wxBitmap& picture)
{
  if (!picture.IsOk())
    return wxNullBitmap;
  return wxBitmap(picture.ConvertToImage().ConvertToDisabled());
}

}  // namespace customcontrols
