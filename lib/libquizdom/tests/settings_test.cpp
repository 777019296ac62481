/*
 * Checks how settings, messages, text items and text ranges start, change and clear, working
 * through the model's public accessors. Text items point at fonts and messages held in other
 * lists, so the TextItems fixture creates those lists first and the tests compare addresses to
 * show that the same objects come back. Failures are captured by ThrownBy as a class and a message
 * and compared as one value. The text range tests feed parsed markup through Parsed and then read
 * it back as plain text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kmtutils/htmlparser/formatted_text.h"
#include "kmtutils/htmlparser/formatted_text_parser.h"
#include "libquizdom/settings.h"
#include "libquizdom/text_range.h"
#include "thrown.h"

namespace {

using namespace libquizdom;
using quizdom_test::Kind;
using quizdom_test::Thrown;
using quizdom_test::ThrownBy;

// The parser fills an object that the caller supplies, so the tree is allocated first and handed
// back with its ownership.
std::unique_ptr<kmtutils::htmlparser::CFormattedText> Parsed(const std::wstring& html)
{
  auto text = std::make_unique<kmtutils::htmlparser::CFormattedText>();
  kmtutils::htmlparser::CFormattedTextParser().Parse(html, *text);
  return text;
}

// One font and two messages to hang text items on.
class TextItems : public testing::Test {
protected:
  TextItems()
      : font_(fonts_.AddAsset(L"f1", L"DejaVu Sans", false, false, L"", L"")),
        greeting_(messages_.AddMessage(L"greeting", L"Hello")),
        farewell_(messages_.AddMessage(L"farewell", L"Bye"))
  {
  }

  // The two lists must stay declared above the references. Members are initialised in declaration
  // order, and the references are bound to items that AddAsset and AddMessage create in these
  // lists.
  CFontAssets fonts_;
  CMessages messages_;
  const IFontAsset& font_;
  const IMessage& greeting_;
  const IMessage& farewell_;
};

}  // namespace

TEST(Settings, StartInTheirDefaultState)
{
  // Being const, the object is read through the const accessors, so the defaults are seen without
  // any setter having run.
  const CSettings settings;
  const IQuizSettings& quiz = settings.GetQuizSettings();
  EXPECT_EQ(quiz.GetVideoSettings().GetFormat(), kEmbeddedSwfVideo);
  EXPECT_FALSE(quiz.GetPassingScoreSettings().IsDefined());
  // Reading an undefined score has to throw rather than return some number; IsDefined is the check
  // to make beforehand.
  EXPECT_EQ(ThrownBy([&] { quiz.GetPassingScoreSettings().GetValue(); }),
            (Thrown{Kind::LogicError, "passing score undefined"}));
  EXPECT_FALSE(quiz.GetNormalizeScore());
  EXPECT_EQ(quiz.GetMaximalScore(), 0u);
  EXPECT_TRUE(quiz.GetAllowQuizInterruption());
  EXPECT_FALSE(quiz.GetShowAllQuestions());
  EXPECT_EQ(settings.GetQuestionSettings().GetDefaultPoints(), 10u);
  EXPECT_FALSE(settings.GetQuestionSettings().GetGradedQuestionFeedbackEnabled());
  EXPECT_FALSE(settings.GetQuestionSettings().GetSurveyQuestionFeedbackEnabled());
  EXPECT_EQ(settings.GetSkinSettings().GetSkinId(), L"");
  EXPECT_EQ(settings.GetSkinSettings().GetSkinModuleId(), L"");
  EXPECT_EQ(settings.GetSkinSettings().GetMessages().GetCount(), 0u);
  EXPECT_EQ(settings.GetEnvironmentSettings().GetMessages().GetCount(), 0u);
  // The quiz and the skin each have their own set of texts, and both are reached here through the
  // same interface.
  for (const ITexts* texts : {&quiz.GetTexts(), &settings.GetSkinSettings().GetTexts()}) {
    EXPECT_EQ(texts->GetQuizTexts().GetCount(), 0u);
    EXPECT_EQ(texts->GetStaticTexts().GetCount(), 0u);
    EXPECT_EQ(texts->GetMessageTexts().GetCount(), 0u);
  }
}

TEST(Settings, QuizClearRestoresDefaultsButKeepsTheTwoFlags)
{
  CFontAssets fonts;
  const IFontAsset& font = fonts.AddAsset(L"f", L"DejaVu Sans", false, false, L"", L"");
  CSettings settings;
  IQuizSettings& quiz = settings.GetQuizSettings();
  quiz.GetVideoSettings().SetFormat(kExternalFlvVideo);
  quiz.GetPassingScoreSettings().Set(80, kPassingScorePercent);
  quiz.SetNormalizeScore(true);
  quiz.SetMaximalScore(100);
  // Both flags are set to the opposite of their defaults (true and false), so the checks after
  // Clear can tell a kept value from a restored one.
  quiz.SetAllowQuizInterruption(false);
  quiz.SetShowAllQuestions(true);
  quiz.GetTexts().GetStaticTexts().AddText(font, L"Score");
  quiz.GetTexts().GetQuizTexts().AddText(font, kQuizTextQuizTitle);

  quiz.Clear();
  EXPECT_EQ(quiz.GetVideoSettings().GetFormat(), kEmbeddedSwfVideo);
  EXPECT_FALSE(quiz.GetPassingScoreSettings().IsDefined());
  EXPECT_FALSE(quiz.GetNormalizeScore());
  EXPECT_EQ(quiz.GetMaximalScore(), 0u);
  EXPECT_FALSE(quiz.GetAllowQuizInterruption());
  EXPECT_TRUE(quiz.GetShowAllQuestions());
  EXPECT_EQ(quiz.GetTexts().GetStaticTexts().GetCount(), 0u);
  EXPECT_EQ(quiz.GetTexts().GetQuizTexts().GetCount(), 0u);
}

TEST(Settings, PassingScoreResetsAndTakesANewPair)
{
  CPassingScoreSettings score;
  score.Set(80, kPassingScorePercent);
  score.Reset();
  EXPECT_FALSE(score.IsDefined());
  // The second pair differs from the first in number and unit, so a leftover 80 or percent unit
  // would show.
  score.Set(7, kPassingScorePoints);
  EXPECT_TRUE(score.IsDefined());
  EXPECT_EQ(score.GetValue(), 7u);
  EXPECT_EQ(score.GetUnit(), kPassingScorePoints);
}

TEST_F(TextItems, SkinClearEmptiesTextsAndMessagesButKeepsTheIdentifiers)
{
  CSkinSettings skin;
  skin.SetSkinId(L"classic");
  skin.SetSkinModuleId(L"examora.ui.blue");
  const IMessage& own = skin.GetMessages().AddMessage(L"next", L"Next");
  skin.GetTexts().GetMessageTexts().AddText(font_, own);
  skin.GetTexts().GetStaticTexts().AddText(font_, L"Quiz");

  // Clear empties the contents only. The skin and module identifiers survive it, so a caller that
  // wants another skin has to set them itself.
  skin.Clear();
  EXPECT_EQ(skin.GetSkinId(), L"classic");
  EXPECT_EQ(skin.GetSkinModuleId(), L"examora.ui.blue");
  EXPECT_EQ(skin.GetMessages().GetCount(), 0u);
  EXPECT_FALSE(skin.GetMessages().HasMessage(L"next"));
  EXPECT_EQ(skin.GetTexts().GetMessageTexts().GetCount(), 0u);
  EXPECT_EQ(skin.GetTexts().GetStaticTexts().GetCount(), 0u);

  CEnvironmentSettings environment;
  environment.GetMessages().AddMessage(L"m", L"text");
  environment.Clear();
  EXPECT_EQ(environment.GetMessages().GetCount(), 0u);
}

TEST_F(TextItems, MessagesAreFoundByExactIdentifier)
{
  EXPECT_TRUE(messages_.HasMessage(L"greeting"));
  // The lookup is case-sensitive: "Greeting" differs from "greeting" in one letter and is not
  // found.
  EXPECT_FALSE(messages_.HasMessage(L"Greeting"));
  EXPECT_EQ(&messages_.GetMessage(L"farewell"), &farewell_);
  EXPECT_EQ(messages_.GetItem(0).GetText(), L"Hello");
  // A repeated identifier is a plain logic_error, while an unknown one below is an
  // invalid_argument. ThrownBy tests the derived class first, so the two are not confused.
  EXPECT_EQ(ThrownBy([&] { messages_.AddMessage(L"greeting", L"Hi"); }),
            (Thrown{Kind::LogicError, "message with the specified id already exist"}));
  // The refused message leaves the list at the two entries made by the fixture.
  EXPECT_EQ(messages_.GetCount(), 2u);
  // The lookup gives the stored message itself, so the new text is also visible through the
  // reference taken when it was added.
  messages_.GetMessage(L"greeting").SetText(L"Hi");
  EXPECT_EQ(greeting_.GetText(), L"Hi");

  // From here on the messages are reached through the list only, not through greeting_ or
  // farewell_, which were bound to the entries being cleared.
  messages_.Clear();
  EXPECT_EQ(messages_.GetCount(), 0u);
  EXPECT_EQ(ThrownBy([&] { messages_.GetMessage(L"greeting"); }),
            (Thrown{Kind::InvalidArgument, "message with the specified id was not found"}));
  // Clearing also frees the identifiers, so "greeting" can be added again without the duplicate
  // error.
  EXPECT_EQ(messages_.AddMessage(L"greeting", L"Again").GetId(), L"greeting");
}

TEST_F(TextItems, EachKindKeepsItsFontAndValue)
{
  CTexts texts;
  texts.GetMessageTexts().AddText(font_, farewell_);
  texts.GetQuizTexts().AddText(font_, kQuizTextQuizTitle);
  texts.GetQuizTexts().AddText(font_, kQuizTextAnswerText);
  texts.GetStaticTexts().AddText(font_, L"Question");

  const ITexts& readonly = texts;
  EXPECT_EQ(&readonly.GetMessageTexts().GetItem(0).GetMessage(), &farewell_);
  EXPECT_EQ(&readonly.GetMessageTexts().GetItem(0).GetFont(), &font_);
  // The types are compared with plain numbers, 2 for the title and 1 for the answer text, so
  // renumbering the constants makes this fail.
  EXPECT_EQ(readonly.GetQuizTexts().GetItem(0).GetType(), 2);
  EXPECT_EQ(readonly.GetQuizTexts().GetItem(1).GetType(), 1);
  EXPECT_EQ(readonly.GetStaticTexts().GetItem(0).GetText(), L"Question");
  EXPECT_EQ(&readonly.GetStaticTexts().GetItem(0).GetFont(), &font_);
}

TEST(TextRange, PlainTextComesFromTheFormattedTextOnDemand)
{
  CTextRange range(L"plain");
  EXPECT_EQ(range.GetText(), L"plain");
  EXPECT_FALSE(range.HasFormattedText());

  // The text is split over two font runs, one with nested bold. The plain text joins them in order
  // and keeps the space that ends the first run, giving "Hello world".
  range.SetFormattedText(*Parsed(L"<p><font face=\"Arial\">Hello </font><font><b>world</b></font></p>"));
  EXPECT_TRUE(range.HasFormattedText());
  EXPECT_EQ(range.GetText(), L"Hello world");
  // The second read must give the same result as the first, which would fail if each read appended
  // to the stored text.
  EXPECT_EQ(range.GetText(), L"Hello world");

  // Setting plain text drops the formatted text, so the two can't disagree.
  range.SetText(L"replaced");
  EXPECT_EQ(range.GetText(), L"replaced");
  EXPECT_FALSE(range.HasFormattedText());
  EXPECT_EQ(ThrownBy([&] { range.GetFormattedText(); }),
            (Thrown{Kind::LogicError, "this TextRange has no formatted text"}));
}

TEST(TextRange, KeepsACopyOfTheFormattedText)
{
  const auto original = Parsed(L"<p><font>first</font></p>");
  CTextRange range;
  range.SetFormattedText(*original);
  // The same object is parsed into again after it was handed over. A range that kept only a
  // pointer to it would now read "changed".
  kmtutils::htmlparser::CFormattedTextParser().Parse(L"<p><font>changed</font></p>", *original);
  EXPECT_EQ(range.GetText(), L"first");
  EXPECT_EQ(range.GetFormattedText().GetText(), L"first");
  EXPECT_NE(&range.GetFormattedText(), original.get());

  // A new formatted text replaces the old one and its cached plain text.
  range.SetFormattedText(*Parsed(L"<p><font>second</font></p>"));
  EXPECT_EQ(range.GetText(), L"second");
}
