#pragma once
// The publish dialog's rules without its window: the tabs and the page each shows, the
// destination column, the colours, and what the buttons, tabs and destinations pass to the
// controller. The window is the view (IPublishDlgView); publish_wx has the toolkit's one.

#include <cstdint>
#include <map>
#include <span>
#include <string>

#include <pyxtal_commons/auto_align_controls.h>
#include <ui/owner_window.h>

#include "publish/dialog_tab_ctrl.h"
#include "publish/publish_controller.h"

namespace publish {

using PublishColor = std::uint32_t;  // 0x00BBGGRR

constexpr int kPublishDlgTemplate = 319;
enum PublishDlgControl : int {
  kPublishButton = 1,
  kCancelButton = 2,
  kPublishTabs = 700,
  kPublishHeader = 708,
  kPublishPageFrame = 965,
  kPublishDestinationList = 986,
};

// Cancel keeps its right edge; Publish stays left of it at the template's gap.
inline constexpr pyxtal_commons::AlignRule kPublishAlignRules[] = {
    {kCancelButton, 0, pyxtal_commons::kAlignRight},
    {kPublishButton, kCancelButton, pyxtal_commons::kAlignLeft},
};

struct PublishDestinationEntry {
  const wchar_t* titleKey;
  int icon;
  int id;
  bool inEdition;
};
inline constexpr PublishDestinationEntry kPublishDestinations[] = {
    {L"IDS_PUBLISH_WIZARD_WEB", 36072, kDestinationWeb, true},
    {L"IDS_PUBLISH_WIZARD_TVO", 20064, kDestinationOnline, false},
    {L"IDS_PUBLISH_WIZARD_LMS", 20066, kDestinationLms, true},
    {L"IDS_PUBLISH_WIZARD_WORD", 20075, kDestinationWord, true},
};

// PNG resources of the destination column and the header.
struct DestinationImages {
  int normal, hot, neighbour, selected;  // selected 0: none
};
inline constexpr DestinationImages kThemedDestinationImages{36071, 20069, 20067, 0};
inline constexpr DestinationImages kClassicDestinationImages{20073, 20072, 20071, 20074};
constexpr int kHeaderLeftImage = 38065;
constexpr int kHeaderRightImage = 38066;
constexpr int kDestinationButtonWidth = 180;
constexpr int kDestinationSelectedWidth = 183;
constexpr int kDestinationButtonHeight = 68;
constexpr PublishColor kDestinationTextColor = 0x323232;
constexpr PublishColor kBaseHeaderColor = 0xFFFFFF;
constexpr PublishColor kFreeHeaderColor = 0x154092;  // RGB(146,64,21)
constexpr PublishColor kThemedDialogBackground = 0xE4DEDA;  // RGB(218,222,228)

struct PublishDlgColors {
  PublishColor background;  // the list background: the button face
  PublishColor light;
  PublishColor frameLight;
  PublishColor frameDark;
};
// From the system's button-face colour, themed or classic.
PublishDlgColors ComputePublishDlgColors(PublishColor buttonFace, bool themed);

// The follow-us strip of this edition, relative to the last destination button's bottom.
struct StripButton {
  int id;
  int left;
  int normalImage;
  int hoverImage;
  int page;  // index into the follow-us pages
};
inline constexpr StripButton kStripButtons[] = {
    {38072, 50, 39000, 39001, 0},
    {38071, 82, 39002, 39003, 1},
    {38070, 114, 39004, 39005, 2},
};
constexpr int kStripButtonSize = 25;
constexpr int kStripTextOffset = 35;
constexpr int kStripDashOffset = 45;
constexpr int kStripButtonOffset = 60;
inline constexpr wchar_t kStripDashes[] = L"-----------------------";
struct StripLayout {
  int textCentreX, textY;
  int dashX, dashY;
  int buttonY;
};
StripLayout ComputeStripLayout(int lastDestinationBottom);

class IPublishDlg {
public:
  virtual ~IPublishDlg() = default;
  virtual void EnablePublishButton(bool enable) = 0;
  virtual void SetCaption(const std::wstring& text) = 0;
  virtual bool SelectPage(int page) = 0;
  virtual void SelectDestination(int destination) = 0;
  virtual void Close(int result) = 0;
  // The tabs, the destination column and Publish; Cancel stays usable.
  virtual void EnableInput(bool enable) = 0;
  virtual ui::HWND GetHwnd() = 0;
  virtual void ShowLmsPage(bool show) = 0;
  virtual void ShowCompressionPage(bool show) = 0;
};

// The window of the dialog, as the rules drive it. Tabs and page showing go through the strip
// and host the view also hands over.
class IPublishDlgView {
public:
  virtual ~IPublishDlgView() = default;
  virtual ui::HWND GetWindow() = 0;
  // The system's button-face colour, 0x00BBGGRR.
  virtual PublishColor GetButtonFaceColor() = 0;
  virtual ITabStrip& GetTabStrip() = 0;
  virtual IPageHost& GetPageHost() = 0;
  // Makes a page window over the controller's page controller, which the page attaches to.
  virtual ui::HWND CreatePage(int page) = 0;
  virtual void InvalidatePage(ui::HWND page) = 0;
  virtual void SetHeaderText(const std::wstring& text) = 0;
  virtual void AddDestinationButton(const std::wstring& title, int icon, int id) = 0;
  // By position in the column, without a notice.
  virtual void SelectDestinationButton(int index) = 0;
  virtual void EnableControl(int id, bool enable) = 0;
  virtual void EndDialog(int result) = 0;
};

class CPublishDlg : public IPublishDlg, private ITabNoticeTarget {
public:
  // Registers with the controller at once.
  CPublishDlg(IPublishController& controller, IPublishDlgView& view);
  ~CPublishDlg() override;
  CPublishDlg(const CPublishDlg&) = delete;
  CPublishDlg& operator=(const CPublishDlg&) = delete;

