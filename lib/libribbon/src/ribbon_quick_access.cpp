/*
 * Fills the quick access strip and the application menu, sets the application button's image and
 * stores the strip's commands in the registry. Controls are created as handed over, and their
 * elements are then added to a panel. The menu is sent to the ribbon bar as a whole after each
 * added item. Save writes command names, and Load turns them back into numbers through the
 * identifier manager, so both depend on the names staying the same.
 */
#include "libribbon/ribbon_quick_access.h"

#include <algorithm>

#include <image/codecs.h>
#include <image/resample.h>
#include <kmtutils/encoding.h>
#include <kmtutils/file_data.h>
#include <kmtutils/paths.h>
#include <kmtutils/reg_key.h>

namespace libribbon {

namespace {

constexpr const wchar_t* kQuickAccessValue = L"QuickAccessIdentifiers";
constexpr int kUndoKind = 7;
constexpr int kRedoKind = 8;

}  // namespace

// The sync comes last, when the button is already in the panel, on the toolbar and known to the
// bar.
IRibbonUndoRedoButton* CRibbonQuickAccessPanel::AddUndoRedo(const std::wstring& id, const std::wstring& text, int kind)
{
  auto* button = new CRibbonUndoRedoButton(m_ribbon, id, text, kind, true);
  m_undoRedoButtons.push_back(button);
  m_panel.Add(button->GetElement());
  button->AddToQuickAccessToolBar();
  if (IRibbonBackend* bar = m_ribbon->GetMFCRibbonBar())
    bar->SetQuickAccessElement(button->GetElement()->GetID(), button->GetElement());
  // Nothing to undo yet: the strip shows the new button disabled.
  m_ribbon->SyncQuickAccessCopies();
  return button;
}

IRibbonUndoRedoButton* CRibbonQuickAccessPanel::AddRedoButton(const std::wstring& id, const std::wstring& text)
{
  return AddUndoRedo(id, text, kRedoKind);
}

IRibbonUndoRedoButton* CRibbonQuickAccessPanel::AddUndoButton(const std::wstring& id, const std::wstring& text)
{
  return AddUndoRedo(id, text, kUndoKind);
}

IRibbonButton* CRibbonQuickAccessPanel::AddButton(const std::wstring& id)
{
  auto* button = new CRibbonButton(m_ribbon, id, true);
  m_buttons.push_back(button);
  m_panel.Add(button->GetElement());
  button->AddToQuickAccessToolBar();
  return button;
}

// Compares addresses, so elements that share a command number are still told apart.
bool CRibbonMainPanel::IsBottom(const CRibbonBaseElement* element) const
{
  return std::find(m_bottom.begin(), m_bottom.end(), element) != m_bottom.end();
}

// A repeated call replaces the ribbon pointer but keeps the existing panel and its items.
void CRibbonApplicationMenu::CreateMainCategory(IRibbonEx* ribbon)
{
  m_ribbon = ribbon;
  if (!m_mainPanel)
    m_mainPanel = std::make_unique<CRibbonMainPanel>();
}

CRibbonMainPanel& CRibbonApplicationMenu::RequireMainPanel()
{
  if (!m_mainPanel)
    throw std::logic_error("no application category");
  return *m_mainPanel;
}

void CRibbonApplicationMenu::AddElement(CRibbonBaseElement* element)
{
  RequireMainPanel().Add(element);
  ShowMenu();
}

// Uses the main panel without a test, so callers have to go through RequireMainPanel first.
template <class TControl>
TControl* CRibbonApplicationMenu::AddItem(TControl* control, bool bottom)
{
  m_items.push_back(control);
  if (bottom)
    m_mainPanel->AddBottom(control->GetElement());
  else
    m_mainPanel->Add(control->GetElement());
  ShowMenu();
  return control;
}

IRibbonButton* CRibbonApplicationMenu::AddButton(const std::wstring& id)
{
  // Checked before the control is created: if this throws, nothing has been allocated yet.
  RequireMainPanel();
  return AddItem(new CRibbonButton(m_ribbon, id, true), false);
}

IRibbonSeparator* CRibbonApplicationMenu::AddSeparator()
{
  RequireMainPanel();
  return AddItem(new CRibbonSeparator(m_ribbon, true, true), false);
}

IRibbonMainPanelButton* CRibbonApplicationMenu::AddToBottom(const std::wstring& id)
{
  RequireMainPanel();
  return AddItem(new CRibbonMainPanelButton(m_ribbon, id, true), true);
}

void CRibbonApplicationMenu::AddRecentFilesList(const std::wstring& label, int width)
{
  RequireMainPanel().SetRecentFiles(label, width);
}

// Rebuilds the full menu from the panel, marking the bottom entries. Before CreateMainCategory has
// run there is nothing to show and the call does nothing. The entries point to the elements
// themselves, so those must outlive the menu that shows them.
void CRibbonApplicationMenu::ShowMenu()
{
  if (!m_mainPanel || m_ribbon == nullptr)
    return;
  std::vector<RibbonMenuEntry> entries;
  for (int i = 0; i < m_mainPanel->GetCount(); ++i) {
    const CRibbonBaseElement* element = m_mainPanel->GetAt(i);
    entries.push_back(RibbonMenuEntry{element->GetID(), element->GetText(), m_mainPanel->IsBottom(element), element});
  }
  m_ribbon->GetMFCRibbonBar()->SetApplicationMenu(entries);
}

void CRibbonApplicationButton::SetToolTip(const std::wstring& text)
{
  // The class name is needed here; a plain SetToolTip would call this method again without end.
  IRibbonControlImpl::SetToolTip(text);
  Bar().SetApplicationButton(text);
}

namespace {

// The application button's image: scaled, not cut, to its fixed size, then prepared.
bool ScaleForApplicationButton(CRibbonBitmap& bitmap)
{
  // Alpha is made valid before resampling, which would otherwise mix meaningless alpha bytes into
  // the neighboring pixels.
  if (bitmap.empty() || !MakeOpaqueRibbonBitmap(bitmap))
    return false;
  constexpr int size = CRibbonApplicationButton::kImageSize;
  if (bitmap.width() != size || bitmap.height() != size)
    bitmap.pixels = image::Resample(bitmap.pixels, size, size, image::Interpolation::HighQualityBicubic);
  // The size already matches, so the fitting step returns at once and only the premultiplication
  // takes effect.
  return PrepareRibbonBitmap(bitmap, size, size);
}

}  // namespace

// A file that cannot be read or decoded gives false and leaves the present image in place.
bool CRibbonApplicationButton::SetImage(const std::wstring& path)
{
  const std::wstring fullPath = kmtutils::GetFullPath(path);
  CRibbonBitmap bitmap;
  try {
    bitmap.pixels = image::Decode(kmtutils::LoadFileData(fullPath));
  } catch (const std::exception&) {
    return false;
  }
  return SetImage(bitmap);
}

// Works on a copy, and the element receives it only after all steps succeeded. Exceptions derived
// from std::exception become false, so the old image stays.
bool CRibbonApplicationButton::SetImage(const CRibbonBitmap& bitmap)
{
  CRibbonBitmap scaled = bitmap;
  try {
    if (!ScaleForApplicationButton(scaled))
      return false;
  } catch (const std::exception&) {
    return false;
  }
  m_element.SetButtonImage(std::move(scaled));
  m_element.Redraw();
  return true;
}

// Without an identifier manager or a writable key it returns silently and earlier stored text
// remains. For three commands named Undo, nothing and Redo, the text becomes "Undo;Redo".
void CQuickAccessStateStore::Save(const std::wstring& profileKey)
{
  IControlsIdentifierManager* manager = m_ribbon->GetIdentifierManager();
  if (manager == nullptr)
    return;
  kmtutils::reg_key key;
  if (key.Create(kmtutils::HKEY_CURRENT_USER, profileKey, kmtutils::KEY_WRITE) != 0)
    return;
  const std::vector<int> commands = m_ribbon->GetMFCRibbonBarEx()->GetQuickAccessCommands();
  std::wstring text;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    try {
      const std::wstring name = manager->GetControlName(commands[i]);
      if (name.empty())
        continue;
      text += name;
      // The separator follows a name unless it is the last command of the strip, so a last
      // command without name leaves one at the end.
      if (i + 1 != commands.size())
        text += L";";
    } catch (...) {
      // One id that cannot be named costs only itself.
    }
  }
  key.SetStringValue(text, kQuickAccessValue);
}

