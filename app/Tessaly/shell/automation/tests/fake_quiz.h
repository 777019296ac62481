/*
 * Lets a test drive a generation and its events without running the real pipeline. A generation
 * called on the fake quiz notes its keepFiles flag and passes the listeners to the test's script,
 * which may raise notifications such as those of ConvertOneClip. The sink, once advised on a Core,
 * turns each event into a short string, so a test can compare the whole sequence in order.
 */
#pragma once
// A publishing quiz whose generations run a script instead of the pipeline, and a sink that
// writes down the Core's events as a client would see them.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <libLumbrel/build_listeners.h>
#include <libLumbrel/compression_settings.h>
#include <libLumbrel/quiz.h>
#include <libLumbrel/skins.h>
#include <libquizdom/quiz.h>
#include <libquizdom/settings.h>

#include "automation/core.h"

namespace automation_test {

class CFakeQuiz : public libLumbrel::IQuiz {
public:
  // What a generation does: it gets the run's listeners and the AS3 settings (null for AS2).
  using Run = std::function<void(const libLumbrel::ICustomBuildStepListeners*, const libLumbrel::IAS3GenerationSettings*)>;

  libquizdom::IQuiz& GetQuizDocument() override { return document; }
  const libquizdom::IQuiz& GetQuizDocument() const override { return document; }
  std::int32_t GetQuizType() const override { return quizType; }
  std::wstring GetPath() const override { return L"/quizzes/fake.quiz"; }
  std::wstring GetTitle() const override { return document.GetTitle(); }
  void SetTitle(const std::wstring& title) override { document.SetTitle(title); }
  // Throws, so a test that strays into saving fails visibly instead of passing on a call that did
  // nothing.
  void Save(const std::wstring&) override { throw std::logic_error("not in the fake"); }
  void GenerateFlashQuizResources(const std::wstring&, const libLumbrel::ICompressionSettings&,
                                  const libLumbrel::ICustomBuildStepListeners* listeners,
                                  libLumbrel::IQuizResourceConversionListener*, bool keepFiles) override
  {
    // Noted before the script runs, so the flag is on record even when the script throws. With no
    // script set the generation simply succeeds, and no output is written.
    keeps.push_back(keepFiles);
    if (run) run(listeners, nullptr);
  }
  void GenerateAs3Swf(const std::wstring&, const libLumbrel::IAS3GenerationSettings& settings,
                      const libLumbrel::ICompressionSettings&, const libLumbrel::ICustomBuildStepListeners* listeners,
                      libLumbrel::IQuizResourceConversionListener*, bool keepFiles) override
  {
    keeps.push_back(keepFiles);
    // The settings are passed by address and belong to the caller, so a script must not keep the
    // pointer after it returns.
    if (run) run(listeners, &settings);
  }
  std::wstring GetPreviewSrc() const override { return {}; }
  void SetPreviewSrc(const std::wstring&) override {}
  bool HasScreenshot() const override { return false; }
  void ExtractScreenshot(const std::wstring&) override { throw std::runtime_error("screenshot source doesn't exist"); }
  libLumbrel::IQuizArchive& GetArchive() override { throw std::logic_error("not in the fake"); }
  // As the core finds it: the skin the quiz names, else the first.
  libLumbrel::ISkin& FindQuizSkin(const libLumbrel::ISkins& skins) const override
  {
    const std::wstring named = document.GetSettings().GetSkinSettings().GetSkinId();
    for (unsigned i = 0; i < skins.Count(); ++i)
      if (skins.Item(i)->GetId() == named) return *skins.Item(i);
    // Also taken when the named skin is not in the collection. Positions count from 0 here, unlike
    // the automation collection's, and at least one skin must be present.
    return *skins.Item(0);
  }

  libquizdom::CQuiz document{nullptr};
  std::int32_t quizType = libLumbrel::kQuizTypeGraded;
  Run run;
  std::vector<bool> keeps;
};

// The video notifications of an encoder that converts one clip.
inline void ConvertOneClip(const libLumbrel::ICustomBuildStepListeners* listeners)
{
  // Neither pointer is checked, so this suits only runs that were given listeners with a video
  // part.
  libLumbrel::IVideoProcessingListener* video = listeners->GetVideoProcessingListener();
  video->OnConvertQuizVideoStart();
  video->OnConvertQuizVideoProgress(0.5);
  // Progress is a fraction of 1. This value lies just short of the end, so it shows how a receiver
  // makes whole percentages: 99 if it truncates, 100 if it rounds.
  video->OnConvertQuizVideoProgress(0.999);
  video->OnConvertQuizVideoEnd();
}

class CRecordingSink : public automation::ICoreEvents {
public:
  void OnFlashGenerationStart(const std::shared_ptr<automation::CQuiz>& quiz) override { Note("Start", quiz); }
  void OnFlashGenerationFinish(const std::shared_ptr<automation::CQuiz>& quiz) override { Note("Finish", quiz); }
  void OnFlashGenerationProgress(const std::shared_ptr<automation::CQuiz>& quiz, long percentage) override
  {
    Note("Progress " + std::to_string(percentage), quiz);
  }
  void OnConvertQuizVideoProgress(long progress) override { Note("Video " + std::to_string(progress)); }
  void OnConvertQuizVideoStart() override { Note("VideoStart"); }
  void OnConvertQuizVideoEnd() override { Note("VideoEnd"); }

  std::vector<std::string> events;
  // Plain pointers for comparing identity; they do not keep a quiz alive. Video events carry no
  // quiz, so positions here do not match those in events.
  std::vector<const automation::CQuiz*> quizzes;
  bool throws = false;

private:
  void Note(const std::string& event, const std::shared_ptr<automation::CQuiz>& quiz = nullptr)
  {
    events.push_back(event);
    if (quiz) quizzes.push_back(quiz.get());
    // Thrown last, so the event is already written down when the Core has to deal with the
    // failure.
    if (throws) throw std::runtime_error("sink failure");
  }
};

}  // namespace automation_test
