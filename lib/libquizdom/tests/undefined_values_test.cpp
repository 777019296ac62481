// Every read of an undefined value and every null or empty set of the answers, assets,
// settings and texts, with the exact text each one throws.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "libquizdom/answer_lists.h"
#include "libquizdom/assets.h"
#include "libquizdom/hotspot_answers.h"
#include "libquizdom/settings.h"
#include "libquizdom/text_range.h"
#include "thrown.h"

namespace {

using namespace libquizdom;
using quizdom_test::Kind;
using quizdom_test::Thrown;
using quizdom_test::ThrownBy;

// One failing call and the exact outcome expected of it. An action builds the objects it needs
// itself, so the rows don't depend on each other or on their order.
struct Case {
  const char* name;
  std::function<void()> action;
  Thrown thrown;
};

// Gives googletest a readable name to print for the parameter, since the stored function has no
// useful printed form.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// "answer null image" gives "AnswerNullImage".
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
  std::string name;
  // True at the start and after any character that is not a letter or digit; the next letter is
  // then raised.
  bool word_start = true;
  for (const char* c = info.param.name; *c; ++c) {
    // The hyphen counts as a separator too, so "type-in answer label" gives "TypeInAnswerLabel".
    // The cast is needed because std::isalnum is undefined for negative char values.
    if (!std::isalnum(static_cast<unsigned char>(*c))) {
      word_start = true;
      continue;
    }
    // Only the first character of a word is changed; capitals further inside a word stay as they
    // are.
    name += word_start ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
    word_start = false;
  }
  return name;
}

// The single test below is instantiated three times, for the answer, asset and settings tables.
class UndefinedValues : public testing::TestWithParam<Case> {};

// Class and message are compared together, so the right text thrown with the wrong class still
// fails.
TEST_P(UndefinedValues, ThrowTheirOwnText) { EXPECT_EQ(ThrownBy(GetParam().action), GetParam().thrown); }

// Shorthands for the two exception classes the tables expect. Logic stands for a logic_error that
// is not one of the derived classes ThrownBy catches earlier.
Thrown Logic(const char* message) { return {Kind::LogicError, message}; }
Thrown Invalid(const char* message) { return {Kind::InvalidArgument, message}; }

// The lambdas run only inside the test, so nothing is thrown while the table is built. Temporaries
// such as CTypeInAnswers() live until the end of the full expression, which keeps the list alive
// while its new answer is used.
const Case kAnswerCases[] = {
    {"answer image", [] { CTypeInAnswers().AddAnswer(L"a").GetImage(); }, Logic("image asset doesn't exist")},
    {"answer equation", [] { CTypeInAnswers().AddAnswer(L"a").GetEquation(); },
     Logic("equation asset doesn't exist")},
    {"answer null image", [] { CTypeInAnswers().AddAnswer(L"a").SetImage(nullptr); },
     Invalid("null pointer is passed to AnswerImpl::SetImage")},
    {"answer null equation", [] { CTypeInAnswers().AddAnswer(L"a").SetEquation(nullptr); },
     Invalid("null pointer is passed to AnswerImpl::SetEquation")},
    {"hotspot image", [] { CHotspotAnswers().GetImage(); }, Logic("image asset doesn't exist")},
    {"hotspot null image", [] { CHotspotAnswers().SetImage(nullptr); },
     Invalid("null pointer is passed to CHotspotAnswers::SetImage")},
    {"hotspot image width", [] { CHotspotAnswers().GetImageWidth(); }, Logic("image width isn't set")},
    {"shuffle", [] { CMultipleResponseAnswers().GetShuffle(); }, Logic("shuffle property is undefined")},
    {"shuffle of pick one", [] { CPickOneAnswersImpl<>().GetShuffle(); }, Logic("shuffle property is undefined")},
    {"choice points", [] { CMultipleChoiceAnswersExImpl<>().AddAnswer(L"a").GetPoints(); },
     Logic("the number of answer points is undefined")},
    {"choice percents", [] { CMultipleChoiceAnswersExImpl<>().AddAnswer(L"a").GetPercents(); },
     Logic("the value of answer score percents is undefined")},
    {"response points", [] { CMultipleResponseAnswers().AddCorrectAnswer(L"a").GetPoints(); },
     Logic("the number of answer points is undefined")},
    {"response percents", [] { CMultipleResponseAnswers().AddIncorrectAnswer(L"a").GetPercents(); },
     Logic("the value of answer score percents is undefined")},
    {"correct answer index", [] { CTrueFalseAnswers().GetCorrectAnswerIndex(); },
     Logic("correct answer index is undefined")},
    {"has multiple correct answers", [] { CMultipleChoiceAnswersExImpl<>().GetHasMultipleCorrectAnswers(); },
     Logic("hasMultipleCorrectAnswers property is undefined")},
    {"type-in answer label", [] { CPickOneAnswersImpl<>().GetTypeInAnswerLabel(); },
     Logic("the type in answer label is undefined")},
    {"empty type-in answer label", [] { CPickOneAnswersImpl<>().SetTypeInAnswerLabel(L""); },
     Logic("the type in answer label must contain at least one symbol")},
    {"show numbers on scale", [] { CLikertScaleLabels().GetShowNumbersOnScale(); },
     Logic("showNumbersOnScale param is undefined")},
};
// The names must be unique within one table. The prefix Answers keeps them apart from those of the
// other two.
INSTANTIATE_TEST_SUITE_P(Answers, UndefinedValues, testing::ValuesIn(kAnswerCases), CaseName);

