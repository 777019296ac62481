#pragma once
// The update dialogs' translator: the host's translator when it gave one, else none (the
// dialogs then keep their English texts).

#include <pyxtal_commons/dlg_translator.h>

namespace libupdate {

class CUpdateTranslator : public pyxtal_commons::IDlgTranslator {
public:
  explicit CUpdateTranslator(const pyxtal_commons::IDlgTranslator* host = nullptr) : host_(host) {}
  bool HasTranslation(const std::wstring& text) const override
  {
    return host_ != nullptr && host_->HasTranslation(text);
  }
  std::wstring Translate(const std::wstring& text) const override
  {
    return HasTranslation(text) ? host_->Translate(text) : text;
  }

private:
  const pyxtal_commons::IDlgTranslator* host_;
};

}  // namespace libupdate
