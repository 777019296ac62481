/*
 * Pins down the starting values and small rules of the settings records. Fresh records are read
 * through their getters, raw numbers go through the two validators, and the reporting rule is run
 * over a table of flag combinations. The last test checks that a file list keeps insertion order.
 */
#include "libscorm/lms_settings.h"
#include "libscorm/scorm_settings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(LmsSettings, FreshRecordDescribesScorm2004WithDerivedReportOptions)
{
  const libscorm::CLmsSettings lms;
  EXPECT_EQ(lms.GetLmsVersion(), libscorm::kLmsScorm2004);
  EXPECT_EQ(lms.GetScormEdition(), 0);
  EXPECT_EQ(lms.GetTimeLimit(), 3600u);
  EXPECT_EQ(lms.GetSlidesWeight(), 1.0);
  EXPECT_EQ(lms.GetReportOptions(), 255u);
  EXPECT_FALSE(lms.GetReportQuiz());
  EXPECT_FALSE(lms.GetReportSlideViews());

  const libscorm::CScormSettings settings;
  EXPECT_EQ(settings.GetBackgroundColor(), 0xFFFFFFFFu);
  EXPECT_TRUE(settings.GetFullSize());
  EXPECT_FALSE(settings.IsQuizPackage());
  // No LMS record is attached at the start, so the pointer must be checked before use.
  EXPECT_EQ(settings.GetLmsSettings(), nullptr);
}

TEST(LmsSettings, StoredNumbersOutOfRangeBecomeZero)
{
  struct Case {
    std::uint32_t value;
    std::uint32_t version;
    std::uint32_t edition;
  };
  // The two ranges differ at the top: 3 is still a version but already falls to 0 as an edition,
  // and 4 is 0 for both.
  const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 0}, {4, 0, 0}, {0xFFFFFFFFu, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(libscorm::ValidateLmsVersion(c.value), c.version) << c.value;
    EXPECT_EQ(libscorm::ValidateScormEdition(c.value), c.edition) << c.value;
  }
}

TEST(LmsSettings, ReportingOfQuizAndSlidePackages)
{
  struct Case {
    bool quizPackage;
    bool graded;
    bool reportQuiz;
    bool reportSlides;
    bool expected;
  };
  // A quiz package answers its graded flag whatever the LMS flags say.
  const Case cases[] = {
      {true, true, false, false, true},   {true, false, true, true, false}, {false, true, false, false, false},
      {false, false, true, false, true},  {false, false, false, true, true},
  };
  // For other packages either LMS flag is enough, and graded alone does not count: the third row
  // sets only graded and expects false.
  for (const Case& c : cases) {
    libscorm::CScormSettings settings;
    auto lms = std::make_shared<libscorm::CLmsSettings>();
    lms->SetReportQuiz(c.reportQuiz);
    lms->SetReportSlideViews(c.reportSlides);
    settings.SetLmsSettings(lms);
    settings.SetQuizPackage(c.quizPackage);
    settings.SetGraded(c.graded);
    EXPECT_EQ(settings.IsReporting(), c.expected)
        << c.quizPackage << c.graded << c.reportQuiz << c.reportSlides;
  }
}

TEST(LmsSettings, MovieFilesKeepTheirOrder)
{
  libscorm::CMovieFiles files;
  // Added in reverse alphabetical order, so a container that sorted by path would fail here.
  files.AddFile(L"/pub/b.png", L"images");
  files.AddFile(L"/pub/a.png", L"");
  // ASSERT ends the test on a wrong count, before the lines below index the elements.
  ASSERT_EQ(files.GetFiles().size(), 2u);
  EXPECT_EQ(files.GetFiles()[0]->GetPath(), L"/pub/b.png");
  EXPECT_EQ(files.GetFiles()[0]->GetRelativeFolder(), L"images");
  EXPECT_EQ(files.GetFiles()[1]->GetPath(), L"/pub/a.png");
}

}  // namespace
