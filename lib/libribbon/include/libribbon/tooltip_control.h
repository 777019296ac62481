#pragma once

#include <memory>

#include "libribbon/ribbon_bitmap.h"

namespace libribbon {

struct RibbonSize {
  int cx = 0;
  int cy = 0;
  bool operator==(const RibbonSize&) const = default;
};

// The tooltip settings an element carries: a picture of its own, picture left or above the
// text, a title font height and an extra margin. Copies share the picture.
class CMFCTooltipControl {
 public:
  // 0 not set, 1 picture left of the text, 2 picture above it; only 2 changes the drawing.
  enum Layout { LayoutNotSet = 0, LayoutPictureLeft = 1, LayoutPictureAbove = 2 };

  virtual ~CMFCTooltipControl() = default;

  void SetTitleFontHeight(bool set, int height)
  {
    m_hasTitleFontHeight = set;
    m_titleFontHeight = height;
  }
  bool HasTitleFontHeight() const { return m_hasTitleFontHeight; }
  int GetTitleFontHeight() const { return m_titleFontHeight; }
  void SetMargin(bool set, int margin)
  {
    m_hasMargin = set;
    m_margin = margin;
  }
  bool HasMargin() const { return m_hasMargin; }
  int GetMargin() const { return m_margin; }
  void SetLayout(int layout) { m_layout = layout; }
  int GetLayout() const { return m_layout; }

  bool HasPicture() const { return m_picture != nullptr; }
  const CRibbonBitmap* GetPicture() const { return m_picture.get(); }
  RibbonSize GetPictureSize() const
  {
    return m_picture ? RibbonSize{m_picture->width(), m_picture->height()} : RibbonSize{};
  }
  // Keeps a 32-bit copy, alpha bytes included; false, and nothing changes, for an empty
  // source.
  bool SetPicture(const CRibbonBitmap& source)
  {
    if (source.empty())
      return false;
    auto copy = std::make_shared<CRibbonBitmap>(source);
    if (copy->depth < 32)
      MakeOpaqueRibbonBitmap(*copy);
    m_picture = std::move(copy);
    return true;
  }
  void ClearPicture() { m_picture.reset(); }
  void CopyFrom(const CMFCTooltipControl& other) { *this = other; }

 private:
  int m_layout = LayoutNotSet;
  std::shared_ptr<const CRibbonBitmap> m_picture;
  bool m_hasTitleFontHeight = false;
  int m_titleFontHeight = 0;
  bool m_hasMargin = false;
  int m_margin = 0;
};

}  // namespace libribbon
