/*
 * Keeps a list of equally sized images and the ordered sub-items of a button. Added bitmaps are
 * copied into their cell from the top left and cut, not scaled, when larger.
 */
#include "libribbon/ribbon_element.h"

#include <algorithm>

namespace libribbon {

CRibbonBitmap CRibbonImageList::Cell(const CRibbonBitmap& bitmap) const
{
  CRibbonBitmap cell;
  cell.pixels = image::Bitmap(m_width, m_height);
  cell.depth = 32;
  cell.premultiplied = bitmap.premultiplied;
  DrawRibbonBitmap(bitmap, cell, RibbonRect{0, 0, m_width, m_height});
  return cell;
}

// Returns the new image's index, or -1 for an empty bitmap.
int CRibbonImageList::Add(const CRibbonBitmap& bitmap)
{
  if (bitmap.empty())
    return -1;
  m_images.push_back(Cell(bitmap));
  return GetCount() - 1;
}

bool CRibbonImageList::Replace(int index, const CRibbonBitmap& bitmap)
{
  if (index < 0 || index >= GetCount() || bitmap.empty())
    return false;
  m_images[static_cast<std::size_t>(index)] = Cell(bitmap);
  return true;
}

void CRibbonButtonElement::AddSubItem(CRibbonBaseElement* item, int index)
{
  // Ownership is taken before the vector grows, so an exception there still frees the item. An
  // index that is negative or past the end appends.
  std::unique_ptr<CRibbonBaseElement> owned(item);
  if (index < 0 || static_cast<std::size_t>(index) >= m_subItems.size())
    m_subItems.push_back(std::move(owned));
  else
    m_subItems.insert(m_subItems.begin() + index, std::move(owned));
}

}  // namespace libribbon
