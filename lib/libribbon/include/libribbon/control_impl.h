#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <boost/noncopyable.hpp>
#include <boost/ptr_container/ptr_vector.hpp>

#include "libribbon/element_extensions.h"
#include "libribbon/event_handler_impl.h"
#include "libribbon/ribbon.h"
#include "libribbon/ribbon_controls.h"

namespace libribbon {

// Owns the element until a container takes it (handed over); a container that refuses leaves
// it owned, so a refused element still goes with its control.
template <class TElement>
class CMFCRibbonControlPtr : private boost::noncopyable {
 public:
  CMFCRibbonControlPtr(TElement* element, bool handedOver) : m_handedOver(handedOver), m_element(element) {}
  virtual ~CMFCRibbonControlPtr()
  {
    if (!m_handedOver && m_element != nullptr)
      delete m_element;
  }
  TElement* get() const { return m_element; }
  TElement* operator->() const { return m_element; }
  bool IsHandedOver() const { return m_handedOver != 0; }
  void SetHandedOver(bool handedOver) { m_handedOver = handedOver ? 1 : 0; }

 private:
  int m_handedOver;
  TElement* m_element;
};

// Pushes an element's shown state to the bar; the bar ignores elements it does not show.
void ShowElementToolTip(IRibbonBackend& bar, const CRibbonBaseElement& element);
void ShowElementImages(IRibbonBackend& bar, const CRibbonButtonElement& element);
// The bar shows colours as they are, not multiplied by alpha; an empty image for none.
RibbonImage ToRibbonImage(const CRibbonBitmap* bitmap);
// The disabled look of the image (CreateDisabledRibbonImage) as the bar shows it.
RibbonImage ToDisabledRibbonImage(const CRibbonBitmap* bitmap);
void ShowElementSubItems(IRibbonBackend& bar, const CRibbonButtonElement& element);

// A click on an element's face as the toolkit makes it: the element's own OnClick first (a
// check button turns over, a colour button applies its colour and sends it itself). True when
// the caller still sends the element's command.
bool ClickElementFace(CRibbonBaseElement& element);

// The string id of a separator or sub-label: the prefix and a number from the random and tick
// sources. Equal ids are allowed, so a repeat does no harm.
std::wstring MakeGeneratedId(const std::wstring& prefix);

// The common part of every control kind over six hooks that each kind implements.
template <class TInterface>
class IRibbonControlImpl : public CEventHandlerImpl<TInterface>, private boost::noncopyable {
 public:
  // Registers the control under its id; the id stays registered until the control goes.
  IRibbonControlImpl(IRibbonEx* ribbon, std::wstring id) : m_ribbon(ribbon), m_id(std::move(id))
  {
    m_ribbon->GetControlsCollection()->Add(m_id, this);
  }
  ~IRibbonControlImpl() override
  {
    if (m_registered)
      m_ribbon->GetControlsCollection()->Remove(m_id);
  }

  const std::wstring& GetId() const override { return m_id; }
  bool IsEnabled() override { return !IsDisabledHook(); }

  void Enable(bool enable) override
  {
    const bool before = IsEnabled();
    SetDisabledHook(!enable);
    if (IsEnabled() != before) {
      Bar().SetElementEnabled(*this->GetElement(), IsEnabled());
      m_ribbon->SyncQuickAccessCopies();
    }
  }

  bool AttachToPanel(IRibbonTabPanelEx* panel) override { return panel != nullptr && AttachToPanelHook(panel); }
  // The status bar deletes what it removes, so the element stays handed over.
  bool RemoveFromStatusBar(IRibbonStatusBarEx* statusBar) override
  {
    return statusBar != nullptr && statusBar->RemoveElement(this->GetElement());
  }
  bool DetachFromPanel(IRibbonTabPanelEx* panel) override
  {
    if (panel == nullptr || !panel->RemoveElement(this->GetElement()))
      return false;
    return DetachedHook();
  }
  bool AttachToStatusBar(IRibbonStatusBarEx* statusBar, bool extended) override
  {
    return statusBar != nullptr && AttachToStatusBarHook(statusBar, extended);
  }