  void EnablePublishButton(bool enable) override { view_.EnableControl(kPublishButton, enable); }
  void SetCaption(const std::wstring& text) override { view_.SetHeaderText(text); }
  bool SelectPage(int page) override;
  void SelectDestination(int destination) override;
  void Close(int result) override;
  void EnableInput(bool enable) override;
  ui::HWND GetHwnd() override { return view_.GetWindow(); }
  void ShowLmsPage(bool show) override;
  void ShowCompressionPage(bool show) override;

  // The window is ready: page controllers, pages, tabs, destinations, then the stored
  // destination.
  virtual void OnInitDialog();
  // Button 1 Publish, 2 Cancel (the close box too).
  void OnCommand(int id);
  // The author picked the destination button at this position.
  void OnDestinationClicked(int index);
  // The tab strip's notices: the answer to kTabSelChanging is non-zero to keep the page.
  int OnTabNotice(int controlId, int code) override;

  std::span<const pyxtal_commons::AlignRule> GetAlignRules() const { return kPublishAlignRules; }
  virtual std::span<const PublishDestinationEntry> GetDestinations() const;
  PublishColor GetHeaderColor() const { return headerColor_; }
  const PublishDlgColors& GetColors() const { return colors_; }
  // The page of a tab, or -1.
  int PageOfTab(int tab) const;
  int GetCurrentPage() const { return PageOfTab(tabs_.GetCurSel()); }
  const CDialogTabCtrl& Tabs() const { return tabs_; }
  int GetResult() const { return result_; }

protected:
  // Makes the Compression page window and adds its tab; this edition has neither.
  virtual void AddCompressionTab();
  IPublishController& Controller() { return controller_; }
  IPublishDlgView& View() { return view_; }
  void SetHeaderColor(PublishColor color) { headerColor_ = color; }

private:
  void AddTab(const wchar_t* titleKey, int page);
  void RemoveTab(int tab);
  int TabOfPage(int page) const;

  IPublishController& controller_;
  IPublishDlgView& view_;
  CDialogTabCtrl tabs_;
  std::map<int, int> tabPages_;
  std::map<int, ui::HWND> pages_;
  PublishColor headerColor_ = kBaseHeaderColor;
  PublishDlgColors colors_{};
  bool lmsShown_ = false;
  bool compressionShown_ = true;
  int result_ = 0;
};

// This edition: web, LMS and Word, no Compression tab, a brown header and the follow-us strip.
class CPublishDlgFree : public CPublishDlg {
public:
  CPublishDlgFree(IPublishController& controller, IPublishDlgView& view);
  void ShowCompressionPage(bool) override {}
  std::span<const PublishDestinationEntry> GetDestinations() const override;
  // Opens the follow-us page of a strip button through the desktop, owned by the dialog;
  // false for another id.
  bool OnStripButton(int id);

protected:
  void AddCompressionTab() override {}
};

// Runs the publish dialog over the controller through the installed dialog views, as the
// editor's publish command does: 1 after Publish, 2 after Cancel (also without views).
int RunPublishDialog(ui::HWND parent, IPublishController& controller, bool freeEdition);

}  // namespace publish