// In the rows with an empty string the other arguments are acceptable, so the message can only
// come from the one named in the row. In the last row adding the asset works without an extractor,
// and only Extract throws.
const Case kAssetCases[] = {
    {"empty image id", [] { CImageAssets(nullptr).AddAsset(L"", L"a.png", 0, 0); },
     Invalid("id must be a non-empty string")},
    {"empty image source", [] { CImageAssets(nullptr).AddAsset(L"i", L"", 0, 0); },
     Invalid("src must be a non empty string")},
    {"empty sound source", [] { CSoundAssets(nullptr).AddAsset(L"s", L""); }, Invalid("src must be a non empty string")},
    {"empty flash id", [] { CFlashAssets(nullptr).AddAsset(L"", L"m.swf", 1, 1); },
     Invalid("id must be a non-empty string")},
    {"empty font id", [] { CFontAssets().AddAsset(L"", L"Arial", false, false, L"Arial", L""); },
     Invalid("id must be a non-empty string")},
    {"empty font family", [] { CFontAssets().AddAsset(L"f", L"", false, false, L"Arial", L""); },
     Invalid("font family must not be an empty string")},
    {"source set empty", [] { CVideoAssets(nullptr).AddAsset(L"v", L"v.flv").SetSource(L""); },
     Invalid("src must be a non empty string")},
    {"extraction without an extractor", [] { CEquationAssets(nullptr).AddAsset(L"e", L"e.wmf").Extract(L"x"); },
     Logic("asset extractor is not set")},
};
INSTANTIATE_TEST_SUITE_P(Assets, UndefinedValues, testing::ValuesIn(kAssetCases), CaseName);

// Both passing score getters report the same text, so a caller can't tell from the message which
// of them was called.
const Case kSettingsCases[] = {
    {"passing score value", [] { CPassingScoreSettings().GetValue(); }, Logic("passing score undefined")},
    {"passing score unit", [] { CPassingScoreSettings().GetUnit(); }, Logic("passing score undefined")},
    {"passing score after reset",
     [] {
       // The score is defined first, so this shows that Reset leads back to the undefined state,
       // unlike the rows above, where it was never set.
       CPassingScoreSettings score;
       score.Set(50, kPassingScorePercent);
       score.Reset();
       score.GetValue();
     },
     Logic("passing score undefined")},
    {"formatted text", [] { CTextRange(L"plain").GetFormattedText(); }, Logic("this TextRange has no formatted text")},
    {"message", [] { CMessages().GetMessage(L"m"); }, Invalid("message with the specified id was not found")},
    {"empty message id", [] { CMessages().AddMessage(L"", L"text"); },
     Invalid("message id must not be an empty string")},
    {"repeated message id",
     [] {
       CMessages messages;
       messages.AddMessage(L"m", L"one");
       // The text differs from the first message, so the identifier alone makes it a duplicate.
       messages.AddMessage(L"m", L"two");
     },
     Logic("message with the specified id already exist")},
};
INSTANTIATE_TEST_SUITE_P(Settings, UndefinedValues, testing::ValuesIn(kSettingsCases), CaseName);

}  // namespace

TEST(AnswerMedia, AFailedSetKeepsTheEarlierReference)
{
  // The asset lists are declared before the answers and so outlive them, as the answer refers to
  // their assets.
  CImageAssets images(nullptr);
  CEquationAssets equations(nullptr);
  const IImageAsset& picture = images.AddAsset(L"i", L"a.png", 0, 0);
  const IEquationAsset& formula = equations.AddAsset(L"e", L"e.wmf");
  CTypeInAnswers answers;
  IAnswer& answer = answers.AddAnswer(L"a");
  // No image has been set yet, so this also checks that removing a missing image does not throw.
  answer.RemoveImage();
  answer.SetImage(&picture);
  answer.SetEquation(&formula);
  // Only the class is compared here, because the exact texts are already covered by kAnswerCases.
  EXPECT_EQ(ThrownBy([&] { answer.SetImage(nullptr); }).kind, Kind::InvalidArgument);
  EXPECT_EQ(ThrownBy([&] { answer.SetEquation(nullptr); }).kind, Kind::InvalidArgument);
  EXPECT_EQ(&answer.GetImage(), &picture);
  EXPECT_EQ(&answer.GetEquation(), &formula);
  // Image and equation are independent: removing one leaves the other in place.
  answer.RemoveEquation();
  EXPECT_FALSE(answer.HasEquation());
  EXPECT_TRUE(answer.HasImage());
}