  void SetCustomizable(bool customizable) override
  {
    if (auto* common = dynamic_cast<IMFCCommonControl*>(this->GetElement()))
      common->SetCustomizable(customizable);
  }

  void SetToolTip(const std::wstring& text) override
  {
    this->GetElement()->SetToolTipText(text);
    ShowElementToolTip(Bar(), *this->GetElement());
  }
  std::wstring GetToolTip() override { return QueryElement()->GetToolTipText(); }
  void SetDescription(const std::wstring& text) override
  {
    this->GetElement()->SetDescription(text);
    ShowElementToolTip(Bar(), *this->GetElement());
  }
  std::wstring GetDescription() override { return QueryElement()->GetDescription(); }

  bool SetToolTipPicture(const CRibbonBitmap& picture) override
  {
    CMFCTooltipControl* tooltip = ToolTip(this->GetElement());
    return tooltip != nullptr && tooltip->SetPicture(picture);
  }
  const CRibbonBitmap* GetToolTipPicture() override
  {
    const CMFCTooltipControl* tooltip = ToolTip(QueryElement());
    return tooltip != nullptr ? tooltip->GetPicture() : nullptr;
  }
  void ClearToolTipPicture() override
  {
    if (CMFCTooltipControl* tooltip = ToolTip(this->GetElement()))
      tooltip->ClearPicture();
  }
  void SetToolTipPictureLayout(int layout) override
  {
    if (CMFCTooltipControl* tooltip = ToolTip(this->GetElement()))
      tooltip->SetLayout(layout == 0   ? CMFCTooltipControl::LayoutPictureLeft
                         : layout == 1 ? CMFCTooltipControl::LayoutPictureAbove
                                       : CMFCTooltipControl::LayoutNotSet);
  }
  bool IsToolTipPictureAbove() override
  {
    const CMFCTooltipControl* tooltip = ToolTip(QueryElement());
    return tooltip != nullptr && tooltip->GetLayout() == CMFCTooltipControl::LayoutPictureAbove;
  }
  void SetToolTipTitleFontHeight(bool set, int height) override
  {
    if (CMFCTooltipControl* tooltip = ToolTip(this->GetElement()))
      tooltip->SetTitleFontHeight(set, height);
  }
  bool HasToolTipTitleFontHeight() override
  {
    const CMFCTooltipControl* tooltip = ToolTip(QueryElement());
    return tooltip != nullptr && tooltip->HasTitleFontHeight();
  }
  int GetToolTipTitleFontHeight() override
  {
    const CMFCTooltipControl* tooltip = ToolTip(QueryElement());
    return tooltip != nullptr ? tooltip->GetTitleFontHeight() : 0;
  }
  void SetToolTipMargin(bool set, int margin) override
  {
    if (CMFCTooltipControl* tooltip = ToolTip(this->GetElement()))
      tooltip->SetMargin(set, margin);
  }
  bool HasToolTipMargin() override
  {
    const CMFCTooltipControl* tooltip = ToolTip(QueryElement());
    return tooltip != nullptr && tooltip->HasMargin();
  }
  int GetToolTipMargin() override
  {
    const CMFCTooltipControl* tooltip = ToolTip(QueryElement());
    return tooltip != nullptr ? tooltip->GetMargin() : 0;
  }

 protected:
  virtual bool AttachToPanelHook(IRibbonTabPanelEx* panel) = 0;
  virtual bool DetachedHook() = 0;
  virtual bool AttachToStatusBarHook(IRibbonStatusBarEx* statusBar, bool extended) = 0;
  virtual CRibbonBaseElement* QueryElement() = 0;
  virtual void SetDisabledHook(bool disabled) = 0;
  virtual bool IsDisabledHook() = 0;

