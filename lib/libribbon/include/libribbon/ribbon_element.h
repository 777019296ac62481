#pragma once

#include <memory>
#include <string>
#include <vector>

#include "libribbon/ribbon_bitmap.h"

namespace libribbon {

// One element of the ribbon as its containers hold it: a panel, a status-bar area, a parent
// button's menu. It carries the command number its clicks send, its text, its tooltip texts
// and the toolkit's own disabled flag; the backend reads them when the element is placed and
// is told of every later change by the control that owns it.
class CRibbonBaseElement {
 public:
  explicit CRibbonBaseElement(int commandId = 0, std::wstring text = {})
      : m_commandId(commandId), m_text(std::move(text))
  {
  }
  virtual ~CRibbonBaseElement() = default;
  CRibbonBaseElement(const CRibbonBaseElement&) = delete;
  CRibbonBaseElement& operator=(const CRibbonBaseElement&) = delete;

  int GetID() const { return m_commandId; }
  const std::wstring& GetText() const { return m_text; }
  virtual void SetText(const std::wstring& text) { m_text = text; }
  const std::wstring& GetToolTipText() const { return m_toolTip; }
  void SetToolTipText(const std::wstring& text) { m_toolTip = text; }
  const std::wstring& GetDescription() const { return m_description; }
  void SetDescription(const std::wstring& text) { m_description = text; }

  virtual bool IsDisabled() const { return m_disabled; }
  // The element is drawn again; counted, so that a test sees which changes repaint.
  void Redraw() { ++m_redraws; }
  int GetRedrawCount() const { return m_redraws; }

  // A click on the element's face; the toolkit sends the command afterwards.
  virtual void OnClick() {}
  // What the toolkit copies when it shows the element a second time (the quick-access strip).
  virtual void CopyFrom(const CRibbonBaseElement& source)
  {
    m_text = source.m_text;
    m_toolTip = source.m_toolTip;
    m_description = source.m_description;
    m_disabled = source.m_disabled;
  }

 protected:
  void SetDisabledFlag(bool disabled) { m_disabled = disabled; }

 private:
  int m_commandId;
  std::wstring m_text;
  std::wstring m_toolTip;
  std::wstring m_description;
  bool m_disabled = false;
  int m_redraws = 0;
};

// Images of one cell size in a row; an element addresses them by index.
class CRibbonImageList {
 public:
  CRibbonImageList(int width, int height) : m_width(width), m_height(height) {}
  int CellWidth() const { return m_width; }
  int CellHeight() const { return m_height; }
  int GetCount() const { return static_cast<int>(m_images.size()); }
  const CRibbonBitmap* Get(int index) const
  {
    return index >= 0 && index < GetCount() ? &m_images[static_cast<std::size_t>(index)] : nullptr;
  }
  // Appends the bitmap's top-left cell; -1 for an empty bitmap.
  int Add(const CRibbonBitmap& bitmap);
  // The bitmap's top-left cell is copied over the image at the index, no blending; false when
  // the index holds no image.
  bool Replace(int index, const CRibbonBitmap& bitmap);
  // The images after it move down by one; false when the index holds no image.
  bool Remove(int index)
  {
    if (index < 0 || index >= GetCount())
      return false;
    m_images.erase(m_images.begin() + index);
    return true;
  }

 private:
  CRibbonBitmap Cell(const CRibbonBitmap& bitmap) const;

  int m_width;
  int m_height;
  std::vector<CRibbonBitmap> m_images;
};

// A button of the toolkit: small and large images by index, a menu of sub-items that it owns,
// the default-command flag and the modes it can be drawn in.
class CRibbonButtonElement : public CRibbonBaseElement {
 public:
  CRibbonButtonElement(int commandId = 0, std::wstring text = {}, int smallImage = -1, int largeImage = -1)
      : CRibbonBaseElement(commandId, std::move(text)), m_smallImage(smallImage), m_largeImage(largeImage)
  {
  }

  int GetImageIndex(bool large) const { return large ? m_largeImage : m_smallImage; }
  void SetImageIndex(int index, bool large) { (large ? m_largeImage : m_smallImage) = index; }
  // The lists of the tab that holds the element: 16 x 16 and 32 x 32.
  CRibbonImageList& GetImageList(bool large) { return large ? m_largeImages : m_smallImages; }
  const CRibbonImageList& GetImageList(bool large) const { return large ? m_largeImages : m_smallImages; }
  const CRibbonBitmap* GetImage(bool large) const { return GetImageList(large).Get(GetImageIndex(large)); }

