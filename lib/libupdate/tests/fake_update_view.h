/*
 * Lets the rules of the update and preferences dialogs run without real windows. The dialog
 * classes drive these views through their interfaces, and each call changes a public map, list or
 * counter that a test reads afterwards. Text widths are a fixed number of pixels per character, so
 * the expected layout can be worked out by hand.
 */
#pragma once
// A window for the update dialog's rules that only records: which controls show, their texts
// and places, what the page view was given and how the dialog ended. It starts as dialog
// 35000 does, one dialog unit taken as one pixel.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <libupdate/preferences_dlg.h>
#include <libupdate/update_dlg.h>

namespace updatetest {

using customcontrols::Rect;

// Turns position and size into corners: At(200, 260, 50, 14) is the rectangle from 200, 260 to
// 250, 274.
inline Rect At(int x, int y, int w, int h) { return Rect{x, y, x + w, y + h}; }

class FakeUpdateView : public libupdate::IUpdateDlgView {
public:
  FakeUpdateView()
  {
    using namespace libupdate;
    // Only the status line starts visible; whatever else a test finds showing was shown by the
    // dialog's code.
    const struct {
      int id;
      Rect rect;
      const wchar_t* text;
      bool visible;
    } controls[] = {
        {kUpdateActionButton, At(200, 260, 50, 14), L"OK", false},
        {kUpdateCancel, At(254, 260, 51, 14), L"Cancel", false},
        {kUpdateTitle, At(11, 6, 294, 12), L"IDS_UPDATE_AVAILABLE", false},
        {kUpdateInstalledLabel, At(11, 21, 66, 8), L"Installed version:", false},
        {kUpdateInstalledVersion, At(79, 21, 72, 12), L"", false},
        {kUpdateOfferedLabel, At(11, 31, 66, 8), L"Available version:", false},
        {kUpdateOfferedVersion, At(79, 31, 72, 12), L"", false},
        {kUpdateStatusLine, At(7, 129, 298, 34), L"IDS_UPDATE_CHECKING", true},
        {kUpdateBrowser, At(7, 47, 298, 207), L"", false},
        {kUpdatePreferences, At(7, 260, 50, 14), L"Preferences", false},
        {kUpdateNoUpdateLine, At(7, 149, 298, 8), L"No updates were found", false},
    };
    for (const auto& c : controls) {
      rects[c.id] = c.rect;
      texts[c.id] = c.text;
      visible[c.id] = c.visible;
    }
  }

  // Here and in the calls below, at() throws for an id missing from the table, so a wrong control
  // id fails the test instead of quietly adding an entry.
  void ShowControl(int id, bool show) override { visible.at(id) = show; }
  void SetControlText(int id, const std::wstring& text) override { texts.at(id) = text; }
  std::wstring GetControlText(int id) const override { return texts.at(id); }
  Rect GetControlRect(int id) const override { return rects.at(id); }
  void MoveControl(int id, const Rect& rect) override { rects.at(id) = rect; }
  // Seven pixels a character.
  int GetTextWidth(int, const std::wstring& text) const override { return 7 * static_cast<int>(text.size()); }
  // Takes the place of resizing and centring the window, so centred counts how often the dialog
  // set its size.
  void SetClientSize(int width, int height) override
  {
    client = Rect{0, 0, width, height};
    ++centred;
  }
  Rect GetClientRect() const override { return client; }
  void ShowPageFile(const std::wstring& path) override { pageFiles.push_back(path); }
  void ShowPageLink(const std::wstring& url) override { pageLinks.push_back(url); }
  // Only records the code. The dialog's code runs on after it, and ending twice shows as two
  // entries.
  void EndDialog(int code) override { endCodes.push_back(code); }
  // The test acts as the user through onPreferences while the preferences dialog would be open;
  // without it the call returns at once.
  void RunPreferences(libupdate::CPreferencesDlg& preferences) override
  {
    ++preferencesRuns;
    if (onPreferences) onPreferences(preferences);
  }

  std::map<int, Rect> rects;
  std::map<int, std::wstring> texts;
  std::map<int, bool> visible;
  Rect client{0, 0, 624, 562};
  int centred = 0;
  std::vector<std::wstring> pageFiles;
  std::vector<std::wstring> pageLinks;
  std::vector<int> endCodes;
  int preferencesRuns = 0;
  std::function<void(libupdate::CPreferencesDlg&)> onPreferences;
};

// The same kind of recorder for the preferences dialog. A selected of -1 means that no choice was
// made yet.
class FakePreferencesView : public libupdate::IPreferencesDlgView {
public:
  FakePreferencesView()
  {
    rects[libupdate::kPreferencesLabel] = At(11, 12, 110, 10);
    rects[libupdate::kPreferencesInterval] = At(124, 11, 95, 30);
    texts[libupdate::kPreferencesLabel] = L"Automatically check for updates:";
  }
  void SetChoices(const std::vector<std::wstring>& c) override { choices = c; }
  void SelectChoice(int choice) override { selected = choice; }
  std::wstring GetControlText(int id) const override { return texts.at(id); }
  Rect GetControlRect(int id) const override { return rects.at(id); }
  void MoveControl(int id, const Rect& rect) override { rects.at(id) = rect; }
  // Five pixels a character make the label's 32 characters 160 wide. That is more than its 110
  // pixels, and from its left edge at 11 it would reach 171, past the list that begins at 124.
  int GetTextWidth(int, const std::wstring& text) const override { return 5 * static_cast<int>(text.size()); }
  void EndDialog(int code) override { endCodes.push_back(code); }

  std::map<int, Rect> rects;
  std::map<int, std::wstring> texts;
  std::vector<std::wstring> choices;
  int selected = -1;
  std::vector<int> endCodes;
};

}  // namespace updatetest