  // The standard forms of the hooks. The mark is set only once the container has taken the
  // element: a refused element stays the control's and goes with it.
  template <class TElement>
  static bool AttachToPanelStandard(CMFCRibbonControlPtr<TElement>& holder, IRibbonTabPanelEx* panel)
  {
    if (!panel->AddElement(holder.get()))
      return false;
    holder.SetHandedOver(true);
    return true;
  }
  template <class TElement>
  static bool DetachedStandard(CMFCRibbonControlPtr<TElement>& holder)
  {
    holder.SetHandedOver(false);
    return true;
  }
  template <class TElement>
  bool AttachToStatusBarStandard(CMFCRibbonControlPtr<TElement>& holder, IRibbonStatusBarEx* statusBar, bool extended)
  {
    if (!statusBar->AddElement(holder.get(), m_id, extended))
      return false;
    holder.SetHandedOver(true);
    return true;
  }

  // A control that no command reaches: it stays out of the controls collection.
  struct Unregistered {};
  IRibbonControlImpl(IRibbonEx* ribbon, std::wstring id, Unregistered)
      : m_ribbon(ribbon), m_id(std::move(id)), m_registered(false)
  {
  }

  IRibbonBackend& Bar() { return *m_ribbon->GetMFCRibbonBar(); }
  IRibbonEx* Ribbon() const { return m_ribbon; }

 private:
  static CMFCTooltipControl* ToolTip(CRibbonBaseElement* element) { return dynamic_cast<CMFCTooltipControl*>(element); }

  IRibbonEx* m_ribbon;
  std::wstring m_id;
  bool m_registered = true;
};

[[noreturn]] void ThrowNotImplemented();          // "not implemented"
[[noreturn]] void ThrowNotImplementedCapital();   // "Not implemented"
[[noreturn]] void ThrowMustBeImplemented();       // "must be implemented in derived class"

// The button family over TElement, an instance of CMFCRibbonButtonImpl. Sub-item controls
// made by the button are owned here, in the order of adding.
template <class TInterface, class TElement>
class IRibbonButtonImpl : public IRibbonControlImpl<TInterface> {
 public:
  using IRibbonControlImpl<TInterface>::IRibbonControlImpl;

  void Enable(bool enable) override
  {
    IRibbonControlImpl<TInterface>::Enable(enable);
    // The bound is the menu's items and the lookup the controls: items no control made are
    // skipped.
    for (int i = 0; i < GetSubItemCount(); ++i)
      if (IRibbonControl* item = GetSubItem(i))
        item->Enable(enable);
  }

  std::wstring GetText() override { return QueryButtonElement()->GetText(); }
  void SetText(const std::wstring& text) override
  {
    ButtonElement()->SetText(text);
    this->Bar().SetElementText(*ButtonElement(), text);
    this->Ribbon()->ForceRecalcLayout();
  }

  bool SetImage(const std::wstring& path, bool large) override
  {
    const int size = ImageSize(large);
    CRibbonBitmap bitmap;
    if (!LoadRibbonBitmap(path, bitmap, size, size))
      return false;
    return ApplyImage(bitmap, large);
  }
  bool SetImage(const CRibbonBitmap& bitmap, bool large) override
  {
    const int size = ImageSize(large);
    CRibbonBitmap prepared = bitmap;
    PremultiplyRibbonBitmap(prepared);
    if (!FitRibbonBitmap(size, size, prepared))
      return false;
    return ApplyImage(prepared, large);
  }
  void ResetImageIndex(bool large) override { SetImageIndex(-1, large); }
  void SetImageIndex(int index, bool large) override
  {
    ButtonElement()->SetImageIndex(index, large);
    ShowElementImages(this->Bar(), *ButtonElement());
  }

  bool IsChecked() override { ThrowMustBeImplemented(); }
  void SetChecked(bool) override { ThrowMustBeImplemented(); }
  bool IsCheckable() override { ThrowMustBeImplemented(); }
  void SetCheckable(bool) override { ThrowMustBeImplemented(); }
  IRibbonButton* AddSubButton(const std::wstring&, const std::wstring&, int) override { ThrowNotImplemented(); }
  IRibbonLabel* AddSubLabel(const std::wstring&, bool, int) override { ThrowNotImplemented(); }

  int GetSubItemCount() override { return QueryButtonElement()->GetSubItemsCount(); }
  IRibbonControl* GetSubItem(int index) override
  {
    if (index < 0 || static_cast<std::size_t>(index) >= m_subItems.size())
      return nullptr;
    return &m_subItems[static_cast<std::size_t>(index)];
  }
  void RemoveSubItems(const std::wstring& id) override
  {
    for (auto it = m_subItems.begin(); it != m_subItems.end();) {
      if (it->GetId() == id)
        it = m_subItems.erase(it);
      else
        ++it;
    }
  }

