#pragma once

#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

namespace libi18n {

class CLanguageSimpleFile;
class CMessageTranslator;

// A translator over the language file at path, or an empty pointer when it does not load.
boost::shared_ptr<CMessageTranslator> CreateMessageTranslator(const std::wstring& path);

// Answers text lookups by message id for the whole run; the table never changes after loading.
class CMessageTranslator {
public:
  CMessageTranslator();
  virtual ~CMessageTranslator();
  CMessageTranslator(const CMessageTranslator&) = delete;
  CMessageTranslator& operator=(const CMessageTranslator&) = delete;

  bool HasMessage(const std::wstring& id) const;
  // Empty when the file lacks the id.
  std::wstring GetMessage(const std::wstring& id) const;

private:
  friend boost::shared_ptr<CMessageTranslator> CreateMessageTranslator(const std::wstring& path);

  std::unique_ptr<CLanguageSimpleFile> file_;
};

}  // namespace libi18n
