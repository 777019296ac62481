#include "shell/about_dlg_view.h"

#include <gtk/gtk.h>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <algorithm>
#include <vector>

#include <customcontrols/resource_picture.h>
#include <customcontrols/wx_colour.h>
#include <pyxtal_commons/ctl_colored_view.h>
#include <pyxtal_commons/positions.h>
#include <pyxtal_commons/program_artwork.h>
#include <pyxtal_commons/tool_tips_view.h>
#include <ui/wx_window.h>
#include <win32/constants.h>

namespace {

// Fonts by pixel height; fontconfig stands in a near face where the named one is missing.
wxFont PixelFont(const wchar_t* face, int height)
{
  return wxFont(wxFontInfo(wxSize(0, height)).FaceName(face));
}

// Text without antialiasing, as the picture's texts are drawn: the glyphs are rendered black on
// white, and every pixel at least half covered takes the colour, the others stay transparent.
// On a screen scaled by the desktop the glyphs are rendered at the screen's own pixels, so the
// text stays sharp instead of being enlarged from small pixels.
void DrawCrispText(wxDC& dc, const wxString& text, const wxFont& font, const wxColour& colour, const wxPoint& at,
                   double scale)
{
  if (text.empty()) return;
  wxMemoryDC measure;
  measure.SetFont(font);
  const wxSize size = measure.GetTextExtent(text);
  if (size.x <= 0 || size.y <= 0) return;
  if (scale < 1.0) scale = 1.0;
  wxBitmap glyphs;
  glyphs.CreateScaled(size.x, size.y, 24, scale);
  {
    wxMemoryDC draw(glyphs);
    draw.SetBackground(*wxWHITE_BRUSH);
    draw.Clear();
    draw.SetFont(font);
    draw.SetTextForeground(*wxBLACK);
    draw.DrawText(text, 0, 0);
  }
  const wxImage coverage = glyphs.ConvertToImage();
  wxImage solid(coverage.GetSize());
  solid.InitAlpha();
  for (int y = 0; y < solid.GetHeight(); ++y)
    for (int x = 0; x < solid.GetWidth(); ++x) {
      solid.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
      solid.SetAlpha(x, y, coverage.GetGreen(x, y) < 128 ? 255 : 0);
    }
  dc.DrawBitmap(wxBitmap(solid, -1, scale), at, true);
}

}  // namespace

CAboutDlgView::CAboutDlgView(wxWindow* parent, CAboutDlgFree& rules, const pyxtal_commons::IDlgTranslator* translator)
    : CAutoTranslateDlg(parent, CAboutDlg::kDialogId, "About", translator),
      rules_(rules),
      regular_(PixelFont(CAboutDlg::kFontFace, CAboutDlg::kFontHeight)),
      followUsFont_(PixelFont(CAboutDlgFree::kFollowUsFontFace, CAboutDlg::kFontHeight))
{
  SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  close_ = new wxButton(this, wxID_OK, "Close", ConvertDialogToPixels(wxPoint(204, 198)),
                        ConvertDialogToPixels(wxSize(CAboutDlg::kCloseWidthDlu, CAboutDlg::kCloseHeightDlu)));
  close_->SetDefault();
  wxDialog::SetClientSize(ConvertDialogToPixels(wxSize(376, 225)));
  Bind(wxEVT_PAINT, &CAboutDlgView::OnPaint, this);
  Bind(wxEVT_MOTION, &CAboutDlgView::OnMotion, this);
  Bind(wxEVT_LEFT_DOWN, &CAboutDlgView::OnLeftDown, this);
  Bind(wxEVT_BUTTON, &CAboutDlgView::OnButton, this);
  Bind(wxEVT_CLOSE_WINDOW, &CAboutDlgView::OnClose, this);
  Bind(wxEVT_CHAR_HOOK, &CAboutDlgView::OnCharHook, this);
}

