#pragma once
// The Quiz object: the current quiz of a Core's quiz builder core. It turns the video
// notifications of the generations it starts into the Core's events.

#include <memory>
#include <string>

#include <libLumbrel/build_listeners.h>
#include <libLumbrel/compression_settings.h>
#include <libLumbrel/quiz.h>
#include <libLumbrel/skins.h>

#include "automation/status.h"

namespace automation {

class CCore;
class IAs3GenerationSettings;

// A client passes any number as the type; the fixed underlying type keeps every number a
// value the core can check and refuse.
enum QuizType : int { QT_GRADED = 0, QT_SURVEY = 1 };

class CQuiz : public std::enable_shared_from_this<CQuiz>, private libLumbrel::IVideoProcessingListener {
public:
  static std::shared_ptr<CQuiz> Create();
  ~CQuiz() override;
  CQuiz(const CQuiz&) = delete;
  CQuiz& operator=(const CQuiz&) = delete;

  // The owner is not counted: it detaches this object before it goes.
  void Attach(CCore* owner, libLumbrel::IQuiz* quiz, const libLumbrel::ISkins* skins,
              const libLumbrel::ICompressionSettings* compression);
  void Detach();

  Status GetPath(std::wstring& path) const;
  Status GetTitle(std::wstring& title) const;
  Status PutTitle(const std::wstring& title);
  Status GetCore(std::shared_ptr<CCore>& core) const;
  // An empty path saves to the quiz's own file.
  Status Save(const std::wstring& filePath);
  Status GenerateFlashQuizResources(const std::wstring& destinationResourceFilePath);
  // The settings are read once, when the call starts; InvalidArg without settings.
  Status GenerateAs3Swf(const std::wstring& outputFilePath, const std::shared_ptr<IAs3GenerationSettings>& settings);
  Status GetDefaultSkinModuleId(std::wstring& id) const;
  // Fail when the skin the quiz names is not installed; a quiz that names none has the first.
  Status GetCurrentSkinId(std::wstring& id) const;
  Status GetAllowInterruption(Bool& allow) const;
  // Whether every slide is a kind this edition's editor makes.
  Status GetAllQuestionsSupported(Bool& supported) const;
  Status GetHasScreenshot(Bool& has) const;
  Status ExtractScreenshot(const std::wstring& outputFilePath);
  Status GetQuizType(QuizType& type) const;

  // "DebugMode" of the machine-wide application key: a generation keeps its files.
  static bool IsDebugMode();

private:
  CQuiz() = default;
  bool Usable() const { return attached_ && quiz_ != nullptr; }
  template <typename Run>
  Status Generate(Run&& run);

  void OnConvertQuizVideoStart() override;
  void OnConvertQuizVideoProgress(double progress) override;
  void OnConvertQuizVideoEnd() override;

  CModuleLock lock_;
  CCore* owner_ = nullptr;
  libLumbrel::IQuiz* quiz_ = nullptr;
  const libLumbrel::ISkins* skins_ = nullptr;
  const libLumbrel::ICompressionSettings* compression_ = nullptr;
  bool attached_ = false;
};

}  // namespace automation
