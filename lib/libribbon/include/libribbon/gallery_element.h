#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "libribbon/element_extensions.h"

namespace libribbon {

// A gallery whose items the application names by string id, in named groups. Each group
// keeps its own images, id map and tooltips; after every change the shown gallery is built
// again from the groups, so positions are derived and the ids are the only stable handles.
class CMFCRibbonGalleryEx : public CMFCRibbonButtonImpl<CRibbonButtonElement> {
 public:
  class CGroupImages {
   public:
    CGroupImages(std::wstring name, int width, int height) : m_name(std::move(name)), m_images(width, height) {}
    const std::wstring& GetName() const { return m_name; }
    // -1 when the group does not hold the id.
    int Find(const std::wstring& id) const;
    int GetCount() const { return m_images.GetCount(); }

    std::map<std::wstring, int> m_ids;
    std::map<int, std::wstring> m_toolTips;
    std::wstring m_name;
    CRibbonImageList m_images;
  };

  // What the toolkit gallery shows once built: the groups in order, each item's picture and
  // tooltip at its position.
  struct ShownItem {
    const CRibbonBitmap* image = nullptr;
    std::wstring toolTip;
  };
  struct ShownGroup {
    std::wstring name;
    int first = 0;
    int count = 0;
  };

  CMFCRibbonGalleryEx(int commandId, const std::wstring& text, int smallImage, int largeImage);

  // Adds an item with a blank 32 x 32 picture; false when any group holds the id.
  bool AddGroupItem(const std::wstring& id, const std::wstring& group);
  // The bitmap's top-left item-sized part replaces the item's picture.
  bool SetGroupItemImage(const std::wstring& id, const CRibbonBitmap& bitmap);
  bool SetGroupItemToolTip(const std::wstring& id, const std::wstring& text);
  bool RemoveGroupItem(const std::wstring& id);
  bool SelectGroupItem(const std::wstring& id);
  // Empty when nothing is selected.
  std::wstring GetSelectedGroupItem() const;
  // The user's click on a shown position; false, the selection kept, outside the items.
  bool SelectPosition(int position);
  // Applies from the next change on.
  void SetItemSize(int width, int height) { m_itemSize = RibbonSize{width, height}; }
  RibbonSize GetItemSize() const { return m_itemSize; }
  void SetButtonMode(bool buttonMode);
  bool IsButtonMode() const { return m_buttonMode; }
  void SetText(const std::wstring& text) override;
  const std::wstring& GetSavedText() const { return m_savedText; }
  // The gallery never takes the form of a small image with text.
  bool HasIntermediateMode() const { return false; }
  // The toolkit flag without repainting.
  void SetDisabled(bool disabled) override { SetDisabledFlag(disabled); }
  void CopyFrom(const CRibbonBaseElement& source) override;

  const std::vector<ShownItem>& GetShownItems() const { return m_shownItems; }
  const std::vector<ShownGroup>& GetShownGroups() const { return m_shownGroups; }
  // The shown position selected; -1 for none.
  int GetSelectedPosition() const { return m_selected; }
  int GetBuildCount() const { return m_builds; }

 private:
  struct Found {
    std::shared_ptr<CGroupImages> group;
    int index = -1;
  };
  Found FindItem(const std::wstring& id) const;
  // Builds the shown gallery again; the selected id stays selected while it exists.
  void Rebuild(const std::wstring& selectedId);

  std::vector<std::pair<std::wstring, std::shared_ptr<CGroupImages>>> m_groups;
  std::wstring m_savedText;
  RibbonSize m_itemSize{32, 32};
  bool m_buttonMode = false;
  std::vector<ShownItem> m_shownItems;
  std::vector<ShownGroup> m_shownGroups;
  int m_selected = -1;
  int m_builds = 0;
};

}  // namespace libribbon