void CAboutDlgView::OnInitDialog()
{
  pyxtal_commons::SetProgramIcon(this);
  background_ = customcontrols::LoadResourcePicture(CAboutDlg::kBackgroundBitmap);
  const wxSize picture = background_.IsOk() ? background_.GetSize()
                                            : wxSize(CAboutDlg::kBackgroundWidth, CAboutDlg::kBackgroundHeight);
  wxDialog::SetClientSize(FromDIP(picture));
  CentreOnParent();
  rules_.Init();
  DescribeForAssistiveTools();
  InitControls();
  // The Close button starts from the template's size: the toolkit stretches a dialog's only
  // child over the whole dialog, and the button was that child until the icons came.
  close_->SetSize(ConvertDialogToPixels(wxSize(CAboutDlg::kCloseWidthDlu, CAboutDlg::kCloseHeightDlu)));
  const wxSize client = GetClientSize();
  const wxRect r = close_->GetRect();
  const Rect placed = rules_.PlaceButtons(Rect{r.x, r.y, r.GetRight() + 1, r.GetBottom() + 1}, client.x, client.y);
  MoveAlignedControl(CAboutDlg::kCloseId, placed);
  AlignControls(CAboutDlg::AlignRules());
  // The Close button stands on the colour of the picture behind it.
  const wxRect closeRect = close_->GetRect();
  const Point sample = CAboutDlg::CloseColorSample(
      {closeRect.x, closeRect.y, closeRect.GetRight() + 1, closeRect.GetBottom() + 1});
  if (background_.IsOk()) {
    const wxImage image = background_.ConvertToImage();
    const int x = std::clamp(sample.x, 0, image.GetWidth() - 1);
    const int y = std::clamp(sample.y, 0, image.GetHeight() - 1);
    colors_.brushColor = image.GetRed(x, y) | (image.GetGreen(x, y) << 8) | (image.GetBlue(x, y) << 16);
  }
  pyxtal_commons::AddToolTipsFromStrings(this, CAboutDlg::kDialogId);
  colors_.backgroundColor.reset();
  colors_.textColor = pyxtal_commons::MakeSystemCtlColored(pyxtal_commons::kCtlColorBtn).textColor;
  pyxtal_commons::ApplyCtlColors(colors_, this);
}

void CAboutDlgView::DescribeForAssistiveTools()
{
  // The version line and the company's address are painted, not controls: a screen reader
  // (and anything reading the window from outside) finds them in the dialog's description.
  std::wstring description = rules_.GetVersionLine();
  if (!rules_.GetLinkAreas().empty()) description += L"\n" + CAboutDlg::LinkText(rules_.GetLinkAreas().front().url);
  if (auto* widget = static_cast<GtkWidget*>(GetHandle()))
    if (AtkObject* accessible = gtk_widget_get_accessible(widget))
      atk_object_set_description(accessible, ui::ToWx(description).utf8_str());
}

std::wstring CAboutDlgView::GetAccessibleDescription() const
{
  auto* widget = static_cast<GtkWidget*>(const_cast<CAboutDlgView*>(this)->GetHandle());
  AtkObject* accessible = widget ? gtk_widget_get_accessible(widget) : nullptr;
  const char* text = accessible ? atk_object_get_description(accessible) : nullptr;
  return text ? ui::FromWx(wxString::FromUTF8(text)) : std::wstring();
}

void CAboutDlgView::InitControls()
{
  for (std::size_t i = 0; i < CAboutDlgFree::kFollowUs.size(); ++i) {
    const auto& button = CAboutDlgFree::kFollowUs[i];
    const Point at = pyxtal_commons::ParsePoint(button.position);
    const wxBitmap normal = customcontrols::LoadResourcePicture(button.normalImage);
    const wxSize size = normal.IsOk() ? normal.GetSize() : wxSize(25, 25);
    auto rules = std::make_shared<customcontrols::CCustomButtonEx>();
    rules->SetLinkMode(true);
    // The commands lie above the toolkit's identifiers; the button is known by its window.
    auto* view = new customcontrols::CCustomButtonExView(this, wxID_ANY, rules, Scaled(at), FromDIP(size));
    view->LoadImages(button.normalImage, button.hoverImage, button.normalImage);
    followUs_[i] = view;
  }
}

