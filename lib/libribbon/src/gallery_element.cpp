/*
 * Keeps a gallery's items in named groups, where each group maps ids to image indexes and image
 * indexes to tooltips. What is drawn is a flat copy of all groups in order, made by Rebuild, and
 * the selection is a position in that flat list. Positions shift when items come and go, so the
 * editing methods note the selected id, change the groups and hand the id to Rebuild, which
 * selects it again.
 */
#include "libribbon/gallery_element.h"

#include <algorithm>

namespace libribbon {

int CMFCRibbonGalleryEx::CGroupImages::Find(const std::wstring& id) const
{
  const auto it = m_ids.find(id);
  return it != m_ids.end() ? it->second : -1;
}

CMFCRibbonGalleryEx::CMFCRibbonGalleryEx(int commandId, const std::wstring& text, int smallImage, int largeImage)
    : CMFCRibbonButtonImpl(commandId, text, smallImage, largeImage), m_savedText(text)
{
  SetIntermediateMode(false);
}

// The index counts within the group, not in the flat list. An unknown id gives a null group, which
// callers test before using the rest.
CMFCRibbonGalleryEx::Found CMFCRibbonGalleryEx::FindItem(const std::wstring& id) const
{
  for (const auto& entry : m_groups) {
    const int index = entry.second->Find(id);
    if (index >= 0)
      return Found{entry.second, index};
  }
  return {};
}

void CMFCRibbonGalleryEx::Rebuild(const std::wstring& selectedId)
{
  m_shownItems.clear();
  m_shownGroups.clear();
  m_selected = -1;
  for (const auto& entry : m_groups) {
    const CGroupImages& group = *entry.second;
    // The flat position of the group's first item: groups of 3 and 2 items start at 0 and 3.
    const int first = static_cast<int>(m_shownItems.size());
    m_shownGroups.push_back(ShownGroup{group.GetName(), first, group.GetCount()});
    for (int i = 0; i < group.GetCount(); ++i) {
      const auto tip = group.m_toolTips.find(i);
      m_shownItems.push_back(ShownItem{group.m_images.Get(i), tip != group.m_toolTips.end() ? tip->second : L""});
    }
  }
  ++m_builds;
  if (!selectedId.empty())
    SelectGroupItem(selectedId);
  Redraw();
}

bool CMFCRibbonGalleryEx::AddGroupItem(const std::wstring& id, const std::wstring& groupName)
{
  CRibbonBitmap blank;
  blank.pixels = image::Bitmap(32, 32);
  if (FindItem(id).group)
    return false;
  // Read before the groups change. With groups of 2 and 1 items, position 2 is the second group's
  // item, but once the first group has grown the same position would name the new one.
  const std::wstring selected = GetSelectedGroupItem();
  auto it = std::find_if(m_groups.begin(), m_groups.end(), [&](const auto& e) { return e.first == groupName; });
  if (it == m_groups.end()) {
    m_groups.emplace_back(groupName, std::make_shared<CGroupImages>(groupName, m_itemSize.cx, m_itemSize.cy));
    it = m_groups.end() - 1;
  }
  const int index = it->second->m_images.Add(blank);
  if (index < 0)
    return false;
  it->second->m_ids[id] = index;
  Rebuild(selected);
  return true;
}

bool CMFCRibbonGalleryEx::SetGroupItemImage(const std::wstring& id, const CRibbonBitmap& bitmap)
{
  const Found found = FindItem(id);
  if (!found.group || !found.group->m_images.Replace(found.index, bitmap))
    return false;
  // The argument is evaluated before Rebuild clears the flat list, without which the selected id
  // could not be found.
  Rebuild(GetSelectedGroupItem());
  return true;
}

bool CMFCRibbonGalleryEx::SetGroupItemToolTip(const std::wstring& id, const std::wstring& text)
{
  const Found found = FindItem(id);
  if (!found.group)
    return false;
  found.group->m_toolTips[found.index] = text;
  Rebuild(GetSelectedGroupItem());
  return true;
}

bool CMFCRibbonGalleryEx::RemoveGroupItem(const std::wstring& id)
{
  const Found found = FindItem(id);
  if (!found.group)
    return false;
  const std::wstring selected = GetSelectedGroupItem();
  CGroupImages& group = *found.group;
  if (group.GetCount() == 1) {
    // The last item takes its group along, so no empty group stays on show. The share held by
    // found keeps the group alive until the method returns.
    m_groups.erase(std::find_if(m_groups.begin(), m_groups.end(),
                                [&](const auto& e) { return e.second == found.group; }));
  } else {
    // Done before the maps are touched, so a refused removal leaves ids and tooltips as they were.
    if (!group.m_images.Remove(found.index))
      return false;
    // Every image above the cut moves down by one, with its tooltip, so each id keeps naming
    // its own image.
    group.m_ids.erase(id);
    for (auto& entry : group.m_ids)
      if (entry.second > found.index)
        --entry.second;
    // Map keys cannot be changed in place, so the tooltips go into a new map. Cutting index 1
    // drops its tip and moves the tip at 2 to 1.
    std::map<int, std::wstring> tips;
    for (const auto& [index, text] : group.m_toolTips)
      if (index != found.index)
        tips[index > found.index ? index - 1 : index] = text;
    group.m_toolTips = std::move(tips);
  }
  // Removing the selected item leaves nothing selected; any other selection is found again at its
  // new position.
  Rebuild(selected == id ? std::wstring() : selected);
  return true;
}

bool CMFCRibbonGalleryEx::SelectGroupItem(const std::wstring& id)
{
  int position = 0;
  for (const auto& entry : m_groups) {
    const int index = entry.second->Find(id);
    if (index >= 0) {
      // Items of earlier groups come first: index 1 in the group after one of 3 items is position
      // 4. An unknown id never gets here and leaves the selection alone.
      m_selected = position + index;
      Redraw();
      return true;
    }
    position += entry.second->GetCount();
  }
  return false;
}

bool CMFCRibbonGalleryEx::SelectPosition(int position)
{
  if (position < 0 || position >= static_cast<int>(m_shownItems.size()))
    return false;
  m_selected = position;
  Redraw();
  return true;
}

// The way back from SelectGroupItem: position 4 with groups of 3 and 2 items becomes index 1 of
// the second group, whose ids are then searched for that index.
std::wstring CMFCRibbonGalleryEx::GetSelectedGroupItem() const
{
  if (m_selected < 0 || m_selected >= static_cast<int>(m_shownItems.size()))
    return {};
  int index = m_selected;
  for (const auto& entry : m_groups) {
    if (index < entry.second->GetCount()) {
      for (const auto& [id, at] : entry.second->m_ids)
        if (at == index)
          return id;
      return {};
    }
    index -= entry.second->GetCount();
  }
  return {};
}

void CMFCRibbonGalleryEx::SetButtonMode(bool buttonMode)
{
  m_buttonMode = buttonMode;
  // Setting the text again makes the toolkit measure the element anew.
  SetText(m_savedText);
}

void CMFCRibbonGalleryEx::SetText(const std::wstring& text)
{
  CRibbonButtonElement::SetText(text);
  // Kept in step so that SetButtonMode sets the current text again and not an outdated one.
  m_savedText = text;
}

void CMFCRibbonGalleryEx::CopyFrom(const CRibbonBaseElement& source)
{
  if (const auto* gallery = dynamic_cast<const CMFCRibbonGalleryEx*>(&source)) {
    // Only another gallery supplies these two; its groups and selection are not taken over here.
    SetDisabledFlag(gallery->IsDisabled());
    m_savedText = gallery->m_savedText;
  }
  CRibbonButtonElement::CopyFrom(source);
}

}  // namespace libribbon