// False means that nothing was stored and the strip is left alone. True means that the strip was
// replaced, even if none of the stored names is known any more.
bool CQuickAccessStateStore::Load(const std::wstring& profileKey)
{
  kmtutils::reg_key key;
  if (key.Open(kmtutils::HKEY_CURRENT_USER, profileKey, kmtutils::KEY_READ) != 0)
    return false;
  // No stored text can hold a zero character, so this default tells a missing value apart.
  const std::wstring missing(1, L'\0');
  const std::wstring text = key.GetStringValue(kQuickAccessValue, missing);
  if (text == missing)
    return false;
  IControlsIdentifierManager* manager = m_ribbon->GetIdentifierManager();
  std::vector<std::wstring> names;
  kmtutils::Split(text, L";", names);
  std::vector<int> commands;
  for (const std::wstring& name : names) {
    // An empty name can come from a separator at the end of the text. Without a manager no name
    // can be resolved, and the strip receives an empty list.
    if (name.empty() || manager == nullptr)
      continue;
    try {
      // Zero stands for an unknown name, which is skipped; the others keep their stored order.
      if (const int id = manager->FindId(name); id != 0)
        commands.push_back(id);
    } catch (...) {
      // One bad name costs only itself.
    }
  }
  m_ribbon->GetMFCRibbonBarEx()->SetQuickAccessCommands(commands);
  return true;
}

}  // namespace libribbon
