// The loader's half that reads assets, settings, messages, texts and text ranges.

#include <map>
#include <stdexcept>
#include <string>

#include "kmtutils/htmlparser/formatted_text.h"
#include "kmtutils/htmlparser/formatted_text_parser.h"
#include "kmtutils/text.h"
#include "libquizdom/quiz_reader.h"

namespace libquizdom {

namespace detail {

// The slides reader guards its tolerant lookups with handlers for std::runtime_error, so an
// exception of another type would pass them and end the load.
void ThrowAssetNotFound() { throw std::runtime_error("An asset was not found"); }

}  // namespace detail

namespace {

using kmtutils::UnescapeXml;

// The colour names of the first player skins and the colour schemes that replaced them.
const std::map<std::wstring, std::wstring>& ColorSchemes()
{
  // Built on the first call and shared by later ones. Several old names fold into one scheme:
  // orange, pink and brown all give examora.ui.orange.
  static const std::map<std::wstring, std::wstring> schemes = {
      {L"orange", L"examora.ui.orange"}, {L"pink", L"examora.ui.orange"},  {L"brown", L"examora.ui.orange"},
      {L"green1", L"examora.ui.salad"},  {L"green2", L"examora.ui.green"}, {L"blue", L"examora.ui.blue"},
      {L"grey", L"examora.ui.blue"},     {L"purple", L"examora.ui.violet"},
  };
  return schemes;
}

void ReadImages(IImageAssets& images, const quizxml::CT_assets::image_sequence& elements)
{
  images.Clear();
  for (const auto& image : elements) images.AddAsset(image.id(), image.src(), image.width(), image.height());
}

// Serves sounds, videos and equations, of which just an id and a source are read. Images and
// flashes have their own readers because they also carry a size.
template <typename IList, typename Sequence>
void ReadFileAssets(IList& list, const Sequence& elements)
{
  list.Clear();
  for (const auto& asset : elements) list.AddAsset(asset.id(), asset.src());
}

void ReadFonts(IFontAssets& fonts, const quizxml::CT_assets::font_sequence& elements)
{
  fonts.Clear();
  for (const auto& font : elements) {
    // The list takes the family before the name, unlike the element's attributes.
    fonts.AddAsset(font.id(), font.family(), font.bold(), font.italic(), font.name(),
                   font.unicodeFamily().present() ? std::wstring(font.unicodeFamily().get()) : std::wstring());
  }
}

void ReadFlashes(IFlashAssets& flashes, const quizxml::CT_assets::flash_sequence& elements)
{
  flashes.Clear();
  for (const auto& flash : elements) flashes.AddAsset(flash.id(), flash.src(), flash.width(), flash.height());
}

// Returns a reference into the font list. The texts go on referring to that font, so the fonts
// must be read before the settings and outlive the texts.
const IFontAsset& FontById(const IFontAssets& fonts, const std::wstring& id)
{
  return fonts.GetItem(FindAsset(fonts, id));
}

// Replaces the list instead of adding to it, so texts that refer to the old messages must be gone
// before this runs.
void ReadMessages(IMessages& messages, const quizxml::CT_messages& element)
{
  messages.Clear();
  for (const auto& message : element.message()) messages.AddMessage(message.id(), UnescapeXml(message));
}

// A message text names its message in the first source when it has it, else in the second.
void ReadTexts(ITexts& texts, const quizxml::CT_texts& element, const IFontAssets& fonts, const IMessages& first,
               const IMessages& second)
{
  IMessageTexts& message_texts = texts.GetMessageTexts();
  message_texts.Clear();
  for (const auto& item : element.messageText()) {
    const IFontAsset& font = FontById(fonts, item.fontId());
    // A skin's own message wins over an environment message with the same id. Quiz settings pass
    // the environment list as both sources, so there the choice changes nothing.
    const IMessages& source = first.HasMessage(item.messageId()) ? first : second;
    message_texts.AddText(font, source.GetMessage(item.messageId()));
  }

  IQuizTexts& quiz_texts = texts.GetQuizTexts();
  quiz_texts.Clear();
  for (const auto& item : element.quizText()) {
    const IFontAsset& font = FontById(fonts, item.fontId());
    std::int32_t type = kQuizTextQuizTitle;
    switch (item.type()) {
    case quizxml::CT_quizText_type::questionDirection:
      type = kQuizTextQuestionDirection;
      break;
    case quizxml::CT_quizText_type::answerText:
      type = kQuizTextAnswerText;
      break;
    case quizxml::CT_quizText_type::quizTitle:
      type = kQuizTextQuizTitle;
      break;
    }
    quiz_texts.AddText(font, type);
  }

  IStaticTexts& static_texts = texts.GetStaticTexts();
  static_texts.Clear();
  for (const auto& item : element.staticText()) {
    static_texts.AddText(FontById(fonts, item.fontId()), UnescapeXml(item));
  }
}

void ReadEnvironmentSettings(IEnvironmentSettings& environment, const quizxml::CT_environmentSettings& element)
{
  environment.GetMessages().Clear();
  if (element.messages().present()) ReadMessages(environment.GetMessages(), element.messages().get());
}

void ReadQuizSettings(IQuizSettings& quiz, const quizxml::CT_quizSettings& element, const IFontAssets& fonts,
                      const IMessages& environment_messages)
{
  ITexts& texts = quiz.GetTexts();
  texts.GetMessageTexts().Clear();
  texts.GetStaticTexts().Clear();
  texts.GetQuizTexts().Clear();
  // With CQuizSettings this restores embedded video, resets the passing score and sets the maximal
  // score to 0, which is what remains when the elements below are absent.
  quiz.Clear();
  if (element.texts().present())
    ReadTexts(texts, element.texts().get(), fonts, environment_messages, environment_messages);
  if (element.video().present()) {
    quiz.GetVideoSettings().SetFormat(element.video()->format() == quizxml::ST_videoFormat::EXTERNAL_FLV_VIDEO
                                          ? kExternalFlvVideo
                                          : kEmbeddedSwfVideo);
  }
  if (element.passingScore().present()) {
    const auto& score = element.passingScore().get();
    const std::wstring unit = score.unit();
    // Units are compared exactly: "percent" and "point" pass, "Percent" and "points" throw. The
    // exception is a std::logic_error, which a handler for std::runtime_error does not catch.
    unsigned char unit_value = kPassingScorePoints;
    if (unit == L"percent")
      unit_value = kPassingScorePercent;
    else if (unit == L"point")
      unit_value = kPassingScorePoints;
    else
      throw std::logic_error("passing score unit must be percent or point");
    quiz.GetPassingScoreSettings().Set(score.value(), unit_value);
  }
  // Both values are stored even when normalizing is off: enabled false with a maximal score of 50
  // gives false and 50.
  if (element.normalizeScore().present()) {
    quiz.SetNormalizeScore(element.normalizeScore()->enabled());
    quiz.SetMaximalScore(element.normalizeScore()->maximalScore());
  }
  if (element.allowQuizInterruption().present()) quiz.SetAllowQuizInterruption(element.allowQuizInterruption().get());
  // An absent element means true and is stored as such, whereas allowQuizInterruption above is
  // stored only when present.
  quiz.SetShowAllQuestions(element.showAllQuestions().present() ? element.showAllQuestions().get() : true);
}

// Both schema versions of the skin element share these members.
template <typename SkinElement>
void ReadSkinSettings(ISkinSettings& skin, SkinElement& element, const IFontAssets& fonts,
                      const IMessages& environment_messages)
{
  skin.Clear();
  std::wstring skin_id = element.skinId();
  std::wstring module_id = element.skinModuleId();
  MigrateColorScheme(skin_id, module_id);
  // Later readers of the binding (the publishing quiz) look the skin up by these ids.
  element.skinId(skin_id);
  element.skinModuleId(module_id);
  skin.SetSkinId(skin_id);
  skin.SetSkinModuleId(module_id);
  // The skin's messages must be in place before its texts are read, because ReadTexts looks them
  // up there first.
  if (element.messages().present()) ReadMessages(skin.GetMessages(), element.messages().get());
  if (element.texts().present())
    ReadTexts(skin.GetTexts(), element.texts().get(), fonts, skin.GetMessages(), environment_messages);
}

}  // namespace

// ReadQuiz calls this before it knows whether the quiz has an assets element, so without one the
// lists end up empty.
void ClearAssets(IAssets& assets)
{
  assets.GetSounds().Clear();
  assets.GetVideos().Clear();
  assets.GetImages().Clear();
  assets.GetFonts().Clear();
  assets.GetEquations().Clear();
  assets.GetFlashes().Clear();
}

// Each reader clears its own list. Ids are looked up later, by slides and texts, so the order of
// the kinds does not matter here.
void ReadAssets(IAssets& assets, const quizxml::CT_assets& element)
{
  ReadImages(assets.GetImages(), element.image());
  ReadFileAssets(assets.GetSounds(), element.sound());
  ReadFonts(assets.GetFonts(), element.font());
  ReadFileAssets(assets.GetVideos(), element.video());
  ReadFileAssets(assets.GetEquations(), element.equation());
  ReadFlashes(assets.GetFlashes(), element.flash());
}

// A missing html attribute counts as plain text, the same as false. The range is changed only
// after the markup has been parsed, so a parse error leaves it as it was.
void ReadTextRange(ITextRange& range, const quizxml::CT_textRange& element)
{
  // A text marked html="false" is plain: read as markup, its characters would be lost.
  if (element.html().present() && element.html().get()) {
    kmtutils::htmlparser::CFormattedText formatted;
    try {
      kmtutils::htmlparser::CFormattedTextParser().Parse(UnescapeXml(element), formatted);
    } catch (const std::runtime_error&) {
      // Replaces the message of the original std::runtime_error with this fixed one; other
      // exception types pass through unchanged.
      throw std::runtime_error("Error parsing text range");
    }
    range.SetFormattedText(formatted);
  } else {
    range.SetText(UnescapeXml(element));
  }
}

void ReadSettings(ISettings& settings, quizxml::CT_settings& element, const IFontAssets& fonts)
{
  // Quiz and skin texts may refer to environment messages, so they are cleared before the settings
  // that own those messages. For the same reason the environment is read before the other two.
  settings.GetSkinSettings().Clear();
  settings.GetQuizSettings().Clear();
  settings.GetEnvironmentSettings().Clear();
  if (element.environment().present())
    ReadEnvironmentSettings(settings.GetEnvironmentSettings(), element.environment().get());
  const IMessages& environment_messages = settings.GetEnvironmentSettings().GetMessages();
  if (element.quiz().present())
    ReadQuizSettings(settings.GetQuizSettings(), element.quiz().get(), fonts, environment_messages);
  if (element.skin().present())
    ReadSkinSettings(settings.GetSkinSettings(), element.skin().get(), fonts, environment_messages);
  // When both skin elements are present this one wins, because ReadSkinSettings clears what the
  // first one stored.
  if (element.skin_v6().present())
    ReadSkinSettings(settings.GetSkinSettings(), element.skin_v6().get(), fonts, environment_messages);
  // The question settings are not cleared above, so a value that is absent here keeps what the
  // settings already held.
  if (element.question().present()) {
    const auto& defaults = element.question().get();
    IQuestionSettings& question = settings.GetQuestionSettings();
    if (defaults.defaultPointsCount().present()) question.SetDefaultPoints(defaults.defaultPointsCount().get());
    if (defaults.gradedQuestionFeedbackEnabled().present())
      question.SetGradedQuestionFeedbackEnabled(defaults.gradedQuestionFeedbackEnabled().get());
    if (defaults.surveyQuestionFeedbackEnabled().present())
      question.SetSurveyQuestionFeedbackEnabled(defaults.surveyQuestionFeedbackEnabled().get());
  }
}

void MigrateColorScheme(const std::wstring& skin_id, std::wstring& skin_module_id)
{
  // Names are translated only for an empty skin id or "old". With "old", "grey" becomes
  // examora.ui.blue and a name missing from the table becomes an empty id; with another skin id
  // the module id stays as it is.
  if (!skin_id.empty() && skin_id != L"old") return;
  const auto scheme = ColorSchemes().find(skin_module_id);
  skin_module_id = scheme == ColorSchemes().end() ? std::wstring() : scheme->second;
}

}  // namespace libquizdom
