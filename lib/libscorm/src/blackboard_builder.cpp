/*
 * Writes the Blackboard manifest by filling a libblackboard object tree and saving it with the XML
 * schema from the settings. The base build calls WriteManifest after the placeholders are
 * replaced; it sets the course texts and the entry page, then adds one graded item for a quiz
 * package, or a slide-view item and one item per quiz slide for a slide package. Missing input
 * throws CScormException, which ends the build.
 */
#include "libscorm/blackboard_builder.h"

#include "kmtutils/text.h"
#include "libblackboard/exception.h"
#include "libblackboard/manifest_writer.h"
#include "libscorm/manifest_builder.h"

namespace libblackboard {

// A quiz without a maximum score leaves that property unset instead of writing zero. The passing
// value is passed on unconverted; the kind of passing object says whether it is a percentage or a
// score.
std::shared_ptr<IGradedItem> MakeGradedItem(const std::wstring& id, double weight, const libscorm::IQuizInfo& info)
{
  const std::shared_ptr<IGradedItem> item = CreateGradedItem();
  item->SetId(id);
  if (const std::optional<double> maxScore = info.GetMaxScore())
    item->SetMaxScore(*maxScore);
  item->SetTitle(info.GetTitle());
  item->SetWeight(weight);
  std::shared_ptr<IPassing> passing;
  if (info.IsPassingPercent())
    passing = CreatePassingPercent();
  else
    passing = CreatePassingScore();
  passing->SetValue(info.GetPassingValue());
  item->SetPassing(passing);
  return item;
}

}  // namespace libblackboard

namespace libscorm {

namespace {

void AddSlidePackageItems(libblackboard::IContent& content, const CScormSettings& settings, const CLmsSettings& lms)
{
  const std::uint32_t slideCount = settings.GetSlideCount();
  // The count divides the passing percentage below, so zero has to stop here.
  if (slideCount == 0)
    throw CScormException(L"slide count must be set");
  if (lms.GetViewSlideCount() == 0)
    throw CScormException(L"view slide count must be set");
  if (settings.GetViewedSlidesLabel().empty())
    throw CScormException(L"viewed slides label must be set");

  libblackboard::IItems& items = *content.GetItems();
  const auto slides = libblackboard::CreateGradedItem();
  slides->SetId(L"slides");
  slides->SetTitle(settings.GetViewedSlidesLabel());
  slides->SetMaxScore(lms.GetSlidesMaxScore());
  // When slide views are not reported the item stays in the manifest with weight 0.
  slides->SetWeight(lms.GetReportSlideViews() ? lms.GetSlidesWeight() : 0.0);
  const auto percent = libblackboard::CreatePassingPercent();
  // Viewing 5 of 20 slides gives 25.0. Without the cast the integer division 5 / 20 would give 0.
  percent->SetValue(static_cast<double>(lms.GetViewSlideCount()) / slideCount * 100.0);
  slides->SetPassing(percent);
  items.AddItem(slides);

  const IQuizzesInfo* quizzes = settings.GetQuizzesInfo();
  if (!quizzes)
    throw CScormException(L"quizzes info must be set");
  for (std::uint32_t index = 0; index < slideCount; ++index) {
    if (!quizzes->IsQuiz(index))
      continue;
    const std::shared_ptr<IQuizInfo> info = quizzes->GetQuizInfo(index);
    // A quiz slide without its facts cannot be listed.
    if (!info)
      throw CScormException(L"quiz info must be set");
    const double weight = lms.GetReportQuiz() ? info->GetWeight() : 0.0;
    // The number is the slide's zero-based index, not a running count: quizzes on slides 0 and 3
    // become "quiz0" and "quiz3".
    items.AddItem(libblackboard::MakeGradedItem(L"quiz" + std::to_wstring(index), weight, *info));
  }

  if (lms.GetUseTotalGrade()) {
    const auto grade = libblackboard::CreateScoreGrade();
    grade->SetValue(lms.GetTotalScore());
    const auto passing = libblackboard::CreatePassingScore();
    passing->SetValue(lms.GetPassingScore());
    grade->SetPassing(passing);
    content.SetTotalGrade(grade);
  }
}

}  // namespace

std::wstring CBlackboardBuilder::GetManifestFileName() const { return L"tvmanifest.xml"; }

std::wstring CBlackboardBuilder::GetTemplateFileName() const { return L"blackboard.tpl"; }

void CBlackboardBuilder::WriteManifest(const std::wstring& manifestPath)
{
  const CScormSettings& settings = GetSettings();
  const CLmsSettings& lms = GetLmsSettings();
  try {
    const auto manifest = libblackboard::CreateManifest();
    libblackboard::IContent& content = *manifest->GetContent();
    content.SetTitle(lms.GetCourseTitle());
    content.SetDescription(lms.GetDescription());

    libblackboard::IEntry& entry = *content.GetEntry();
    entry.SetPath(CManifestXmlBuilder::ToUrlPath(GetTemplateInfo()->GetIndexFile()));
    // The settings' own size, whatever the full-size flag.
    const auto dimensions = libblackboard::CreateDimensions();
    dimensions->SetWidth(settings.GetWidth());
    dimensions->SetHeight(settings.GetHeight());
    entry.SetDimensions(dimensions);

    if (settings.IsQuizPackage()) {
      const IQuizInfo* info = settings.GetQuizInfo();
      if (!info)
        throw CScormException(L"quiz info must be set");
      // The single item has the fixed weight 1.0; the report flags of the LMS settings play no
      // part here.
      content.GetItems()->AddItem(libblackboard::MakeGradedItem(L"quiz", 1.0, *info));
    } else {
      AddSlidePackageItems(content, settings, lms);
    }

    const std::string& schema = settings.GetBlackboardSchema();
    if (schema.empty())
      throw CScormException(L"blackboard schema must be set");
    libblackboard::SaveManifest(manifest, manifestPath, schema);
  } catch (const libblackboard::CException& e) {
    // Converted to the build's own exception type so that Build takes this text as its error text.
    // The CScormException throws above pass through unchanged.
    throw CScormException(L"libblackboard: " + e.GetText());
  }
}

}  // namespace libscorm
