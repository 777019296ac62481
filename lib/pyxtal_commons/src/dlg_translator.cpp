/*
 * Replaces the texts in a dialog's window tree with translations, using each window's current text
 * as the lookup key, and does so before the dialog's own initialisation runs.
 */
#include "pyxtal_commons/dlg_translator.h"

#include <libi18n/global_translator.h>

namespace pyxtal_commons {

bool CTranslator::HasTranslation(const std::wstring& text) const { return libi18n::HasTranslation(text); }

std::wstring CTranslator::Translate(const std::wstring& text) const { return libi18n::TranslateString(text); }

void TranslateDialog(const IDlgTranslator* translator, ITranslatableWindow& window)
{
  if (translator == nullptr) return;
  const std::wstring text = window.GetText();
  // Empty texts are skipped before the lookup, so a translator that knows an empty key cannot fill
  // blank windows.
  if (!text.empty() && translator->HasTranslation(text)) window.SetText(translator->Translate(text));
  for (std::size_t i = 0; i < window.GetChildCount(); ++i) TranslateDialog(translator, window.GetChild(i));
}

std::wstring CAutoTranslateCommon::TranslateText(const std::wstring& text) const
{
  if (translator_ != nullptr && translator_->HasTranslation(text)) return translator_->Translate(text);
  return text;
}

void CAutoTranslateDlgCommon::InitTranslatedDialog(ITranslatableWindow& dialog)
{
  // Translation comes first so that OnInitDialog sees translated texts and has the last word on
  // them.
  TranslateDialog(GetTranslator(), dialog);
  OnInitDialog();
}

}  // namespace pyxtal_commons
