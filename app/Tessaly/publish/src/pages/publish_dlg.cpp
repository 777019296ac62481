/*
 * Runs the publish dialog on top of an abstract view: it builds the tabs and destination buttons,
 * passes user actions to the controller and computes colours and strip positions. Pages have fixed
 * ids, but tab indices shift as tabs come and go, so tabPages_ records which page each tab shows.
 * AddTab and RemoveTab keep that map in step with the tab control, and tabs should change only
 * through them. OnInitDialog creates the pages and has to run before they are used. The free
 * dialog reuses all this with a filtered destination list and adds the strip buttons.
 */
#include "publish/publish_dlg.h"

#include <algorithm>
#include <vector>

#include <kmtutils/desktop_opener.h>
#include <kmtutils/product_web_settings.h>
#include <kmtutils/themes.h>
#include <libi18n/global_translator.h>

#include "publish/publish_dialog_views.h"

namespace publish {

namespace {

// Scales the three low bytes separately, dropping fractions, and leaves the top byte zero. The cap
// stops a bright channel spilling into the next one: 0xF0 times 1.1 is 264 and becomes 255, while
// 0xF0 times 0.8 becomes 0xC0.
PublishColor Scale(PublishColor color, double factor)
{
  PublishColor result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double channel = std::min(255.0, static_cast<double>((color >> shift) & 0xFF) * factor);
    result |= static_cast<PublishColor>(channel) << shift;
  }
  return result;
}

}  // namespace

PublishDlgColors ComputePublishDlgColors(PublishColor buttonFace, bool themed)
{
  PublishDlgColors colors{};
  colors.background = buttonFace & 0xFFFFFF;
  colors.light = Scale(colors.background, 1.1);
  if (themed) {
    // Red sits in the lowest byte, so the hex digits read in the opposite order to the RGB triple.
    colors.frameLight = 0xD3CBC7;  // RGB(199,203,211)
    colors.frameDark = 0xB9ABA5;   // RGB(165,171,185)
  } else {
    colors.frameLight = colors.light;
    colors.frameDark = Scale(colors.background, 0.8);
  }
  return colors;
}

StripLayout ComputeStripLayout(int lastDestinationBottom)
{
  StripLayout layout{};
  // All vertical positions hang on the bottom of the last destination, so the strip moves up or
  // down with the length of the list.
  layout.textY = lastDestinationBottom + kStripTextOffset;
  layout.dashY = lastDestinationBottom + kStripDashOffset;
  layout.buttonY = lastDestinationBottom + kStripButtonOffset;
  // The text is centred on the second strip button, shifted right by 2.
  layout.textCentreX = kStripButtons[1].left + kStripButtonSize / 2 + 2;
  layout.dashX = kStripButtons[0].left;
  return layout;
}

CPublishDlg::CPublishDlg(IPublishController& controller, IPublishDlgView& view)
    : controller_(controller), view_(view), tabs_(kPublishTabs, *this, view.GetTabStrip(), view.GetPageHost())
{
  // The controller holds this pointer until the destructor clears it, so the controller must
  // outlive the dialog.
  controller_.SetDialog(this);
  colors_ = ComputePublishDlgColors(view_.GetButtonFaceColor(), kmtutils::IsThemeActive());
}

CPublishDlg::~CPublishDlg() { controller_.SetDialog(nullptr); }

void CPublishDlg::OnInitDialog()
{
  controller_.CreateSubControllers();
  tabs_.Attach();
  pages_[kGeneralPage] = view_.CreatePage(kGeneralPage);
  AddTab(L"IDS_GENERAL_PAGE_TITLE", kGeneralPage);
  AddCompressionTab();
  // The page is created here, but its tab goes in through ShowLmsPage so that lmsShown_ agrees
  // with the tabs.
  pages_[kLmsPage] = view_.CreatePage(kLmsPage);
  ShowLmsPage(true);
  tabs_.SetCurSel(0);
  for (const PublishDestinationEntry& entry : GetDestinations())
    view_.AddDestinationButton(libi18n::TranslateString(entry.titleKey), entry.icon, entry.id);
  // Comes last, when the pages, tabs and destination buttons are in place.
  controller_.ApplyDestination();
}

void CPublishDlg::AddCompressionTab()
{
  pages_[kCompressionPage] = view_.CreatePage(kCompressionPage);
  AddTab(L"IDS_COMPRESSION_PAGE_TITLE", kCompressionPage);
}

std::span<const PublishDestinationEntry> CPublishDlg::GetDestinations() const { return kPublishDestinations; }

void CPublishDlg::AddTab(const wchar_t* titleKey, int page)
{
  // A new tab goes at the end, so the count before insertion is its index: with two tabs present
  // it becomes tab 2. The page must already be in pages_.
  const int tab = tabs_.GetItemCount();
  tabs_.InsertItem(tab, libi18n::TranslateString(titleKey), pages_[page]);
  tabPages_[tab] = page;
}

void CPublishDlg::RemoveTab(int tab)
{
  tabs_.DeleteItem(tab);
  // The tabs after it move down by one.
  std::map<int, int> moved;
  // With tabs 0, 1 and 2, removing 1 keeps the entry for 0, drops the one for 1 and files the page
  // of 2 under 1.
  for (const auto& [index, page] : tabPages_) {
    if (index < tab) moved[index] = page;
    if (index > tab) moved[index - 1] = page;
  }
  tabPages_ = std::move(moved);
}

