/*
 * Keeps the pages, panels, elements, menu, quick access commands and status bar of a ribbon in
 * memory and records the calls that change them as text. Such a call is logged before its target
 * is looked up, so one for an unknown handle or element appears in the log and alters nothing
 * else. Pages and panels are found by handle, elements by the address of the application's own
 * object. Click, OpenDropDown and ChooseSubItem play the user's part and report to the listener,
 * while Describe prints the resulting state.
 */
#include "libribbon/recording_ribbon_backend.h"

#include <algorithm>
#include <sstream>

#include "libribbon/control_impl.h"

namespace libribbon {

namespace {

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

std::wstring Size(const RibbonImage& image)
{
  return std::to_wstring(image.width) + L"x" + std::to_wstring(image.height);
}

// Compares addresses and not command ids, so two elements with the same id stay distinct. The
// result must be checked against the end of the same container.
template <class Items, class Key>
auto FindByKey(Items& items, const Key& key)
{
  return std::find_if(items.begin(), items.end(), [&key](const auto& item) { return item.key == key; });
}

// Writes one line for the element and one for each sub-item and gallery item, indented below it.
// Flags are printed only when they differ from an enabled, unchecked, non-default element that may
// be large, so a plain one gives just its id and quoted text, as in 5 "Save".
void DescribeElement(std::wostringstream& out, const CRecordingRibbonBackend::Element& element,
                     const std::wstring& indent)
{
  out << indent << element.commandId << L' ' << Quoted(element.text);
  if (!element.label.empty())
    out << L" label " << Quoted(element.label);
  if (!element.enabled)
    out << L" disabled";
  if (element.checked)
    out << L" checked";
  if (element.defaultCommand)
    out << L" default";
  if (!element.largeAllowed)
    out << L" small-only";
  // One image with a width is enough to print both sizes: a small image of 16x16 beside an empty
  // large one gives "images 16x16 0x0".
  if (element.smallImage.width || element.largeImage.width)
    out << L" images " << Size(element.smallImage) << L' ' << Size(element.largeImage);
  if (element.smallDisabled.width || element.largeDisabled.width)
    out << L" disabled-images " << Size(element.smallDisabled) << L' ' << Size(element.largeDisabled);
  if (!element.toolTipTitle.empty() || !element.toolTipDescription.empty())
    out << L" tooltip " << Quoted(element.toolTipTitle) << L' ' << Quoted(element.toolTipDescription);
  out << L'\n';
  for (const RibbonSubItem& item : element.subItems)
    out << indent << L"  sub " << item.commandId << L' ' << Quoted(item.text) << L'\n';
  for (const RibbonGalleryItem& item : element.gallery)
    out << indent << L"  item " << Quoted(item.group) << L' ' << Quoted(item.toolTip) << L'\n';
}

// What the bar shows of an element at the moment it is placed.
CRecordingRibbonBackend::Element Snapshot(const CRibbonBaseElement& element)
{
  // The values are copied, so later changes to the application's element show up here only when
  // they are pushed through a SetElement call. Check mark, default flag, images and gallery are
  // not read and keep the defaults of Element until then.
  CRecordingRibbonBackend::Element shown;
  shown.key = &element;
  shown.commandId = element.GetID();
  shown.text = element.GetText();
  shown.enabled = !element.IsDisabled();
  shown.toolTipTitle = element.GetToolTipText();
  shown.toolTipDescription = element.GetDescription();
  // Only buttons have sub-items. The entry also keeps a plain pointer to the sub-item, which the
  // button continues to own.
  if (const auto* button = dynamic_cast<const CRibbonButtonElement*>(&element))
    for (const auto& item : button->GetSubItems())
      shown.subItems.push_back(RibbonSubItem{item->GetID(), item->GetText(), item.get()});
  return shown;
}

}  // namespace

void CRecordingRibbonBackend::Log(std::wstring call) { m_calls.push_back(std::move(call)); }

// The pointer leads into m_pages, so it must not be kept across an AddPage, which can move the
// pages.
CRecordingRibbonBackend::Page* CRecordingRibbonBackend::FindPage(RibbonPageHandle page)
{
  const auto it = std::find_if(m_pages.begin(), m_pages.end(), [page](const Page& p) { return p.handle == page; });
  return it == m_pages.end() ? nullptr : &*it;
}

const CRecordingRibbonBackend::Page* CRecordingRibbonBackend::FindPage(RibbonPageHandle page) const
{
  // The shared search changes nothing, so casting const away here only avoids writing it twice.
  return const_cast<CRecordingRibbonBackend*>(this)->FindPage(page);
}

// Needs no page, because panel handles are unique across the whole ribbon.
CRecordingRibbonBackend::Panel* CRecordingRibbonBackend::FindPanel(RibbonPanelHandle panel)
{
  for (Page& page : m_pages)
    for (Panel& p : page.panels)
      if (p.handle == panel)
        return &p;
  return nullptr;
}

// Searches hidden pages and disabled elements too, so a change reaches an element the user cannot
// see at the moment. Pages come before the status bar, and the first match wins.
CRecordingRibbonBackend::Element* CRecordingRibbonBackend::FindElement(const CRibbonBaseElement& element)
{
  for (Page& page : m_pages)
    for (Panel& panel : page.panels)
      if (const auto it = FindByKey(panel.elements, &element); it != panel.elements.end())
        return &*it;
  for (auto* area : {&m_statusLeft, &m_statusRight})
    if (const auto it = FindByKey(*area, &element); it != area->end())
      return &*it;
  return nullptr;
}

// Finds what a user could click: the first enabled element with this id on a visible page, or else
// in the status bar. Whether the page is the active one does not matter. A disabled match is
// passed over and the search goes on to later elements with the same id.
const CRecordingRibbonBackend::Element* CRecordingRibbonBackend::FindClickable(int commandId) const
{
  for (const Page& page : m_pages) {
    if (!page.visible)
      continue;
    for (const Panel& panel : page.panels)
      for (const Element& element : panel.elements)
        if (element.commandId == commandId && element.enabled)
          return &element;
  }
  for (const auto* area : {&m_statusLeft, &m_statusRight})
    for (const Element& element : *area)
      if (element.commandId == commandId && element.enabled)
        return &element;
  return nullptr;
}

bool CRecordingRibbonBackend::Create(ui::HWND, bool withStatusBar)
{
  Log(L"Create " + std::wstring(withStatusBar ? L"with" : L"without") + L" status bar");
  // The request to fail counts for one call: it is cleared here, so the next Create succeeds.
  if (m_failCreate) {
    m_failCreate = false;
    return false;
  }
  m_created = true;
  m_hasStatusBar = withStatusBar;
  return true;
}

void CRecordingRibbonBackend::SetListener(IRibbonBackendListener* listener) { m_listener = listener; }

RibbonPageHandle CRecordingRibbonBackend::AddPage(const std::wstring& name, int position)
{
  Log(L"AddPage " + Quoted(name) + L' ' + std::to_wstring(position));
  Page page;
  // Pages and panels draw from the same counter, raised before use, so their handles never
  // coincide and 0 remains free to mean none.
  page.handle = ++m_nextHandle;
  page.name = name;
  // A negative position or one past the end appends. With three pages, position 3 is still valid
  // and also lands at the end, while 4 takes the append branch.
  if (position < 0 || static_cast<std::size_t>(position) > m_pages.size())
    m_pages.push_back(page);
  else
    m_pages.insert(m_pages.begin() + position, page);
  return page.handle;
}

void CRecordingRibbonBackend::SetPageName(RibbonPageHandle page, const std::wstring& name, const std::wstring& keyTip)
{
  Log(L"SetPageName " + std::to_wstring(page) + L' ' + Quoted(name) + L' ' + Quoted(keyTip));
  // An unknown handle has been logged by now and is otherwise ignored.
  if (Page* p = FindPage(page)) {
    p->name = name;
    p->keyTip = keyTip;
  }
}

int CRecordingRibbonBackend::GetPageCount() const { return static_cast<int>(m_pages.size()); }

RibbonPageHandle CRecordingRibbonBackend::GetPageAt(int index) const
{
  // An index out of range gives 0, the value no page has as its handle.
  return index < 0 || static_cast<std::size_t>(index) >= m_pages.size() ? 0 : m_pages[index].handle;
}

int CRecordingRibbonBackend::GetPageIndex(RibbonPageHandle page) const
{
  for (std::size_t i = 0; i < m_pages.size(); ++i)
    if (m_pages[i].handle == page)
      return static_cast<int>(i);
  return -1;
}

void CRecordingRibbonBackend::ShowPage(RibbonPageHandle page, bool show)
{
  Log(L"ShowPage " + std::to_wstring(page) + (show ? L" show" : L" hide"));
  // Hiding the active page leaves m_active alone; choosing another page is up to the caller.
  if (Page* p = FindPage(page))
    p->visible = show;
}

bool CRecordingRibbonBackend::IsPageVisible(RibbonPageHandle page) const
{
  // An unknown page counts as not visible.
  const Page* p = FindPage(page);
  return p != nullptr && p->visible;
}

bool CRecordingRibbonBackend::SetActivePage(RibbonPageHandle page, bool forceRestore)
{
  Log(L"SetActivePage " + std::to_wstring(page) + (forceRestore ? L" restore" : L""));
  // An unknown page leaves the active one in place. A hidden page is accepted, and forceRestore
  // appears only in the log without changing m_minimized.
  if (FindPage(page) == nullptr)
    return false;
  m_active = page;
  return true;
}

RibbonPageHandle CRecordingRibbonBackend::GetActivePage() const { return m_active; }

void CRecordingRibbonBackend::ToggleMinimized()
{
  Log(L"ToggleMinimized");
  m_minimized = !m_minimized;
}

bool CRecordingRibbonBackend::IsMinimized() const { return m_minimized; }

RibbonPanelHandle CRecordingRibbonBackend::AddPanel(RibbonPageHandle page, const std::wstring& name, int position)
{
  Log(L"AddPanel " + std::to_wstring(page) + L' ' + Quoted(name) + L' ' + std::to_wstring(position));
  Page* p = FindPage(page);
  // Without its page the panel is not created and no handle is used up; the caller gets 0.
  if (p == nullptr)
    return 0;
  Panel panel;
  panel.handle = ++m_nextHandle;
  panel.name = name;
  // Follows the same position rule as AddPage, counted within this page.
  if (position < 0 || static_cast<std::size_t>(position) > p->panels.size())
    p->panels.push_back(panel);
  else
    p->panels.insert(p->panels.begin() + position, panel);
  return panel.handle;
}

void CRecordingRibbonBackend::SetPanelName(RibbonPanelHandle panel, const std::wstring& name,
                                           const std::wstring& keyTip)
{
  Log(L"SetPanelName " + std::to_wstring(panel) + L' ' + Quoted(name) + L' ' + Quoted(keyTip));
  if (Panel* p = FindPanel(panel)) {
    p->name = name;
    p->keyTip = keyTip;
  }
}

void CRecordingRibbonBackend::SetPanelColumns(RibbonPanelHandle panel, bool justifyColumns, bool centerColumnVert)
{
  Log(L"SetPanelColumns " + std::to_wstring(panel) + L' ' + std::to_wstring(justifyColumns) + L' ' +
      std::to_wstring(centerColumnVert));
  if (Panel* p = FindPanel(panel)) {
    p->justifyColumns = justifyColumns;
    p->centerColumnVert = centerColumnVert;
  }
}

void CRecordingRibbonBackend::InsertElement(RibbonPanelHandle panel, int index, const CRibbonBaseElement& element)
{
  Log(L"InsertElement " + std::to_wstring(panel) + L' ' + std::to_wstring(index) + L' ' +
      std::to_wstring(element.GetID()));
  Panel* p = FindPanel(panel);
  if (p == nullptr)
    return;
  // The state is taken at this moment, so values changed on the element before the call need no
  // separate push if Snapshot covers them.
  const Element shown = Snapshot(element);
  // A negative index or one past the end appends, so -1 can be used to add at the end.
  if (index < 0 || static_cast<std::size_t>(index) > p->elements.size())
    p->elements.push_back(shown);
  else
    p->elements.insert(p->elements.begin() + index, shown);
}

void CRecordingRibbonBackend::RemoveElement(RibbonPanelHandle panel, const CRibbonBaseElement& element)
{
  Log(L"RemoveElement " + std::to_wstring(panel) + L' ' + std::to_wstring(element.GetID()));
  // Only the given panel is searched; the same element in another panel or in the status bar
  // stays.
  if (Panel* p = FindPanel(panel))
    if (const auto it = FindByKey(p->elements, &element); it != p->elements.end())
      p->elements.erase(it);
}

// Common path of the SetElement calls: the call text and the element's id are logged, then the
// change is applied to the entry that FindElement returns. The callers' lambdas capture by
// reference, which works because the change runs before this returns.
template <class Change>
void CRecordingRibbonBackend::ChangeElement(const CRibbonBaseElement& element, const std::wstring& call,
                                            Change change)
{
  Log(call + L' ' + std::to_wstring(element.GetID()));
  // A push for an element that is not shown is logged and has nothing to change.
  if (Element* shown = FindElement(element))
    change(*shown);
}

void CRecordingRibbonBackend::SetElementText(const CRibbonBaseElement& element, const std::wstring& text)
{
  ChangeElement(element, L"SetElementText " + Quoted(text), [&](Element& e) { e.text = text; });
  // Menu entries hold their own copy of the text. They are updated even if the element stands in
  // no panel, since this loop does not depend on FindElement.
  for (RibbonMenuEntry& entry : m_menu)
    if (entry.element == &element)
      entry.text = text;
}

void CRecordingRibbonBackend::SetElementEnabled(const CRibbonBaseElement& element, bool enabled)
{
  // to_wstring turns the flag into 1 or 0 in the log.
  ChangeElement(element, L"SetElementEnabled " + std::to_wstring(enabled), [&](Element& e) { e.enabled = enabled; });
}

void CRecordingRibbonBackend::SetElementChecked(const CRibbonBaseElement& element, bool checked)
{
  ChangeElement(element, L"SetElementChecked " + std::to_wstring(checked), [&](Element& e) { e.checked = checked; });
}

void CRecordingRibbonBackend::SetElementDefaultCommand(const CRibbonBaseElement& element, bool isDefault)
{
  ChangeElement(element, L"SetElementDefaultCommand " + std::to_wstring(isDefault),
                [&](Element& e) { e.defaultCommand = isDefault; });
}

void CRecordingRibbonBackend::SetElementLargeAllowed(const CRibbonBaseElement& element, bool allowed)
{
  ChangeElement(element, L"SetElementLargeAllowed " + std::to_wstring(allowed),
                [&](Element& e) { e.largeAllowed = allowed; });
}

void CRecordingRibbonBackend::SetElementImages(const CRibbonBaseElement& element, const RibbonImage& small,
                                               const RibbonImage& large)
{
  ChangeElement(element, L"SetElementImages " + Size(small) + L' ' + Size(large), [&](Element& e) {
    e.smallImage = small;
    e.largeImage = large;
  });
}

void CRecordingRibbonBackend::SetElementDisabledImages(const CRibbonBaseElement& element, const RibbonImage& small,
                                                       const RibbonImage& large)
{
  ChangeElement(element, L"SetElementDisabledImages " + Size(small) + L' ' + Size(large), [&](Element& e) {
    e.smallDisabled = small;
    e.largeDisabled = large;
  });
}

void CRecordingRibbonBackend::SetElementSubItems(const CRibbonBaseElement& element,
                                                 const std::vector<RibbonSubItem>& items)
{
  // The new list replaces the old one completely, and the log gives only its length. OpenDropDown
  // and ChooseSubItem work on this list.
  ChangeElement(element, L"SetElementSubItems " + std::to_wstring(items.size()),
                [&](Element& e) { e.subItems = items; });
}

void CRecordingRibbonBackend::SetElementGallery(const CRibbonBaseElement& element,
                                                const std::vector<RibbonGalleryItem>& items)
{
  ChangeElement(element, L"SetElementGallery " + std::to_wstring(items.size()),
                [&](Element& e) { e.gallery = items; });
}

void CRecordingRibbonBackend::NotifyCommand(int commandId)
{
  // Passes the command on whether or not an element with this id is shown or enabled, unlike
  // Click.
  Log(L"NotifyCommand " + std::to_wstring(commandId));
  if (m_listener != nullptr)
    m_listener->OnCommand(commandId);
}

void CRecordingRibbonBackend::SetElementToolTip(const CRibbonBaseElement& element, const std::wstring& title,
                                                const std::wstring& description)
{
  ChangeElement(element, L"SetElementToolTip " + Quoted(title) + L' ' + Quoted(description), [&](Element& e) {
    e.toolTipTitle = title;
    e.toolTipDescription = description;
  });
}

void CRecordingRibbonBackend::SetQuickAccessCommands(const std::vector<int>& commandIds)
{
  Log(L"SetQuickAccessCommands " + std::to_wstring(commandIds.size()));
  // Replaces the list but leaves m_quickAccessDisabled alone, so an id that was disabled earlier
  // is still disabled when it returns to the list.
  m_quickAccess = commandIds;
}

void CRecordingRibbonBackend::SetQuickAccessCommandEnabled(int commandId, bool enabled)
{
  Log(L"SetQuickAccessCommandEnabled " + std::to_wstring(commandId) + L' ' + std::to_wstring(enabled));
  // Only the disabled ids are stored, so an id never mentioned here counts as enabled. The id need
  // not be in the quick access list.
  if (enabled)
    m_quickAccessDisabled.erase(commandId);
  else
    m_quickAccessDisabled.insert(commandId);
}

void CRecordingRibbonBackend::SetApplicationButton(const std::wstring& toolTip)
{
  Log(L"SetApplicationButton " + Quoted(toolTip));
  m_applicationButton = toolTip;
}

void CRecordingRibbonBackend::SetApplicationMenu(const std::vector<RibbonMenuEntry>& entries)
{
  Log(L"SetApplicationMenu " + std::to_wstring(entries.size()));
  // The entries are copied; only their text follows the element later, through SetElementText.
  m_menu = entries;
}

void CRecordingRibbonBackend::AddStatusElement(const CRibbonBaseElement& element, const std::wstring& label,
                                               bool extended)
{
  Log(L"AddStatusElement " + std::to_wstring(element.GetID()) + L' ' + Quoted(label) +
      (extended ? L" extended" : L" main"));
  // The label is not part of the element and so is added after the snapshot. Extended elements go
  // to the right area, the others to the left, in the order of the calls.
  Element shown = Snapshot(element);
  shown.label = label;
  (extended ? m_statusRight : m_statusLeft).push_back(shown);
}

void CRecordingRibbonBackend::RemoveStatusElement(const CRibbonBaseElement& element)
{
  Log(L"RemoveStatusElement " + std::to_wstring(element.GetID()));
  // Both areas are searched, so the caller need not know on which side the element was placed.
  for (auto* area : {&m_statusLeft, &m_statusRight})
    if (const auto it = FindByKey(*area, &element); it != area->end())
      area->erase(it);
}

void CRecordingRibbonBackend::RecalcStatusBarLayout()
{
  Log(L"RecalcStatusBarLayout");
  ++m_statusBarLayoutPasses;
}

void CRecordingRibbonBackend::RequestLayout()
{
  Log(L"RequestLayout");
  ++m_layoutRequests;
  // Only marks the layout as due. Three requests followed by one RunPendingLayout leave
  // m_layoutRequests at 3 but add a single layout pass.
  m_layoutPending = true;
}

void CRecordingRibbonBackend::RecalcLayout()
{
  Log(L"RecalcLayout");
  // A direct call counts as a pass but leaves a pending request standing.
  ++m_layoutPasses;
}

void CRecordingRibbonBackend::UpdateCommandUI()
{
  Log(L"UpdateCommandUI");
  ++m_commandUIUpdates;
}

void CRecordingRibbonBackend::RunPendingLayout()
{
  if (!m_layoutPending)
    return;
  // Cleared before the pass, so a second call without a new request does nothing.
  m_layoutPending = false;
  RecalcLayout();
}

// Returns true when the click had a target and a listener was set, even if the element's face kept
// the command to itself. Without a listener the click is logged and the face is left untouched.
bool CRecordingRibbonBackend::Click(int commandId)
{
  // Three places can offer the command: an enabled element on a visible page or in the status bar,
  // an enabled quick access entry, or a menu entry. Menu entries carry no enabled test here.
  const bool shown = FindClickable(commandId) != nullptr ||
                     (std::find(m_quickAccess.begin(), m_quickAccess.end(), commandId) != m_quickAccess.end() &&
                      IsQuickAccessCommandEnabled(commandId)) ||
                     std::any_of(m_menu.begin(), m_menu.end(),
                                 [commandId](const RibbonMenuEntry& e) { return e.commandId == commandId; });
  Log(L"Click " + std::to_wstring(commandId) + (shown ? L"" : L" (nothing there)"));
  if (!shown || m_listener == nullptr)
    return false;
  // A panel element's face takes the click first, as the toolkit's does; the shown check
  // mark follows it.
  if (auto* element = const_cast<Element*>(FindClickable(commandId)); element != nullptr && element->key != nullptr) {
    // The key is the address passed when the element was placed, so the application's object must
    // live as long as its entry here. Commands found only in the quick access list or the menu
    // skip this block and go straight to the listener.
    auto& face = const_cast<CRibbonBaseElement&>(*element->key);
    const bool send = ClickElementFace(face);
    // A click may have toggled the button, so the recorded check mark is read back from it, also
    // when no command is sent.
    if (const auto* button = dynamic_cast<const CRibbonButtonElement*>(&face))
      element->checked = button->IsChecked();
    // The face dealt with the click itself, so the listener gets no command.
    if (!send)
      return true;
  }
  m_listener->OnCommand(commandId);
  return true;
}

bool CRecordingRibbonBackend::OpenDropDown(int commandId)
{
  const Element* element = FindClickable(commandId);
  // An element without sub-items has nothing to open; that is logged as "(nothing there)" and
  // reported as false.
  const bool opens = element != nullptr && !element->subItems.empty();
  Log(L"OpenDropDown " + std::to_wstring(commandId) + (opens ? L"" : L" (nothing there)"));
  if (!opens || m_listener == nullptr)
    return false;
  m_listener->OnDropDown(commandId);
  return true;
}

bool CRecordingRibbonBackend::ChooseSubItem(int commandId, std::size_t index)
{
  const Element* element = FindClickable(commandId);
  // The index counts from 0 in the recorded sub-items, so with three of them 2 is the last valid
  // one. No earlier OpenDropDown is required.
  const bool there = element != nullptr && index < element->subItems.size();
  Log(L"ChooseSubItem " + std::to_wstring(commandId) + L' ' + std::to_wstring(index) +
      (there ? L"" : L" (nothing there)"));
  if (!there || m_listener == nullptr)
    return false;
  // The listener receives the sub-item's command id, not that of the button holding it.
  m_listener->OnCommand(element->subItems[index].commandId);
  return true;
}

void CRecordingRibbonBackend::ShowElementValue(const CRibbonBaseElement& element)
{
  // The value itself is not stored; the log shows only that the element was asked to display it.
  Log(L"ShowElementValue " + std::to_wstring(element.GetID()));
}

// Prints the state from the outside in: pages with their panels and elements, then quick access,
// application button, menu and status bar. Markers such as hidden or disabled appear only when
// they apply, so two equal states give equal text.
std::wstring CRecordingRibbonBackend::Describe() const
{
  std::wostringstream out;
  out << L"ribbon" << (m_minimized ? L" minimised" : L"") << L'\n';
  for (const Page& page : m_pages) {
    out << L"page " << Quoted(page.name) << (page.keyTip.empty() ? L"" : L" key tip " + Quoted(page.keyTip))
        << (page.handle == m_active ? L" active" : L"")
        << (page.visible ? L"" : L" hidden") << L'\n';
    for (const Panel& panel : page.panels) {
      out << L"  panel " << Quoted(panel.name);
      if (!panel.keyTip.empty())
        out << L" key tip " << Quoted(panel.keyTip);
      if (panel.justifyColumns)
        out << L" justify-columns";
      if (panel.centerColumnVert)
        out << L" center-columns";
      out << L'\n';
      for (const Element& element : panel.elements)
        DescribeElement(out, element, L"    ");
    }
  }
  // An empty quick access list prints no line at all, not an empty heading.
  if (!m_quickAccess.empty()) {
    out << L"quick access";
    for (int id : m_quickAccess)
      out << L' ' << id << (IsQuickAccessCommandEnabled(id) ? L"" : L" (disabled)");
    out << L'\n';
  }
  if (!m_applicationButton.empty())
    out << L"application button " << Quoted(m_applicationButton) << L'\n';
  for (const RibbonMenuEntry& entry : m_menu)
    out << L"menu " << (entry.bottom ? L"bottom " : L"") << entry.commandId << L' ' << Quoted(entry.text) << L'\n';
  // Status elements can be added without a status bar, but they are printed only if Create was
  // asked for one.
  if (m_hasStatusBar) {
    out << L"status bar\n";
    for (const Element& element : m_statusLeft)
      DescribeElement(out, element, L"  main ");
    for (const Element& element : m_statusRight)
      DescribeElement(out, element, L"  extended ");
  }
  return out.str();
}

}  // namespace libribbon
