#pragma once
// The Blackboard package: the template's files, the movie and the manifest "tvmanifest.xml"
// at the package root, which names the start page and its size and the items the LMS grades.

#include <memory>
#include <string>

#include "libblackboard/manifest.h"
#include "libscorm/quiz_info.h"
#include "libscorm/scorm_builder.h"

namespace libblackboard {

// The graded item of one quiz: the given id and weight, the quiz's title, its maximum score
// when it reports one, and its passing score or percent.
std::shared_ptr<IGradedItem> MakeGradedItem(const std::wstring& id, double weight, const libscorm::IQuizInfo& info);

}  // namespace libblackboard

namespace libscorm {

// Items: "quiz" for the quiz of a quiz package; for a slide package "slides" (the slides a
// learner must view), then "quiz<index>" for each quiz slide, and a total grade when the
// LMS settings ask for one. The manifest is validated against the settings' schema text.
class CBlackboardBuilder : public CScormBuilder {
public:
  using CScormBuilder::CScormBuilder;

protected:
  std::wstring GetManifestFileName() const override;
  // Throws CScormException with the first missing fact ("quiz info must be set", "slide count
  // must be set", "view slide count must be set", "viewed slides label must be set", "quizzes
  // info must be set", "blackboard schema must be set"), or "libblackboard: " + the text of a
  // failure of the manifest writer, "xml validation failed" among them.
  void WriteManifest(const std::wstring& manifestPath) override;
  std::wstring GetTemplateFileName() const override;
};

}  // namespace libscorm
