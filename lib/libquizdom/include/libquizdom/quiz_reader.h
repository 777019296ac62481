#pragma once
// The loader: fills a quiz model from a "quiz.xml" that the binding has already parsed.
//
// Rules of its own (answer counts, indexes in range, blanks present, every premise matched,
// asset ids that resolve) end the load with std::runtime_error and a fixed text; the model's
// own exceptions pass through unchanged. The slides read before a failure stay in the model:
// callers discard the whole model on any exception. Nothing is repaired and nothing is logged.
//
// Human-readable texts (answers, items, labels, text ranges, messages) arrive escaped a second
// time and pass through kmtutils::UnescapeXml; identifiers, sources, font names, the pick-one
// type-in label and the word lists are taken as parsed.
//
// The loader writes into the binding only once: the skin id and skin module id of the skin
// settings, after the colour-scheme migration, so later readers of the binding see the new ids.

#include <cstdint>
#include <string>

#include "libquizdom/assets.h"
#include "libquizdom/collection.h"
#include "libquizdom/questions.h"
#include "libquizdom/quiz.h"
#include "libquizdom/settings.h"
#include "libquizdom/slides.h"
#include "libquizdom/text_range.h"
#include "quizxml/quiz.h"

namespace libquizdom {

// Fills the whole model, in this order: title, survey flag (the type "survey", letter case
// included, makes a survey), the six asset lists (cleared, then read when present), the slides
// and the settings (each only when present).
void ReadQuiz(IQuiz& quiz, quizxml::CT_quiz& root);

// Clears the slides and appends one per question element, in document order. An element of
// none of the 24 kinds throws "unsupported question type" after the slides before it were added.
void ReadSlides(IQuestions& slides, const quizxml::CT_questions& questions, const ISoundAssets& sounds,
                const IImageAssets& images, const IVideoAssets& videos, const IEquationAssets& equations,
                const IFlashAssets& flashes);

// Direction, then each medium and the feedback type. A slide medium whose id names no asset is
// left unset and the load goes on; an answer's medium that names no asset ends the load.
void ReadBasicSlide(IBasicSlide& slide, const quizxml::CT_basicSlide& element, const ISoundAssets& sounds,
                    const IImageAssets& images, const IVideoAssets& videos, const IEquationAssets& equations,
                    const IFlashAssets& flashes);
// ReadBasicSlide, then points, attempts and the three feedback texts.
void ReadGradedQuestion(IGradedQuestion& slide, const quizxml::CT_gradedQuestion& element,
                        const ISoundAssets& sounds, const IImageAssets& images, const IVideoAssets& videos,
                        const IEquationAssets& equations, const IFlashAssets& flashes);
// ReadBasicSlide, then the skippable flag and the answer feedback.
void ReadSurveyQuestion(ISurveyQuestion& slide, const quizxml::CT_surveyQuestion& element,
                        const ISoundAssets& sounds, const IImageAssets& images, const IVideoAssets& videos,
                        const IEquationAssets& equations, const IFlashAssets& flashes);
// ReadBasicSlide, then the answer feedback and the description.
void ReadBlankSlide(IBlankSlide& slide, const quizxml::CT_blankSlide& element, const ISoundAssets& sounds,
                    const IImageAssets& images, const IVideoAssets& videos, const IEquationAssets& equations,
                    const IFlashAssets& flashes);

// Empties the sound, video, image, font, equation and flash lists.
void ClearAssets(IAssets& assets);
// Reads images, sounds, fonts, videos, equations and flashes, in this order whatever the
// document's order, each list cleared first. Ids and sources are taken as they are.
void ReadAssets(IAssets& assets, const quizxml::CT_assets& element);

namespace detail {
[[noreturn]] void ThrowAssetNotFound();
}

// The index of the first asset whose id equals the given one exactly (no case folding, no
// trimming). std::runtime_error "An asset was not found" when none does.
template <typename IAssetKind>
std::uint32_t FindAsset(const ICollection<IAssetKind>& assets, const std::wstring& id)
{
  const std::uint32_t count = assets.GetCount();
  for (std::uint32_t index = 0; index < count; ++index) {
    if (assets.GetItem(index).GetId() == id) return index;
  }
  detail::ThrowAssetNotFound();
}

// With an "html" attribute, whatever its value, the unescaped text is parsed as Flash HTML
// ("Error parsing text range" when it is not well formed); without one it is plain text.
void ReadTextRange(ITextRange& range, const quizxml::CT_textRange& element);

// Clears the skin, quiz and environment settings (not the question defaults), then reads the
// environment first, whose messages the quiz and skin texts refer to, then the quiz settings,
// the skin (either schema version) and the question defaults. Writes the migrated skin ids
// back into the element.
void ReadSettings(ISettings& settings, quizxml::CT_settings& element, const IFontAssets& fonts);

// With the skin id empty or "old", the module id names an old colour; it becomes the id of its
// colour scheme, or empty when the name is not one of them. Other skin ids change nothing.
void MigrateColorScheme(const std::wstring& skin_id, std::wstring& skin_module_id);

}  // namespace libquizdom
