/*
 * Works out the about box's version line, link areas and button positions, and answers its mouse
 * presses and commands. Init fills the version line and link areas from string resources; later a
 * press is matched against those areas and the hit one is opened on the desktop, so Init has to
 * run before a press can find anything. CAboutDlgFree handles its own buttons before the base
 * commands and places the close button by another rule.
 */
#include "shell/about_dlg.h"

#include <cwchar>

#include <kmtutils/desktop_opener.h>
#include <kmtutils/encoding.h>
#include <kmtutils/module_version.h>
#include <kmtutils/placeholders.h>
#include <kmtutils/product_links.h>
#include <kmtutils/product_web_settings.h>
#include <kmtutils/resources.h>
#include <kmtutils/string_resources.h>
#include <mainframe/product_name.h>
#include <pyxtal_commons/positions.h>
#include <win32/constants.h>

namespace {

constexpr unsigned kVersionPositionString = 369;
constexpr unsigned kCompanyLinkString = 364;
constexpr unsigned kSupportLinkString = 365;
constexpr int kSupportMailBody = 216;

constexpr pyxtal_commons::AlignRule kAboutRules[] = {{CAboutDlg::kCloseId, 0, pyxtal_commons::kAlignRight}};

}  // namespace

CAboutDlg::CAboutDlg(const pyxtal_commons::IDlgTranslator* translator) : texts_(translator) {}

std::wstring CAboutDlg::Translate(const std::wstring& key) const { return texts_.TranslateText(key); }

std::wstring CAboutDlg::MakeVersionLine(const std::wstring& text, const std::wstring& productName,
                                        const std::wstring& productVersion)
{
  // a.b.c.d: the first three numbers are the version, the fourth the build.
  const std::size_t lastDot = productVersion.rfind(L'.');
  const std::wstring version = lastDot == std::wstring::npos ? productVersion : productVersion.substr(0, lastDot);
  const std::wstring build = lastDot == std::wstring::npos ? std::wstring() : productVersion.substr(lastDot + 1);
  std::wstring line = text;
  return kmtutils::ReplacePlaceholders(line, {{L"{PRODUCT}", productName}, {L"{VERSION}", version}, {L"{BUILD}", build}});
}

void CAboutDlg::Init()
{
  const kmtutils::CModuleVersion version(kmtutils::GetProgramModule());
  Init(mainframe::GetProductName(kProductType), version.GetProductVersion());
}

// Name and version come in as arguments, so the line can be made without asking the running
// module; the positions are still read from the string resources.
void CAboutDlg::Init(const std::wstring& productName, const std::wstring& productVersion)
{
  versionLine_ = MakeVersionLine(Translate(L"IDS_PYXTAL_VERSION"), productName, productVersion);
  versionPosition_ = pyxtal_commons::ParsePoint(kmtutils::LoadStringResource(kVersionPositionString));
  AddLinkArea(pyxtal_commons::ParseRect(kmtutils::LoadStringResource(kCompanyLinkString)),
              kmtutils::AppendProductUidParameter(kmtutils::GetProductWebSiteUrl()));
}

// Shortens an address for display: one leading scheme goes, then everything from the first slash,
// question mark or hash. "mailto:name?subject=x" becomes "name".
std::wstring CAboutDlg::LinkText(const std::wstring& url)
{
  std::wstring text = url;
  for (const wchar_t* scheme : {L"https://", L"http://", L"mailto:"})
    if (text.starts_with(scheme)) {
      text.erase(0, std::wcslen(scheme));
      break;
    }
  // With none of these characters the search gives npos, and substr then keeps the whole text.
  return text.substr(0, text.find_first_of(L"/?#"));
}

// The first area in links_ that contains the point wins, so order matters if areas overlap. The
// answer points into links_ and must not be kept across a change to it.
const CAboutDlg::LinkArea* CAboutDlg::HitTest(Point point) const
{
  for (const LinkArea& area : links_)
    if (area.rect.Contains(point)) return &area;
  return nullptr;
}

