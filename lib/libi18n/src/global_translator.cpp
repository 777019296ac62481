#include "libi18n/global_translator.h"

#include <mutex>

#include "libi18n/message_translator.h"

namespace libi18n {

namespace {

// Installed once at start-up and read from the UI thread; the lock only keeps a stray
// reader on another thread from seeing a half-replaced pointer.
std::mutex translatorLock;
boost::shared_ptr<CMessageTranslator> globalTranslator;

boost::shared_ptr<CMessageTranslator> CurrentTranslator()
{
  std::lock_guard<std::mutex> lock(translatorLock);
  return globalTranslator;
}

}  // namespace

void SetGlobalTranslator(const boost::shared_ptr<CMessageTranslator>& translator)
{
  boost::shared_ptr<CMessageTranslator> previous = translator;
  {
    std::lock_guard<std::mutex> lock(translatorLock);
    globalTranslator.swap(previous);
  }
  // The old translator is released here, outside the lock.
}

std::wstring TranslateString(const std::wstring& key)
{
  const boost::shared_ptr<CMessageTranslator> translator = CurrentTranslator();
  return translator ? translator->GetMessage(key) : std::wstring();
}

bool HasTranslation(const std::wstring& key)
{
  const boost::shared_ptr<CMessageTranslator> translator = CurrentTranslator();
  return translator && translator->HasMessage(key);
}

}  // namespace libi18n
