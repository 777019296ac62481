#pragma once
// The About dialog's rules: the version line and where it is drawn, the link areas over the
// picture and their hit test, the Close button's place, and the commands. The toolkit view
// (CAboutDlgView, shell_wx) paints and measures; CAboutDlgFree adds the follow-us row.

#include <array>
#include <span>
#include <string>
#include <vector>

#include <customcontrols/geometry.h>
#include <pyxtal_commons/auto_align_controls.h>
#include <pyxtal_commons/dlg_translator.h>
#include <ui/owner_window.h>

using customcontrols::COLORREF;
using customcontrols::Point;
using customcontrols::Rect;

class CAboutDlg {
public:
  static constexpr int kDialogId = 2079;
  static constexpr int kBackgroundBitmap = 131;
  static constexpr int kBackgroundWidth = 561;
  static constexpr int kBackgroundHeight = 371;
  static constexpr int kIcon = 128;
  static constexpr int kCloseId = 1;  // IDOK
  static constexpr int kCloseWidthDlu = 150;
  static constexpr int kCloseHeightDlu = 14;
  // RGB(148, 113, 52) as the system writes colours: red in the low byte.
  static constexpr COLORREF kTextColor = 148 | (113 << 8) | (52 << 16);
  static constexpr const wchar_t* kFontFace = L"Tahoma";
  static constexpr int kFontHeight = 12;

  struct LinkArea {
    Rect rect;
    std::wstring url;
  };

  // The translator gives the version text and the mail subject; none keeps the keys.
  explicit CAboutDlg(const pyxtal_commons::IDlgTranslator* translator);
  virtual ~CAboutDlg() = default;

  static constexpr int kProductType = 3;

  // Init with this edition's name and the product version of the program's version record.
  void Init();
  // The version line, its place and the company link. The product version is a.b.c.d.
  void Init(const std::wstring& productName, const std::wstring& productVersion);
  // The version text with {PRODUCT}, {VERSION} (a.b.c) and {BUILD} (d) filled in.
  static std::wstring MakeVersionLine(const std::wstring& text, const std::wstring& productName,
                                      const std::wstring& productVersion);

  const std::wstring& GetVersionLine() const { return versionLine_; }
  Point GetVersionPosition() const { return versionPosition_; }
  const std::vector<LinkArea>& GetLinkAreas() const { return links_; }

  // What a link area shows of its address: the host of a web address, the address of a mail
  // link, without the scheme, the path and the parameters.
  static std::wstring LinkText(const std::wstring& url);

  // The first area, in the order added, that holds the point; null for none.
  const LinkArea* HitTest(Point point) const;
  // True: the hand cursor.
  bool OnMouseMove(Point point) const { return HitTest(point) != nullptr; }
  // Opens the area's address; true on a hit.
  bool OnLButtonDown(Point point, ui::HWND owner) const;
  // True when the command is handled; endCode is then the dialog's end code, or 0 to stay.
  virtual bool OnCommand(int id, ui::HWND owner, int& endCode) const;

  // Where the Close button goes in a client area of that size, keeping its size.
  virtual Rect PlaceButtons(const Rect& close, int clientWidth, int clientHeight) const;
  // The one rule: the Close button keeps its right edge and fits its text.
  static std::span<const pyxtal_commons::AlignRule> AlignRules();
  // Where the Close button's colour is sampled from the picture: its centre.
  static Point CloseColorSample(const Rect& close);

  // A "mailto:" link to the support address with the translated subject and the body of
  // the support mail, both percent-encoded, over the area of string 365.
  void AddSupportMailLink();
  static std::wstring MakeSupportMailUrl(const std::wstring& email, const std::wstring& subject,
                                         const std::wstring& body);

protected:
  std::wstring Translate(const std::wstring& key) const;
  void AddLinkArea(const Rect& rect, const std::wstring& url) { links_.push_back({rect, url}); }

private:
  pyxtal_commons::CAutoTranslateCommon texts_;
  std::wstring versionLine_;
  Point versionPosition_;
  std::vector<LinkArea> links_;
};

// The edition's dialog: the Close button at the lower left of the picture and the follow-us
// row at the lower right.
class CAboutDlgFree : public CAboutDlg {
public:
  struct FollowUsButton {
    int command;
    const wchar_t* position;
    int normalImage;  // also the pressed image
    int hoverImage;
    int page;  // 0 to 2: the follow-us page of the product's web settings
  };
  static const std::array<FollowUsButton, 3> kFollowUs;
  static constexpr const wchar_t* kFollowUsFontFace = L"Arial";
  static constexpr int kFollowUsRight = 445;  // 7 pixels left of the first icon
  static constexpr const wchar_t* kFollowUsTextPosition = L"390,335";

  using CAboutDlg::CAboutDlg;

  bool OnCommand(int id, ui::HWND owner, int& endCode) const override;
  Rect PlaceButtons(const Rect& close, int clientWidth, int clientHeight) const override;
  // The translated "IDS_FOLLOW_US", drawn right-aligned to x 445 with its top at y 335.
  std::wstring GetFollowUsText() const { return Translate(L"IDS_FOLLOW_US"); }
  static Point FollowUsTextAnchor();
};
