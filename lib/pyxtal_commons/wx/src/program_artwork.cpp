/*
 * Makes window icons from the embedded program picture, which is loaded anew at each call and
 * scaled to the system's large and small icon sizes. If it cannot be loaded the bundle is empty,
 * and SetProgramIcon then leaves the window's icon as it was.
 */
#include "pyxtal_commons/program_artwork.h"

#include <wx/settings.h>

#include <customcontrols/resource_picture.h>

namespace pyxtal_commons {

namespace {

wxIcon IconOfSize(const wxImage& picture, wxSystemMetric widthMetric, wxSystemMetric heightMetric)
{
  // GetMetric gives -1 for a size the platform does not know. One missing value drops both, so
  // width and height always come from the same source.
  int width = wxSystemSettings::GetMetric(widthMetric);
  int height = wxSystemSettings::GetMetric(heightMetric);
  // Toolkits that do not tell take the picture's own size.
  if (width <= 0 || height <= 0) {
    width = picture.GetWidth();
    height = picture.GetHeight();
  }
  wxIcon icon;
  icon.CopyFromBitmap(wxBitmap(picture.Scale(width, height, wxIMAGE_QUALITY_HIGH)));
  return icon;
}

}  // namespace

wxIconBundle LoadProgramIcons()
{
  wxIconBundle icons;
  const wxBitmap picture = customcontrols::LoadResourcePicture(kProgramIconResource);
  if (!picture.IsOk()) return icons;
  const wxImage image = picture.ConvertToImage();
  icons.AddIcon(IconOfSize(image, wxSYS_ICON_X, wxSYS_ICON_Y));
  icons.AddIcon(IconOfSize(image, wxSYS_SMALLICON_X, wxSYS_SMALLICON_Y));
  return icons;
}

void SetProgramIcon(wxTopLevelWindow* window)
{
  if (window == nullptr) return;
  const wxIconBundle icons = LoadProgramIcons();
  if (!icons.IsEmpty()) window->SetIcons(icons);
}

}  // namespace pyxtal_commons