  // The sub-item goes before the one at the index; -1 (or any index outside) appends. The
  // button owns it from then on.
  void AddSubItem(CRibbonBaseElement* item, int index);
  const std::vector<std::unique_ptr<CRibbonBaseElement>>& GetSubItems() const { return m_subItems; }
  void RemoveAllSubItems() { m_subItems.clear(); }

  bool IsDefaultCommand() const { return m_defaultCommand; }
  void SetDefaultCommand(bool isDefault) { m_defaultCommand = isDefault; }
  bool IsAlwaysShowDescription() const { return m_alwaysShowDescription; }
  void SetAlwaysShowDescription(bool show) { m_alwaysShowDescription = show; }
  bool IsCompactMode() const { return m_compact; }
  bool IsIntermediateMode() const { return m_intermediate; }
  void SetCompactMode(bool compact) { m_compact = compact; }
  void SetIntermediateMode(bool intermediate) { m_intermediate = intermediate; }
  bool IsDefaultMenuLook() const { return m_defaultMenuLook; }
  void SetDefaultMenuLook(bool look) { m_defaultMenuLook = look; }
  // The compact form is the small image alone, so it exists only with one.
  virtual bool HasCompactMode() const { return GetImage(false) != nullptr; }
  // The toolkit's notification that the check state is being set.
  virtual void OnCheck(bool) {}
  // What the face shows: pressed in when checked; only a check button toggles on a click.
  virtual bool IsChecked() const { return false; }
  virtual bool IsCheckable() const { return false; }

 private:
  int m_smallImage;
  int m_largeImage;
  CRibbonImageList m_smallImages{16, 16};
  CRibbonImageList m_largeImages{32, 32};
  std::vector<std::unique_ptr<CRibbonBaseElement>> m_subItems;
  bool m_defaultCommand = true;
  bool m_alwaysShowDescription = false;
  bool m_compact = false;
  bool m_intermediate = false;
  bool m_defaultMenuLook = false;
};

// The application menu's buttons, in its list and its bottom row.
class CRibbonMainPanelButtonElement : public CRibbonButtonElement {
 public:
  CRibbonMainPanelButtonElement(int commandId = 0, std::wstring text = {}, int image = -1)
      : CRibbonButtonElement(commandId, std::move(text), image, -1)
  {
  }
};

class CRibbonUndoButtonElement : public CRibbonButtonElement {
 public:
  using CRibbonButtonElement::CRibbonButtonElement;
};

class CRibbonEditElement : public CRibbonButtonElement {
 public:
  CRibbonEditElement(int commandId, int width, std::wstring label, int image = -1)
      : CRibbonButtonElement(commandId, std::move(label), image, -1), m_width(width)
  {
  }
  int GetWidth() const { return m_width; }
  const std::wstring& GetEditText() const { return m_editText; }
  void SetEditText(const std::wstring& text) { m_editText = text; }

 private:
  int m_width;
  std::wstring m_editText;
};

class CRibbonLinkElement : public CRibbonButtonElement {
 public:
  CRibbonLinkElement() = default;
  const std::wstring& GetLink() const { return m_link; }
  void SetLink(const std::wstring& link) { m_link = link; }

 private:
  std::wstring m_link;
};

// A text without command; in a menu it is a heading.
class CRibbonLabelElement : public CRibbonButtonElement {
 public:
  CRibbonLabelElement(std::wstring text, bool multiLine)
      : CRibbonButtonElement(0, std::move(text)), m_multiLine(multiLine)
  {
  }
  bool IsMultiLine() const { return m_multiLine; }

 private:
  bool m_multiLine;
};

class CRibbonSeparatorElement : public CRibbonBaseElement {
 public:
  explicit CRibbonSeparatorElement(bool horizontal) : m_horizontal(horizontal) {}
  bool IsHorizontal() const { return m_horizontal; }

 private:
  bool m_horizontal;
};

// The round button that opens the application menu: an image and key tips.
class CRibbonApplicationButtonElement : public CRibbonButtonElement {
 public:
  const CRibbonBitmap& GetButtonImage() const { return m_image; }
  void SetButtonImage(CRibbonBitmap image) { m_image = std::move(image); }
  const std::wstring& GetKeys() const { return m_keys; }
  void SetKeys(const std::wstring& keys) { m_keys = keys; }

 private:
  CRibbonBitmap m_image;
  std::wstring m_keys;
};

}  // namespace libribbon
