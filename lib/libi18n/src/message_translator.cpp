/*
 * Answers message lookups by passing them to the language file it owns. CreateMessageTranslator
 * hands out a translator only after its file has loaded, and a null pointer when Load reports
 * failure.
 */
#include "libi18n/message_translator.h"

#include "libi18n/language_simple_file.h"

namespace libi18n {

CMessageTranslator::CMessageTranslator() : file_(std::make_unique<CLanguageSimpleFile>()) {}

CMessageTranslator::~CMessageTranslator() = default;

bool CMessageTranslator::HasMessage(const std::wstring& id) const { return file_->HasMessage(id); }

std::wstring CMessageTranslator::GetMessage(const std::wstring& id) const { return file_->GetMessage(id); }

boost::shared_ptr<CMessageTranslator> CreateMessageTranslator(const std::wstring& path)
{
  boost::shared_ptr<CMessageTranslator> translator(new CMessageTranslator());
  if (!translator->file_->Load(path))
    return boost::shared_ptr<CMessageTranslator>();
  return translator;
}

}  // namespace libi18n