void CAboutDlgView::Render(wxDC& dc)
{
  if (background_.IsOk()) {
    if (GetContentScaleFactor() == 1.0 || FromDIP(1) == 1)
      dc.DrawBitmap(background_, 0, 0);
    else
      dc.DrawBitmap(wxBitmap(background_.ConvertToImage().Scale(FromDIP(background_.GetWidth()),
                                                                  FromDIP(background_.GetHeight()))),
                    0, 0);
  }
  const wxColour colour = customcontrols::ColourOfColorref(CAboutDlg::kTextColor);
  const double scale = GetContentScaleFactor();
  DrawCrispText(dc, ui::ToWx(rules_.GetVersionLine()), regular_, colour, Scaled(rules_.GetVersionPosition()), scale);
  // The company's link shows its address, so the author can see there is one to click.
  const std::vector<CAboutDlg::LinkArea>& links = rules_.GetLinkAreas();
  if (!links.empty() && links.front().rect.Width() > 0 && links.front().rect.Height() > 0) {
    const Rect& area = links.front().rect;
    const wxString host = ui::ToWx(CAboutDlg::LinkText(links.front().url));
    const wxPoint at = Scaled({area.left, area.top});
    DrawCrispText(dc, host, regular_, colour, at, scale);
  }
  // The follow-us text ends left of the first icon.
  const wxString followUs = ui::ToWx(rules_.GetFollowUsText());
  wxMemoryDC measure;
  measure.SetFont(followUsFont_);
  const wxPoint anchor = Scaled(CAboutDlgFree::FollowUsTextAnchor());
  DrawCrispText(dc, followUs, followUsFont_, colour, {anchor.x - measure.GetTextExtent(followUs).x, anchor.y}, scale);
}

void CAboutDlgView::OnPaint(wxPaintEvent&)
{
  // Drawn into a bitmap first, so nothing flickers.
  wxAutoBufferedPaintDC dc(this);
  Render(dc);
}

Point CAboutDlgView::PicturePoint(const wxPoint& window) const
{
  const wxPoint p = ToDIP(window);
  return {p.x, p.y};
}

void CAboutDlgView::OnMotion(wxMouseEvent& event)
{
  SetCursor(rules_.OnMouseMove(PicturePoint(event.GetPosition())) ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
}

void CAboutDlgView::OnLeftDown(wxMouseEvent& event)
{
  if (rules_.OnLButtonDown(PicturePoint(event.GetPosition()), ui::ToHwnd(this))) SetCursor(wxCursor(wxCURSOR_HAND));
}

void CAboutDlgView::Command(int id)
{
  int endCode = 0;
  if (rules_.OnCommand(id, ui::ToHwnd(this), endCode) && endCode != 0) EndModal(endCode);
}

void CAboutDlgView::OnButton(wxCommandEvent& event)
{
  switch (event.GetId()) {
  case wxID_OK:
    Command(win32::IDOK);
    break;
  case wxID_CANCEL:
    Command(win32::IDCANCEL);
    break;
  default:
    for (std::size_t i = 0; i < followUs_.size(); ++i)
      if (event.GetEventObject() == followUs_[i]) Command(CAboutDlgFree::kFollowUs[i].command);
    break;
  }
}

// Escape is the cancel command even without a Cancel button; Enter is the default button's,
// unless a follow-us button has the focus and takes the key itself.
void CAboutDlgView::OnCharHook(wxKeyEvent& event)
{
  const int key = event.GetKeyCode();
  if (key == WXK_ESCAPE) {
    Command(win32::IDCANCEL);
    return;
  }
  if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
    const wxWindow* focus = FindFocus();
    if (std::find(followUs_.begin(), followUs_.end(), focus) == followUs_.end()) {
      Command(win32::IDOK);
      return;
    }
  }
  event.Skip();
}

void CAboutDlgView::OnClose(wxCloseEvent&) { Command(win32::IDCANCEL); }

ui::HWND CAboutDlgView::GetAlignedControl(int id)
{
  return id == CAboutDlg::kCloseId ? ui::ToHwnd(close_) : nullptr;
}

Rect CAboutDlgView::GetAlignedControlRect(int)
{
  const wxRect r = close_->GetRect();
  return {r.x, r.y, r.x + r.width, r.y + r.height};
}

void CAboutDlgView::MoveAlignedControl(int, const Rect& rect)
{
  close_->SetSize(rect.left, rect.top, rect.Width(), rect.Height());
}

int CAboutDlgView::HorizontalDialogUnitsToPixels(int units) { return ConvertDialogToPixels(wxSize(units, 0)).x; }

int RunAboutDlg(ui::HWND owner, const pyxtal_commons::IDlgTranslator* translator)
{
  CAboutDlgFree rules(translator);
  CAboutDlgView view(ui::ToWindow(owner), rules, translator);
  return view.ShowModal();
}