// Returns -1 for a tab without an entry, and callers then skip the controller's check.
int CPublishDlg::PageOfTab(int tab) const
{
  const auto found = tabPages_.find(tab);
  return found != tabPages_.end() ? found->second : -1;
}

int CPublishDlg::TabOfPage(int page) const
{
  for (const auto& [tab, shown] : tabPages_)
    if (shown == page) return tab;
  return -1;
}

void CPublishDlg::ShowLmsPage(bool show)
{
  // Tabs change only when the state does, so a repeated call adds no second tab. The page stays in
  // pages_ after its tab goes, ready to be shown again.
  if (show != lmsShown_) {
    if (show)
      AddTab(L"IDS_SCORM_PAGE_TITLE", kLmsPage);
    else
      RemoveTab(tabs_.GetItemCount() - 1);
  }
  lmsShown_ = show;
  view_.InvalidatePage(pages_[kGeneralPage]);
}

void CPublishDlg::ShowCompressionPage(bool show)
{
  if (show != compressionShown_) {
    if (show)
      AddTab(L"IDS_COMPRESSION_PAGE_TITLE", kCompressionPage);
    else if (tabs_.GetItemCount() >= 2)
      RemoveTab(1);
  }
  compressionShown_ = show;
  view_.InvalidatePage(pages_[kGeneralPage]);
}

// False means only that the controller refused to let the current page go. A page without a tab,
// or one already in front, counts as success.
bool CPublishDlg::SelectPage(int page)
{
  const int tab = TabOfPage(page);
  if (tab < 0) return true;
  const int current = tabs_.GetCurSel();
  if (tab == current) return true;
  const int currentPage = PageOfTab(current);
  if (currentPage >= 0 && !controller_.CanLeavePage(currentPage)) return false;
  tabs_.SetCurSel(tab);
  return true;
}

// The button index is the position in GetDestinations, the same order in which OnInitDialog added
// the buttons. An unknown id leaves the selection alone.
void CPublishDlg::SelectDestination(int destination)
{
  const auto destinations = GetDestinations();
  for (std::size_t index = 0; index < destinations.size(); ++index)
    if (destinations[index].id == destination) view_.SelectDestinationButton(static_cast<int>(index));
}

void CPublishDlg::Close(int result)
{
  result_ = result;
  view_.EndDialog(result);
}

void CPublishDlg::EnableInput(bool enable)
{
  // The cancel button is not in the list, so it keeps its state while the rest is disabled.
  for (const int id : {static_cast<int>(kPublishTabs), static_cast<int>(kPublishDestinationList),
                       static_cast<int>(kPublishButton)})
    view_.EnableControl(id, enable);
}

void CPublishDlg::OnCommand(int id)
{
  if (id == kPublishButton)
    controller_.Publish();
  else if (id == kCancelButton)
    controller_.Cancel();
}

void CPublishDlg::OnDestinationClicked(int index)
{
  const auto destinations = GetDestinations();
  // The index comes from the view and is checked before it is used to look up the destination id.
  if (index < 0 || static_cast<std::size_t>(index) >= destinations.size()) return;
  controller_.SetDestinationType(destinations[static_cast<std::size_t>(index)].id);
}

int CPublishDlg::OnTabNotice(int controlId, int code)
{
  if (controlId != kPublishTabs) return 0;
  if (code == kTabSelChanging) {
    // During the changing notice the selection is still the old tab, so this asks about the page
    // being left. Returning 1 blocks the change, 0 allows it.
    const int page = PageOfTab(tabs_.GetCurSel());
    return page >= 0 && !controller_.CanLeavePage(page) ? 1 : 0;
  }
  if (code == kTabSelChange) {
    // By now the selection has moved, so the same lookup gives the page just shown.
    const int page = PageOfTab(tabs_.GetCurSel());
    if (page >= 0) controller_.OnPageShown(page);
    tabs_.OnReflectedSelChange();
  }
  return 0;
}

CPublishDlgFree::CPublishDlgFree(IPublishController& controller, IPublishDlgView& view)
    : CPublishDlg(controller, view)
{
  SetHeaderColor(kFreeHeaderColor);
}

std::span<const PublishDestinationEntry> CPublishDlgFree::GetDestinations() const
{
  // The span returned below only refers to its entries, so they live in a static built on the
  // first call. A local vector would leave the caller with a dangling span.
  static const std::vector<PublishDestinationEntry> edition = [] {
    std::vector<PublishDestinationEntry> entries;
    for (const PublishDestinationEntry& entry : kPublishDestinations)
      if (entry.inEdition) entries.push_back(entry);
    return entries;
  }();
  return edition;
}

// The result tells the caller whether the id belonged to a strip button.
bool CPublishDlgFree::OnStripButton(int id)
{
  for (const StripButton& button : kStripButtons) {
    if (button.id != id) continue;
    const auto pages = kmtutils::GetProductWebSettings().follow_us_pages;
    kmtutils::OpenWithDesktop(pages[static_cast<std::size_t>(button.page)], View().GetWindow());
    return true;
  }
  return false;
}

int RunPublishDialog(ui::HWND parent, IPublishController& controller, bool freeEdition)
{
  IPublishDialogViews* views = GetPublishDialogViews();
  // With no views registered the call reports a cancelled dialog, so callers need no separate
  // case.
  return views != nullptr ? views->RunPublishDlg(parent, controller, freeEdition) : kPublishDlgCancelled;
}

}  // namespace publish
