/*
 * Keeps a language file's messages in a table keyed by escaped id. HasMessage and GetMessage
 * escape the id before the lookup, and GetMessage also unescapes the text it finds, so callers
 * work with real line feeds, carriage returns and tabs. LoadFile and FindMessage report failure by
 * throwing CException; Load and GetMessage turn that into false and an empty string.
 */
#include "libi18n/language_simple_file.h"

#include "kmtutils/text.h"
#include "libi18n/exception.h"

namespace libi18n {

CLanguageSimpleFile::CLanguageSimpleFile() = default;
CLanguageSimpleFile::~CLanguageSimpleFile() = default;

bool CLanguageSimpleFile::Load(const std::wstring& path)
{
  try {
    LoadFile(path, std::string());
  } catch (const CException&) {
    return false;
  }
  return true;
}

void CLanguageSimpleFile::LoadFile(const std::wstring& path, const std::string& schema)
{
  LoadLanguageFile(messages_, path, schema);
}

bool CLanguageSimpleFile::HasMessage(const std::wstring& id) const { return Contains(EscapeText(id)); }

bool CLanguageSimpleFile::Contains(const std::wstring& escapedId) const { return messages_.count(escapedId) != 0; }

// An unknown id and a stored empty text both give an empty string; HasMessage tells them apart.
std::wstring CLanguageSimpleFile::GetMessage(const std::wstring& id) const
{
  std::wstring text;
  try {
    FindMessage(messages_, EscapeText(id), text);
  } catch (const CException&) {
    return std::wstring();
  }
  return UnescapeText(text);
}

void FindMessage(const MessageTable& table, const std::wstring& escapedId, std::wstring& text)
{
  const auto found = table.find(escapedId);
  if (found == table.end())
    throw CException(L"find messgae with id \"" + escapedId + L"\"");
  // Assigned only after the id is found, so text keeps its value when the exception is thrown.
  text = found->second;
}

std::wstring EscapeText(const std::wstring& text)
{
  std::wstring result = kmtutils::ReplaceAll(text, L"\n", L"\\n");
  result = kmtutils::ReplaceAll(result, L"\r", L"\\r");
  return kmtutils::ReplaceAll(result, L"\t", L"\\t");
}

std::wstring UnescapeText(const std::wstring& text)
{
  std::wstring result = kmtutils::ReplaceAll(text, L"\\n", L"\n");
  result = kmtutils::ReplaceAll(result, L"\\r", L"\r");
  return kmtutils::ReplaceAll(result, L"\\t", L"\t");
}

}  // namespace libi18n