  bool IsDefaultCommand() override { return QueryButtonElement()->IsDefaultCommand(); }
  void SetDefaultCommand(bool isDefault) override
  {
    ButtonElement()->SetDefaultCommand(isDefault);
    this->Bar().SetElementDefaultCommand(*ButtonElement(), isDefault);
  }

  void AddToQuickAccessToolBar() override
  {
    const int commandId = RequireIdentifierManager(*this->Ribbon()).FindId(this->GetId());
    IRibbonBackend& bar = *this->Ribbon()->GetMFCRibbonBarEx();
    std::vector<int> commands = bar.GetQuickAccessCommands();
    commands.push_back(commandId);
    bar.SetQuickAccessCommands(commands);
  }

  void SetAlwaysShowDescription(bool show) override { ButtonElement()->SetAlwaysShowDescription(show); }
  void AllowCompactMode(bool allow) override { ButtonElement()->SetCompactModeAllowed(allow); }

 protected:
  virtual TElement* ButtonElement() = 0;
  virtual TElement* QueryButtonElement() = 0;
  static int ImageSize(bool large) { return large ? 32 : 16; }

  // A sub-item control joins the list; its element goes into this button's menu at the index
  // (outside the menu: appended).
  void AdoptSubItem(IRibbonControl* control, CRibbonBaseElement* element, int index)
  {
    m_subItems.push_back(control);
    if (index < 0 || index >= ButtonElement()->GetSubItemsCount())
      index = -1;
    ButtonElement()->AddSubItem(element, index);
    ShowElementSubItems(this->Bar(), *ButtonElement());
  }

 private:
  bool ApplyImage(const CRibbonBitmap& bitmap, bool large)
  {
    if (!ButtonElement()->SetImage(bitmap, large))
      return false;
    ShowElementImages(this->Bar(), *ButtonElement());
    this->Bar().RequestLayout();
    return true;
  }

  boost::ptr_vector<IRibbonControl> m_subItems;
};

// Holds the element of a kind and gives the standard forms of the hooks; kinds override what
// they do differently. The element is made after the control has registered.
template <class TBase, class TElement>
class CElementControl : public TBase {
 public:
  template <class Make>
  CElementControl(IRibbonEx* ribbon, const std::wstring& id, bool handedOver, Make make)
      : TBase(ribbon, id), m_element(make(), handedOver)
  {
  }

  CRibbonBaseElement* GetElement() override { return m_element.get(); }

 protected:
  // What the element holds changed under the program's hand: the bar shows it at once.
  void ShowValue() { this->Bar().ShowElementValue(*m_element.get()); }
  bool AttachToPanelHook(IRibbonTabPanelEx* panel) override { return this->AttachToPanelStandard(m_element, panel); }
  bool DetachedHook() override { return this->DetachedStandard(m_element); }
  bool AttachToStatusBarHook(IRibbonStatusBarEx* statusBar, bool extended) override
  {
    return this->AttachToStatusBarStandard(m_element, statusBar, extended);
  }
  CRibbonBaseElement* QueryElement() override { return m_element.get(); }
  void SetDisabledHook(bool disabled) override
  {
    if constexpr (std::is_base_of_v<IMFCCommonControl, TElement>)
      m_element->SetDisabled(disabled);
  }
  bool IsDisabledHook() override { return m_element->IsDisabled(); }

  CMFCRibbonControlPtr<TElement> m_element;
};

// A button kind whose element is the button element of its operations.
template <class TInterface, class TElement>
class CButtonControl : public CElementControl<IRibbonButtonImpl<TInterface, TElement>, TElement> {
 public:
  using CElementControl<IRibbonButtonImpl<TInterface, TElement>, TElement>::CElementControl;

 protected:
  TElement* ButtonElement() override { return this->m_element.get(); }
  TElement* QueryButtonElement() override { return this->m_element.get(); }
};

}  // namespace libribbon
