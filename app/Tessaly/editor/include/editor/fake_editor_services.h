/*
 * Appends one string per call to a single list, so a test can check the calls, their order and the
 * recorded arguments together. Owner windows are left out of the records, and the list is never
 * cleared during the object's life.
 */
#pragma once
// Records what the editor window asks of the application, as text ("ShowAboutDialog()",
// "AddToRecentFiles(/q/a.quiz)"), for the tests of the editor's actions.

#include <string>
#include <vector>

#include "editor/editor_services.h"

class CFakeEditorServices : public IEditorServices {
public:
  void ShowQuickStart(ui::HWND, const std::vector<std::wstring>& textKeys, const DialogRect&) override
  {
    // Records the number of keys, not their text, and drops the place: three keys give
    // "ShowQuickStart(3)".
    calls_.push_back(L"ShowQuickStart(" + std::to_wstring(textKeys.size()) + L")");
  }
  void PrepareQuickStart(ui::HWND, const std::vector<std::wstring>& textKeys) override
  {
    calls_.push_back(L"PrepareQuickStart(" + std::to_wstring(textKeys.size()) + L")");
  }
  void CloseQuickStart() override { calls_.push_back(L"CloseQuickStart()"); }
  void CentreQuickStart(const DialogRect& place) override
  {
    calls_.push_back(L"CentreQuickStart(" + std::to_wstring(place.left) + L"," + std::to_wstring(place.top) + L"," +
                     std::to_wstring(place.width) + L"," + std::to_wstring(place.height) + L")");
  }
  void ShowAboutDialog(ui::HWND) override { calls_.push_back(L"ShowAboutDialog()"); }
  void ShowPreview(ui::HWND, const std::wstring& title, const std::wstring& playerPath,
                   const std::wstring& previewXmlPath) override
  {
    // The commas are not escaped, so a title "A,B" reads like two arguments.
    calls_.push_back(L"ShowPreview(" + title + L"," + playerPath + L"," + previewXmlPath + L")");
  }
  void ShowVideoPreview(ui::HWND, const std::wstring& videoPath) override
  {
    calls_.push_back(L"ShowVideoPreview(" + videoPath + L")");
  }
  void AddToRecentFiles(const std::wstring& path) override { calls_.push_back(L"AddToRecentFiles(" + path + L")"); }
  void SetBusyCursor(bool busy) override { calls_.push_back(busy ? L"BusyCursor(on)" : L"BusyCursor(off)"); }

  // Refers to the live list: later calls show up in it, so copy it to keep a snapshot.
  const std::vector<std::wstring>& Calls() const { return calls_; }

private:
  std::vector<std::wstring> calls_;
};
