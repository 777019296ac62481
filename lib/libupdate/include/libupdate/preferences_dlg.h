#pragma once
// The preferences dialog (35013): how often the program checks by itself. Plain rules over a
// view; the toolkit view implements IPreferencesDlgView.

#include <optional>
#include <string>
#include <vector>

#include <customcontrols/geometry.h>
#include <kmtutils/resources.h>

namespace pyxtal_commons {
class IDlgTranslator;
}

namespace libupdate {

class IUpdateDlgController;

enum PreferencesDlgControl : int {
  kPreferencesSave = 1,    // IDOK
  kPreferencesCancel = 2,  // IDCANCEL
  kPreferencesLabel = 1011,
  kPreferencesInterval = 35005,
};
constexpr int kPreferencesDialogId = 35013;
// Between the label and the combo box.
constexpr int kPreferencesLabelGap = 6;

class IPreferencesDlgView {
public:
  virtual ~IPreferencesDlgView() = default;
  virtual void SetChoices(const std::vector<std::wstring>& choices) = 0;
  virtual void SelectChoice(int choice) = 0;
  virtual std::wstring GetControlText(int id) const = 0;
  virtual customcontrols::Rect GetControlRect(int id) const = 0;
  virtual void MoveControl(int id, const customcontrols::Rect& rect) = 0;
  virtual int GetTextWidth(int id, const std::wstring& text) const = 0;
  virtual void EndDialog(int code) = 0;
};

class CPreferencesDlg {
public:
  CPreferencesDlg(IUpdateDlgController* controller, const pyxtal_commons::IDlgTranslator* translator,
                  std::optional<kmtutils::ResourceName> icon);

  void SetChoices(const std::vector<std::wstring>& choices) { choices_ = choices; }
  void SetInitialChoice(int choice) { initialChoice_ = choice; }

  void Attach(IPreferencesDlgView* view) { view_ = view; }
  void Detach() { view_ = nullptr; }
  // After the view's controls are made and translated: the choices, the initial one
  // selected, the label as wide as its text and the combo box beside it.
  void OnInitDialog();
  void OnSelectionChanged(int choice) { currentChoice_ = choice; }
  // Save: the controller takes the current choice, then the dialog ends with IDOK.
  void OnSave();
  // Nothing changes; the dialog ends with IDCANCEL.
  void OnCancel();

  const pyxtal_commons::IDlgTranslator* GetTranslator() const { return translator_; }
  const std::optional<kmtutils::ResourceName>& GetIcon() const { return icon_; }
  const std::vector<std::wstring>& GetChoices() const { return choices_; }
  int GetInitialChoice() const { return initialChoice_; }
  int GetCurrentChoice() const { return currentChoice_; }

private:
  IUpdateDlgController* controller_;
  const pyxtal_commons::IDlgTranslator* translator_;
  std::vector<std::wstring> choices_;
  int initialChoice_ = 0;
  int currentChoice_ = 0;
  std::optional<kmtutils::ResourceName> icon_;
  IPreferencesDlgView* view_ = nullptr;
};

}  // namespace libupdate
