#pragma once
// The entry object of the quiz builder core, one per process: the current publishing quiz,
// the skins, the publishing settings and two skin identifiers kept for the automation side.

#include <functional>
#include <memory>
#include <string>

#include "libLumbrel/quiz.h"
#include "libLumbrel/settings.h"
#include "libLumbrel/skins.h"

namespace libLumbrel {

class ICore {
public:
  // Never absent: a new core starts with an empty quiz.
  virtual IQuiz& GetCurrentQuiz() = 0;
  virtual const IQuiz& GetCurrentQuiz() const = 0;
  // Both make the quiz at the path current and return it; on failure the previous quiz
  // stays current and the quiz's exception reaches the caller. The path may be the current
  // quiz's own archive (GetArchive().GetPath()), also when that is a temporary file.
  virtual IQuiz& OpenQuiz(const std::wstring& path) = 0;
  // Replaces (or makes) the file at the path by a new quiz file with an empty quiz.
  virtual IQuiz& CreateNewQuiz(const std::wstring& path) = 0;
  virtual ISkins& GetSkins() = 0;
  virtual const ISkins& GetSkins() const = 0;
  virtual std::wstring GetDefaultSkinModuleId() const = 0;
  virtual void SetDefaultSkinModuleId(const std::wstring& id) = 0;
  virtual std::wstring GetCurrentSkinId() const = 0;
  virtual void SetCurrentSkinId(const std::wstring& id) = 0;
  virtual ISettings& GetSettings() = 0;
  virtual const ISettings& GetSettings() const = 0;
  virtual ~ICore() = default;
};

class CCore : public ICore {
public:
  // Default settings, an empty quiz, no skins, empty skin identifiers.
  CCore();
  ~CCore() override;
  CCore(const CCore&) = delete;
  CCore& operator=(const CCore&) = delete;

  IQuiz& GetCurrentQuiz() override { return *quiz_; }
  const IQuiz& GetCurrentQuiz() const override { return *quiz_; }
  IQuiz& OpenQuiz(const std::wstring& path) override;
  IQuiz& CreateNewQuiz(const std::wstring& path) override;
  ISkins& GetSkins() override { return skins_; }
  const ISkins& GetSkins() const override { return skins_; }
  std::wstring GetDefaultSkinModuleId() const override { return defaultSkinModuleId_; }
  void SetDefaultSkinModuleId(const std::wstring& id) override { defaultSkinModuleId_ = id; }
  std::wstring GetCurrentSkinId() const override { return currentSkinId_; }
  void SetCurrentSkinId(const std::wstring& id) override { currentSkinId_ = id; }
  ISettings& GetSettings() override { return *settings_; }
  const ISettings& GetSettings() const override { return *settings_; }

  // Called each time a new quiz has taken the place of the current one (which is gone by
  // then), whoever asked for it: holders of the old quiz let it go. Empty for none.
  void SetQuizReplacedListener(std::function<void()> listener) { quizReplaced_ = std::move(listener); }

private:
  IQuiz& ReplaceQuiz(const std::wstring& path, bool create);

  // Declared so that destruction frees the identifiers, the skins, the quiz, then the
  // settings.
  std::unique_ptr<CSettings> settings_;
  std::unique_ptr<CQuiz> quiz_;
  CSkins skins_;
  std::wstring defaultSkinModuleId_;
  std::wstring currentSkinId_;
  std::function<void()> quizReplaced_;
};

}  // namespace libLumbrel
