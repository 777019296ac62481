// The assets of a quiz's text: read, and renamed with every reference of the slides, leaving
// the rest of the text as it was.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <editor/quiz_assets.h>

namespace {

const std::wstring kQuiz =
    L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    L"<!-- made by hand -->\n"
    L"<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" title=\"A &amp; B\" type=\"graded\">\n"
    L"  <assets><image id=\"img1\" src=\"image1.png\" width=\"4\"/><sound id=\"snd\" src=\"a b.mp3\"/>"
    L"<equation id=\"eq\" src=\"eq.png\"/><font id=\"f1\" name=\"DejaVu Sans\" bold=\"false\" italic=\"false\"/></assets>\n"
    L"  <questions>\n"
    L"    <multipleChoiceQuestion id=\"img1\" imageId=\"img1\" soundId=\"snd\">"
    L"<direction>Which one?\n  Two lines, &lt;b&gt; kept.</direction>"
    L"<answers correctAnswerIndex=\"0\"><answer imageId=\"img1\" equationId=\"eq\">one</answer><answer>two</answer></answers>"
    L"</multipleChoiceQuestion>\n"
    L"    <hotspotQuestion id=\"h\"><direction>where</direction><hotAreas imageId=\"img1\" imageWidth=\"0\"/></hotspotQuestion>\n"
    L"  </questions>\n"
    L"</quiz>\n";

TEST(QuizAssets, ReadsTheAssetsThatHaveAFile)
{
  EXPECT_EQ(ReadQuizAssetSources(kQuiz),
            (mainframe::ResourceMap{{L"eq", L"eq.png"}, {L"img1", L"image1.png"}, {L"snd", L"a b.mp3"}}));
  EXPECT_TRUE(ReadQuizAssetSources(L"<quiz/>").empty());
  EXPECT_TRUE(ReadQuizAssetSources(L"not xml <").empty());
  // Assets of another namespace are not the quiz's.
  EXPECT_TRUE(ReadQuizAssetSources(L"<quiz><assets><image id=\"a\" src=\"a.png\"/></assets></quiz>").empty());
}

TEST(QuizAssets, RenamingNothingGivesTheTextBackAsItCame)
{
  EXPECT_EQ(RenameQuizAssets(kQuiz, {}), kQuiz);
  // An entry that names the asset as it is changes nothing either.
  EXPECT_EQ(RenameQuizAssets(kQuiz, {{L"img1", {L"img1", L"image1.png"}}, {L"other", {L"x", L"x.png"}}}), kQuiz);
  EXPECT_THROW(RenameQuizAssets(L"<quiz", {{L"img1", {L"n", L"n.png"}}}), std::runtime_error);
}

TEST(QuizAssets, ARenamedAssetTakesEveryReferenceWithIt)
{
  const std::wstring renamed =
      RenameQuizAssets(kQuiz, {{L"img1", {L"n1", L"n1.png"}}, {L"eq", {L"n2", L"n2.png"}}, {L"snd", {L"", L""}}});
  EXPECT_EQ(ReadQuizAssetSources(renamed),
            (mainframe::ResourceMap{{L"n1", L"n1.png"}, {L"n2", L"n2.png"}, {L"snd", L"a b.mp3"}}));
  // The slide, its answer and the hot areas name the new asset.
  for (const wchar_t* reference : {L"imageId=\"n1\" soundId=\"snd\"", L"<answer equationId=\"n2\" imageId=\"n1\">one</answer>",
                                   L"<hotAreas imageId=\"n1\" imageWidth=\"0\"/>"})
    EXPECT_NE(renamed.find(reference), std::wstring::npos) << reference << "\n" << renamed;
  EXPECT_EQ(renamed.find(L"imageId=\"img1\""), std::wstring::npos);
  // Ids that are not asset references stay: the slide whose own id is "img1", the font.
  EXPECT_NE(renamed.find(L"<multipleChoiceQuestion id=\"img1\""), std::wstring::npos);
  EXPECT_NE(renamed.find(L"<font bold=\"false\" id=\"f1\""), std::wstring::npos);
  // The rest reads as it did: texts with their breaks and escapes, the comment, the title.
  for (const wchar_t* kept : {L"<direction>Which one?\n  Two lines, &lt;b&gt; kept.</direction>", L"<!-- made by hand -->",
                              L"title=\"A &amp; B\"", L"<answer>two</answer>"})
    EXPECT_NE(renamed.find(kept), std::wstring::npos) << kept << "\n" << renamed;
  EXPECT_EQ(renamed.find(L"<?xml"), std::wstring::npos) << "text, not a file: no declaration naming an encoding";
}

}  // namespace
