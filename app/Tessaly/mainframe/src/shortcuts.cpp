/*
 * Maps key presses to frame commands through one table. An entry names either a ribbon control,
 * which runs through the same handler as a ribbon command, or an editor method called directly.
 * OnShortcut walks the table to run a key, and GetShortcutTexts walks it to give the key texts by
 * command number.
 */
#include <libribbon/ribbon.h>

#include "mainframe/main_frame.h"

namespace mainframe {

namespace {

// Order matters where a key appears twice: the first entry whose control the frame has built wins.
constexpr FrameShortcut kShortcuts[] = {
    {'N', true, false, L"newGradedBtnId", nullptr, L"Ctrl+N"},
    {'O', true, false, L"openBtnId", nullptr, L"Ctrl+O"},
    {'S', true, false, L"saveBtnId", nullptr, L"Ctrl+S"},
    {'S', true, true, L"saveasBtnId", nullptr, L"Ctrl+Shift+S"},
    {'W', true, false, L"closeBtnId", nullptr, L"Ctrl+W"},
    {'Q', true, false, L"exitBtnId", nullptr, L"Ctrl+Q"},
    // The help page of the frame: the base frame's knowledge base, the edition's forum.
    {kKeyF1, false, false, L"knowledgeBaseBtnId", nullptr, L"F1"},
    {kKeyF1, false, false, L"forumBtnId", nullptr, L"F1"},
    {'Z', true, false, nullptr, &IEditQuizWnd::CallUndo, L"Ctrl+Z"},
    {'Y', true, false, nullptr, &IEditQuizWnd::CallRedo, L"Ctrl+Y"},
    {'Z', true, true, nullptr, &IEditQuizWnd::CallRedo, L"Ctrl+Shift+Z"},
};

}  // namespace

std::span<const FrameShortcut> GetFrameShortcuts() { return kShortcuts; }

bool CMainFrame::OnShortcut(int key, bool ctrl, bool shift, bool alt)
{
  // Windows reports AltGr as Ctrl+Alt, so accepting Alt here would swallow characters typed with
  // it.
  if (alt || !ribbon_ || !manager_)
    return false;
  bool matched = false;
  for (const FrameShortcut& shortcut : kShortcuts) {
    if (shortcut.key != key || shortcut.ctrl != ctrl || shortcut.shift != shift)
      continue;
    // Stays true when no entry's control is built, so the key still counts as consumed.
    matched = true;
    // Undo and Redo consume the key even with no quiz open; they just do nothing then.
    if (shortcut.call != nullptr) {
      IEditQuizWnd* editor = Editor();
      if (editor != nullptr && editor->IsQuizOpen())
        (editor->*shortcut.call)();
      return true;
    }
    std::vector<libribbon::IRibbonControl*> controls;
    ribbon_->GetControls(shortcut.id, controls);
    if (controls.empty())
      continue;  // a control the frame does not build: the next one with the key
    // A disabled control swallows its key without running, as with Ctrl+S while Save is off.
    if (controls.front()->IsEnabled())
      OnRibbonCommandRange(manager_->FindId(shortcut.id));
    return true;
  }
  return matched;
}

std::map<int, std::wstring> CMainFrame::GetShortcutTexts() const
{
  std::map<int, std::wstring> texts;
  if (!ribbon_ || !manager_)
    return texts;
  for (const FrameShortcut& shortcut : kShortcuts) {
    if (shortcut.id == nullptr)
      continue;
    const int commandId = manager_->FindId(shortcut.id);
    // Controls the frame lacks have no number and get no text.
    if (commandId != 0)
      texts.emplace(commandId, shortcut.text);
  }
  return texts;
}

}  // namespace mainframe
