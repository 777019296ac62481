/*
 * Lets a test check what a code generator put into a movie and which publishing calls it made. The
 * recorder walks layers, tracks and command frames itself, sets its current position and then lets
 * the model call it back, so a callback can stamp its record with that position. The two fakes
 * stand in for the asset exporter and the serializer. They write to a log owned by the test, which
 * makes the order of calls across both visible, and that log has to outlive them.
 */
#pragma once
// The actions a movie's layers hold, read back through the model's visitor, and fakes of the
// publishing interfaces that the code generators call.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ignoring_swf_visitor.h"
#include "libLumbrel/publishing_interfaces.h"
#include "libswfdom/actions.h"
#include "libswfdom/collections.h"
#include "libswfdom/commands.h"
#include "libswfdom/layer.h"
#include "libswfdom/movie_object.h"
#include "libswfdom/swf_dom_visitor.h"
#include "libswfdom/timeline.h"
#include "quizxml/quiz.h"

namespace libLumbrel_test {

enum class ActionKind { As2Text, As2File, As3 };

// Add fills this by position in a braced list, so the field order here and the argument order
// there must change together.
struct RecordedAction {
  std::size_t layer;
  int frame;
  std::size_t command;  // the actions command's place among those of its frame
  ActionKind kind;
  std::wstring text;    // AS2 source text or file, AS3 frame code
  std::wstring classCode;
};

// Visits only the actions of the tracks; everything else is left alone.
class CActionRecorder : public CIgnoringSwfDomVisitor {
public:
  static std::vector<RecordedAction> Read(libswfdom::CMovieObject& movie)
  {
    CActionRecorder recorder;
    const auto layers = movie.GetLayers();
    for (std::size_t l = 0; l < layers->GetCount(); ++l) {
      const auto layer = layers->GetLayer(l);
      for (std::size_t t = 0; t < layer->GetFrameCount(); ++t) {
        const auto track = layer->GetFrame(t);
        for (int frame : track->GetCommandFrames()) {
          recorder.layer_ = l;
          recorder.frame_ = frame;
          // Numbering restarts for each frame of each track. The track is not recorded, so two
          // tracks of a layer with commands on the same frame both start from command 0.
          recorder.command_ = 0;
          track->AcceptCommandsAt(recorder, frame);
        }
      }
    }
    return recorder.actions_;
  }

  void VisitActionsCommand(libswfdom::CActionsCommand& command) override
  {
    for (std::size_t i = 0; i < command.GetCount(); ++i) command.GetAction(i)->Accept(*this);
    // Counted after the loop so that the actions of one command share a number: a command with two
    // actions followed by one with a single action gives 0, 0, 1. An empty command still uses up a
    // number.
    ++command_;
  }
  void VisitActionScript2(libswfdom::CActionScript2& action) override
  {
    // A source file wins: when it is set, the source text is not recorded even if there is some.
    const bool file = !action.GetSourceFile().empty();
    Add(file ? ActionKind::As2File : ActionKind::As2Text, file ? action.GetSourceFile() : action.GetSourceText(), {});
  }
  void VisitActionScript3(libswfdom::CActionScript3& action) override
  {
    Add(ActionKind::As3, action.GetFrameCode(), action.GetClassCode());
  }


private:
  void Add(ActionKind kind, const std::wstring& text, const std::wstring& classCode)
  {
    actions_.push_back({layer_, frame_, command_, kind, text, classCode});
  }

  std::size_t layer_ = 0;
  int frame_ = 0;
  std::size_t command_ = 0;
  std::vector<RecordedAction> actions_;
};

// Records the calls of a run, in order, into a log the test shares with the serializer.
class CFakeAssetsExporter : public libLumbrel::IAssetsExporter {
public:
  explicit CFakeAssetsExporter(std::vector<std::string>& log) : log_(&log) {}
  void ExportAssets(const libquizdom::IQuiz& quiz, const std::wstring& resourceFolder,
                    libLumbrel::IAssetSerializer& serializer) override
  {
    log_->push_back("ExportAssets");
    // Keeps addresses, not copies, so the test may read them only while the quiz and the
    // serializer still exist.
    quiz_ = &quiz;
    resourceFolder_ = resourceFolder;
    serializer_ = &serializer;
  }

  // Null until ExportAssets runs; a later call overwrites the earlier values.
  const libquizdom::IQuiz* quiz_ = nullptr;
  std::wstring resourceFolder_;
  libLumbrel::IAssetSerializer* serializer_ = nullptr;

private:
  std::vector<std::string>* log_;
};

// Gives the player quiz and the report template path; the module generators call nothing else.
class CFakeAssetSerializer : public libLumbrel::IAssetSerializer {
public:
  CFakeAssetSerializer(std::vector<std::string>& log, std::wstring reportTemplatePath)
      : log_(&log), reportTemplatePath_(std::move(reportTemplatePath))
  {
  }

  const quizxml::quiz& GetPlayerQuiz() const override
  {
    // Works in a const method because log_ is a pointer: the pointer is const here, the vector
    // behind it is not.
    log_->push_back("GetPlayerQuiz");
    return playerQuiz_;
  }
  std::wstring GetReportTemplatePath() const override
  {
    log_->push_back("GetReportTemplatePath");
    return reportTemplatePath_;
  }
  void SerializeFlashAsset(const libquizdom::IFlashAsset&, const std::wstring&, const std::wstring&) override { Unexpected(); }
  void SerializeEquationAsset(const libquizdom::IEquationAsset&, const std::wstring&, const std::wstring&) override
  {
    Unexpected();
  }
  void SerializeVideoAsset(const libquizdom::IVideoAsset&, const std::wstring&, const std::wstring&) override { Unexpected(); }
  void SerializeFontAsset(const libquizdom::IFontAsset&, const std::wstring&, const std::wstring&, const std::wstring&,
                          const std::vector<std::wstring>&) override
  {
    Unexpected();
  }
  void SerializeSoundAsset(const libquizdom::ISoundAsset&, const std::wstring&, const std::wstring&) override { Unexpected(); }
  void SerializeImageAsset(const libquizdom::IImageAsset&, const std::wstring&, const std::wstring&) override { Unexpected(); }
  void SerializeFontResource(const kmtutils::htmlparser::IFontResource&, const std::wstring&, bool, bool,
                             const std::vector<std::wstring>&) override
  {
    Unexpected();
  }
  void SetDirectionHtml(std::uint32_t, const std::wstring&) override { Unexpected(); }
  void SetDescriptionHtml(std::uint32_t, const std::wstring&) override { Unexpected(); }
  void SetCorrectFeedbackHtml(std::uint32_t, const std::wstring&) override { Unexpected(); }
  void SetPartialFeedbackHtml(std::uint32_t, const std::wstring&) override { Unexpected(); }
  void SetIncorrectFeedbackHtml(std::uint32_t, const std::wstring&) override { Unexpected(); }
  void SetAnswerFeedbackHtml(std::uint32_t, const std::wstring&) override { Unexpected(); }

  // Public so that a test can fill it before the run; GetPlayerQuiz hands out a reference to this
  // very object.
  quizxml::quiz playerQuiz_;

private:
  // ADD_FAILURE is not fatal: the test is marked failed but the run goes on, so one run can report
  // several such calls.
  static void Unexpected() { ADD_FAILURE() << "the module generator serialises no asset itself"; }

  std::vector<std::string>* log_;
  std::wstring reportTemplatePath_;
};

}  // namespace libLumbrel_test
