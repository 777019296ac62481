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
  // Greys between 0x88 and 0xFF by brightness, so a disabled picture reads as faded.
  wxImage image = picture.ConvertToImage();
  unsigned char* rgb = image.GetData();
  const std::size_t pixels = static_cast<std::size_t>(image.GetWidth()) * image.GetHeight();
  for (std::size_t i = 0; i < pixels; ++i, rgb += 3) {
    const unsigned brightness = (299u * rgb[0] + 587u * rgb[1] + 114u * rgb[2]) / 1000u;
    const auto grey = static_cast<unsigned char>(0x88 + brightness * (0xFF - 0x88) / 255u);
    rgb[0] = rgb[1] = rgb[2] = grey;
  }
  return wxBitmap(image);
}

}  // namespace customcontrols