bool CAboutDlg::OnLButtonDown(Point point, ui::HWND owner) const
{
  const LinkArea* area = HitTest(point);
  if (!area) return false;
  // A failed open reports nothing.
  kmtutils::OpenWithDesktop(area->url, owner);
  // True means the press fell on a link, whether or not it could be opened.
  return true;
}

// endCode is written only when the answer is true; for other commands the caller's value stays
// untouched.
bool CAboutDlg::OnCommand(int id, ui::HWND, int& endCode) const
{
  if (id == win32::IDOK || id == win32::IDCANCEL) {
    endCode = id;
    return true;
  }
  return false;
}

// Only the size of close is used, not its place. An 80x25 button in a 500x400 client area ends at
// 470,370 and so starts at 390,345.
Rect CAboutDlg::PlaceButtons(const Rect& close, int clientWidth, int clientHeight) const
{
  const int right = clientWidth - 30;
  const int bottom = clientHeight - 30;
  return {right - close.Width(), bottom - close.Height(), right, bottom};
}

std::span<const pyxtal_commons::AlignRule> CAboutDlg::AlignRules() { return kAboutRules; }

Point CAboutDlg::CloseColorSample(const Rect& close)
{
  return {(close.left + close.right) / 2, (close.top + close.bottom) / 2};
}

// Subject and body are encoded because a raw ampersand in them would start a new mail field. The
// e-mail address is put in as it is.
std::wstring CAboutDlg::MakeSupportMailUrl(const std::wstring& email, const std::wstring& subject,
                                           const std::wstring& body)
{
  std::wstring url = L"mailto:{EMAIL}?subject={SUBJ}&body={BODY}";
  return kmtutils::ReplacePlaceholders(
      url, {{L"{EMAIL}", email}, {L"{SUBJ}", kmtutils::UrlEncode(subject)}, {L"{BODY}", kmtutils::UrlEncode(body)}});
}

void CAboutDlg::AddSupportMailLink()
{
  std::string text = kmtutils::LoadRcdataString(kSupportMailBody);
  // A UTF-8 byte order mark belongs to the resource, not to the mail, so its three bytes are
  // dropped before the conversion.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  const std::wstring body = kmtutils::Utf8ToWString(text);
  AddLinkArea(pyxtal_commons::ParseRect(kmtutils::LoadStringResource(kSupportLinkString)),
              MakeSupportMailUrl(kmtutils::GetProductWebSettings().support_email,
                                 Translate(L"IDS_ABOUT_SUPPORT_SUBJECT"), body));
}

// The page number of a row indexes follow_us_pages in OnCommand, so a new row needs a matching
// entry there.
const std::array<CAboutDlgFree::FollowUsButton, 3> CAboutDlgFree::kFollowUs = {{
    {38072, L"452, 330", 39000, 39001, 0},
    {38071, L"484, 330", 39002, 39003, 1},
    {38070, L"516, 330", 39004, 39005, 2},
}};

bool CAboutDlgFree::OnCommand(int id, ui::HWND owner, int& endCode) const
{
  for (const FollowUsButton& button : kFollowUs)
    if (button.command == id) {
      kmtutils::OpenWithDesktop(kmtutils::GetProductWebSettings().follow_us_pages[button.page], owner);
      // Zero keeps this result apart from IDOK (1) and IDCANCEL (2), which the base answers for
      // its own buttons.
      endCode = 0;
      return true;
    }
  return CAboutDlg::OnCommand(id, owner, endCode);
}

// The left edge is fixed and the client width ignored; only the height moves the button. At height
// 400, a 25 pixel high button spans 357 to 382.
Rect CAboutDlgFree::PlaceButtons(const Rect& close, int, int clientHeight) const
{
  const int left = -35;
  const int bottom = clientHeight - 18;
  return {left, bottom - close.Height(), left + close.Width(), bottom};
}

// Only y is taken from the position text; x is the fixed right edge.
Point CAboutDlgFree::FollowUsTextAnchor()
{
  return {kFollowUsRight, pyxtal_commons::ParsePoint(kFollowUsTextPosition).y};
}
