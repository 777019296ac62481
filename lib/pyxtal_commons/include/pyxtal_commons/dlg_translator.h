#pragma once
// The translating dialog base, without the UI toolkit. A dialog's caption and the texts of its
// controls are written in English in the dialog itself; when the dialog opens, every text for
// which the translator has a translation is replaced by it, before the dialog's own
// initialisation runs. The toolkit half (CAutoTranslateDlg, TranslateDialog over a window)
// lives in pyxtal_commons_wx.
//
// A dialog that wants this derives its view from CAutoTranslateDlg and hands it a translator:
// CTranslator for the program's language file, or an adapter of its own.

#include <cstddef>
#include <string>

namespace pyxtal_commons {

class IDlgTranslator {
public:
  virtual ~IDlgTranslator() = default;
  virtual bool HasTranslation(const std::wstring& text) const = 0;
  virtual std::wstring Translate(const std::wstring& text) const = 0;
};

// The process-wide translator of libi18n: a dialog text is looked up as a message id.
class CTranslator : public IDlgTranslator {
public:
  bool HasTranslation(const std::wstring& text) const override;
  std::wstring Translate(const std::wstring& text) const override;
};

// A window as the translation sees it: its text (a dialog's caption, a control's label) and
// its child windows, in the toolkit's order.
class ITranslatableWindow {
public:
  virtual ~ITranslatableWindow() = default;
  virtual std::wstring GetText() const = 0;
  virtual void SetText(const std::wstring& text) = 0;
  virtual std::size_t GetChildCount() const = 0;
  // Valid while the window is; index below GetChildCount.
  virtual ITranslatableWindow& GetChild(std::size_t index) = 0;
};

// Replaces the window's text and those of its children, children of children included, by
// their translations; a text without one, and an empty text, stay as they are. A null
// translator translates nothing.
void TranslateDialog(const IDlgTranslator* translator, ITranslatableWindow& window);

// Holds the translator of one dialog (borrowed; none is allowed).
class CAutoTranslateCommon {
public:
  explicit CAutoTranslateCommon(const IDlgTranslator* translator = nullptr) : translator_(translator) {}
  void SetTranslator(const IDlgTranslator* translator) { translator_ = translator; }
  const IDlgTranslator* GetTranslator() const { return translator_; }
  // The translation of the text, or the text itself.
  std::wstring TranslateText(const std::wstring& text) const;

private:
  const IDlgTranslator* translator_;
};

// The dialog's half of the base: at initialisation the texts are translated first, then the
// dialog's own OnInitDialog runs.
class CAutoTranslateDlgCommon : public CAutoTranslateCommon {
public:
  using CAutoTranslateCommon::CAutoTranslateCommon;
  virtual ~CAutoTranslateDlgCommon() = default;

protected:
  // Called by the view when the dialog initialises.
  void InitTranslatedDialog(ITranslatableWindow& dialog);
  virtual void OnInitDialog() {}
};

// Whenever the application is activated or deactivated, the dialog takes the keyboard focus,
// so that a modal dialog never leaves the focus on a window it disabled.
class CAlwaysActivatedWindow {
public:
  virtual ~CAlwaysActivatedWindow() = default;
  void OnActivateApp(bool /*active*/) { FocusDialog(); }

protected:
  virtual void FocusDialog() = 0;
};

}  // namespace pyxtal_commons
