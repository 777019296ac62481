/*
 * Edits the quick-access strip by control identifier, while the ribbon bar keeps it as a list of
 * command numbers; the identifier manager translates between the two. Adding and removing take a
 * copy of the bar's current list, change it and pass the whole list to ReplaceQuickAccess, which
 * sets it, syncs the copies and saves. Without a ribbon and a manager, queries come back empty or
 * false and edits are refused.
 */
#include <algorithm>

#include <libribbon/ribbon_controls.h>
#include <libribbon/ribbon_panel_controls.h>
#include <libribbon/ribbon_quick_access.h>

#include "mainframe/main_frame.h"

namespace mainframe {

namespace {

// A command a copy on the strip can stand for: a button, not the menu's bottom row.
bool IsStripCommand(libribbon::IRibbonControl* control)
{
  return dynamic_cast<libribbon::IRibbonButton*>(control) != nullptr &&
         dynamic_cast<libribbon::IRibbonMainPanelButton*>(control) == nullptr;
}

}  // namespace

std::vector<std::wstring> CMainFrame::GetQuickAccessCandidates() const
{
  std::vector<std::wstring> ids;
  if (!ribbon_ || !manager_)
    return ids;
  const auto add = [&](libribbon::IRibbonControl* control) {
    // An identifier without a command number is left out, since the strip could not store it.
    if (control == nullptr || !IsStripCommand(control) || manager_->FindId(control->GetId()) == 0)
      return;
    // A control that sits both in the menu and on a tab keeps its first place, the one from the
    // menu.
    if (std::find(ids.begin(), ids.end(), control->GetId()) == ids.end())
      ids.push_back(control->GetId());
  };
  libribbon::IRibbonApplicationMenu& menu = *ribbon_->GetApplicationMenu();
  for (int i = 0; i < menu.GetCount(); ++i)
    add(menu.GetItem(static_cast<unsigned>(i)));
  libribbon::IRibbonTabs& tabs = *ribbon_->GetTabs();
  for (int t = 0; t < tabs.GetCount(); ++t) {
    libribbon::IRibbonTabPanels& panels = *tabs.GetTab(static_cast<unsigned>(t))->GetPanels();
    for (int p = 0; p < panels.GetCount(); ++p) {
      libribbon::IRibbonPanelControls& controls = *panels.GetPanel(static_cast<unsigned>(p))->GetControls();
      for (int c = 0; c < controls.GetCount(); ++c)
        add(controls.GetAt(static_cast<unsigned>(c)));
    }
  }
  return ids;
}

bool CMainFrame::IsOnQuickAccess(const std::wstring& id) const
{
  if (!ribbon_ || !manager_)
    return false;
  const int commandId = manager_->FindId(id);
  const std::vector<int> commands = ribbon_->GetMFCRibbonBarEx()->GetQuickAccessCommands();
  // FindId gives 0 for an unknown identifier, so 0 must not match an entry of the list.
  return commandId != 0 && std::find(commands.begin(), commands.end(), commandId) != commands.end();
}

bool CMainFrame::AddToQuickAccess(const std::wstring& id)
{
  if (!ribbon_ || !manager_ || IsOnQuickAccess(id))
    return false;
  const int commandId = manager_->FindId(id);
  if (commandId == 0)
    return false;
  std::vector<int> commands = ribbon_->GetMFCRibbonBarEx()->GetQuickAccessCommands();
  commands.push_back(commandId);
  ReplaceQuickAccess(commands);
  return true;
}

bool CMainFrame::RemoveFromQuickAccess(const std::wstring& id)
{
  if (!ribbon_ || !manager_ || !IsOnQuickAccess(id))
    return false;
  std::vector<int> commands = ribbon_->GetMFCRibbonBarEx()->GetQuickAccessCommands();
  // Erases every entry with this number, so a list that held it twice is cleared in one call.
  std::erase(commands, manager_->FindId(id));
  ReplaceQuickAccess(commands);
  return true;
}

void CMainFrame::ReplaceQuickAccess(const std::vector<int>& commands)
{
  // Uses ribbon_ without a check, so callers must have tested it. The list is set before the
  // copies are synced, as the sync works on the new strip.
  ribbon_->GetMFCRibbonBarEx()->SetQuickAccessCommands(commands);
  ribbon_->SyncQuickAccessCopies();
  // With no profile key the change lasts as long as the frame and is not stored.
  if (!profileKey_.empty())
    SaveRibbonState(profileKey_);
}

}  // namespace mainframe
