#pragma once
// The message table of a language file: root "language", one "messages" element, and a
// "message" element per text with its id in the attribute "id".
//
// Ids and texts are kept as the file writes them, where backslash-n, backslash-r and
// backslash-t stand for a line feed, a carriage return and a tab. Lookups escape the id they
// are given and unescape the text they return.

#include <map>
#include <string>

namespace libi18n {

// Escaped id to escaped text, ordered by code unit.
using MessageTable = std::map<std::wstring, std::wstring>;

class CLanguageSimpleFile {
public:
  CLanguageSimpleFile();
  virtual ~CLanguageSimpleFile();
  CLanguageSimpleFile(const CLanguageSimpleFile&) = delete;
  CLanguageSimpleFile& operator=(const CLanguageSimpleFile&) = delete;

  // False when the file cannot be loaded (CException); the table is then empty.
  bool Load(const std::wstring& path);
  // Throws CException. A non-empty schema text is refused: the file is never validated.
  void LoadFile(const std::wstring& path, const std::string& schema);

  bool HasMessage(const std::wstring& id) const;
  bool Contains(const std::wstring& escapedId) const;
  // The unescaped text of the id; empty when the table lacks it.
  std::wstring GetMessage(const std::wstring& id) const;

private:
  MessageTable messages_;
};

// Fills the table from the file; on failure the table is left empty. Throws CException for
// every failure, with the file's path in the text.
void LoadLanguageFile(MessageTable& table, const std::wstring& path, const std::string& schema);
// The same, but failures of reading and of the XML binding come out as the binding
// runtime's exceptions; only a repeated id is a CException.
void ParseLanguageFile(MessageTable& table, const std::wstring& path, const std::string& schema);
// Copies the text of the escaped id; throws CException when the table lacks it.
void FindMessage(const MessageTable& table, const std::wstring& escapedId, std::wstring& text);

// Line feed, carriage return and tab to their backslash escapes, and back. There is no
// escape for the backslash itself.
std::wstring EscapeText(const std::wstring& text);
std::wstring UnescapeText(const std::wstring& text);

}  // namespace libi18n
