#pragma once
// A translator over a fixed table, for the shell dialogs' tests; a text outside it has no
// translation.

#include <map>
#include <string>
#include <utility>

#include <pyxtal_commons/dlg_translator.h>

class CMapTranslator : public pyxtal_commons::IDlgTranslator {
public:
  explicit CMapTranslator(std::map<std::wstring, std::wstring> texts) : texts_(std::move(texts)) {}
  bool HasTranslation(const std::wstring& text) const override { return texts_.count(text) != 0; }
  std::wstring Translate(const std::wstring& text) const override { return texts_.at(text); }

private:
  std::map<std::wstring, std::wstring> texts_;
};
