/*
 * Builds real packages with CBlackboardBuilder in a scratch folder and compares the tvmanifest.xml
 * they contain, or the error text of a failed build, with exact expected text. BlackboardPackage
 * starts out valid; a test changes its settings, LMS settings or quizzes, calls Build, and then
 * reads Manifest or ErrorText. The table tests make a new package for each row, so one row's fault
 * can't reach the next. The last test bypasses the builder and checks how MakeGradedItem turns
 * quiz facts into a manifest item.
 */
#include "libscorm/blackboard_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "kmtutils/resources.h"
#include "kmtutils/unicode.h"
#include "libblackboard/manifest_writer.h"
#include "testsupport/environment_guard.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using libscorm::CBlackboardBuilder;
using testsupport::ScratchFolder;

// Returns fixed quiz facts to the builder. Two of them shape the manifest: a maximum of nullopt
// leaves out the maxScore attribute, and the percent flag picks the passing element, so 75 with
// true is written as passingPercent 75 and 10 with false as passingScore 10.
class CQuizInfo : public libscorm::IQuizInfo {
public:
  CQuizInfo(std::wstring title, std::optional<double> maxScore, double passing, bool percent, double weight = 1.0)
      : title_(std::move(title)), maxScore_(maxScore), passing_(passing), percent_(percent), weight_(weight)
  {
  }
  std::optional<double> GetMaxScore() const override { return maxScore_; }
  double GetPassingValue() const override { return passing_; }
  bool IsPassingPercent() const override { return percent_; }
  const std::wstring& GetTitle() const override { return title_; }
  double GetWeight() const override { return weight_; }

private:
  std::wstring title_;
  std::optional<double> maxScore_;
  double passing_;
  bool percent_;
  double weight_;
};

class CQuizzesInfo : public libscorm::IQuizzesInfo {
public:
  // Keyed by slide number, which also ends up in the item id: key 3 becomes "quiz3". An entry that
  // holds a null pointer still counts as a quiz.
  std::map<unsigned, std::shared_ptr<libscorm::IQuizInfo>> quizzes;
  bool IsQuiz(unsigned index) const override { return quizzes.count(index) != 0; }
  // Throws std::out_of_range for a slide that has no entry, so IsQuiz has to be asked first.
  std::shared_ptr<libscorm::IQuizInfo> GetQuizInfo(unsigned index) const override { return quizzes.at(index); }
};

// The same embedded schema text goes to the builder and, in one test, to xmllint, so both judge
// the manifest by the same rules.
std::string Schema() { return kmtutils::LoadRcdataString(libblackboard::kManifestSchemaResourceId); }

// A Blackboard build over the program's own template, in a scratch folder that also holds the
// private temporary folder: a valid quiz package until a test changes it.
class BlackboardPackage {
public:
  BlackboardPackage()
  {
    // The tmpdir_ member has already pointed TMPDIR at this path when the constructor body runs;
    // the folder itself is made here, before a build can need it.
    fs::create_directories(scratch_.path() / "tmp");
    // The object is shared, not a snapshot: version, title and description are set on it below,
    // after the hand-over, and tests go on changing it through lms_.
    settings_.SetLmsSettings(lms_);
    // The output folder is named but not created. ReportsEachFault depends on this when it checks
    // that a failed build leaves no folder.
    settings_.SetOutputFolder(Output().wstring());
    settings_.GetMovieFiles().SetMoviePath(scratch_.write("pub/quiz.swf", "FWS movie bytes").wstring());
    settings_.SetBlackboardSchema(Schema());
    settings_.SetWidth(720);
    settings_.SetHeight(540);
    settings_.SetQuizPackage(true);
    settings_.SetQuizInfo(&quiz_);
    lms_->SetLmsVersion(libscorm::kLmsBlackboard);
    lms_->SetCourseTitle(L"Course");
    // The CRLF is deliberate input: the expected manifests show it as a single line feed inside
    // the description.
    lms_->SetDescription(L"About\r\nit");
  }

  fs::path Output() const { return scratch_.path() / "out"; }

  bool Build()
  {
    // Each call replaces the builder, so the error text and the output file list belong to the
    // latest build.
    builder_ = std::make_unique<CBlackboardBuilder>(settings_);
    return builder_->Build();
  }
  // Needs an earlier Build call, because builder_ is null until then.
  std::string ErrorText() const { return kmtutils::EncodeUtf8(builder_->GetErrorText()); }
  std::string Manifest() const { return ScratchFolder::read(Output() / "tvmanifest.xml"); }

  // Ten slides of which 3 and 7 are quizzes, five to view.
  void MakeSlidePackage()
  {
    // The quiz package flag from the constructor has to be cleared, or the build would list the
    // single quiz and not the slides. Calling this resets the slide settings, so a test makes its
    // own changes afterwards.
    settings_.SetQuizPackage(false);
    settings_.SetSlideCount(10);
    settings_.SetViewedSlidesLabel(L"Viewed slides");
    settings_.SetQuizzesInfo(&quizzes_);
    // The two quizzes differ in each fact that affects output: one has a maximum of 20 and passes
    // by score, the other has no maximum and passes by percent.
    quizzes_.quizzes[3] = std::make_shared<CQuizInfo>(L"Third", 20.0, 10.0, false, 2.0);
    quizzes_.quizzes[7] = std::make_shared<CQuizInfo>(L"Seventh", std::nullopt, 75.0, true, 3.0);
    lms_->SetViewSlideCount(5);
    lms_->SetSlidesMaxScore(4);
    lms_->SetSlidesWeight(0.5);
  }

  // Must stay declared before tmpdir_, whose initializer reads its path; members are initialised
  // in declaration order.
  ScratchFolder scratch_;
  testsupport::EnvironmentGuard tmpdir_{"TMPDIR", (scratch_.path() / "tmp").c_str()};
  std::shared_ptr<libscorm::CLmsSettings> lms_ = std::make_shared<libscorm::CLmsSettings>();
  libscorm::CScormSettings settings_;
  CQuizInfo quiz_{L"My quiz", 10.0, 80.0, true, 7.0};
  CQuizzesInfo quizzes_;
  // Declared after settings_, and so destroyed before the settings it was constructed with.
  std::unique_ptr<CBlackboardBuilder> builder_;
};

// The package is kept apart from testing::Test so that the table tests can create further packages
// as plain local objects.
class BlackboardBuild : public testing::Test, public BlackboardPackage {};

// The start of the manifest up to the end of the entry element, compared byte for byte including
// indentation. Title, height 540 and width 720 repeat the values set in the constructor and must
// change together with them.
const char kHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
    "<manifest version=\"1.1\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:noNamespaceSchemaLocation=\"tvmanifest.xsd\">\n"
    "  <content title=\"Course\">\n"
    "    <entry path=\"index.html\">\n"
    "      <dimensions height=\"540\" width=\"720\"/>\n"
    "    </entry>\n";

// One item "quiz" at weight 1 whatever the quiz's own weight, and no total grade even when
// the LMS settings ask for one; the manifest passes xmllint with the embedded schema.
TEST_F(BlackboardBuild, QuizPackageListsTheQuiz)
{
  lms_->SetUseTotalGrade(true);
  lms_->SetTotalScore(100);
  ASSERT_TRUE(Build()) << ErrorText();
  EXPECT_EQ(Manifest(), std::string(kHead) +
                            "    <items>\n"
                            "      <gradedItem id=\"quiz\" maxScore=\"10\" title=\"My quiz\" weight=\"1\">\n"
                            "        <passingPercent>80</passingPercent>\n"
                            "      </gradedItem>\n"
                            "    </items>\n"
                            "    <description>About\nit</description>\n"
                            "  </content>\n"
                            "</manifest>\n");

  // The manifest is one of the package's listed files.
  bool listed = false;
  for (std::uint32_t i = 0; i < builder_->GetOutputFiles().GetCount(); ++i)
    listed = listed || builder_->GetOutputFiles().GetFile(i) == (Output() / "tvmanifest.xml").wstring();
  EXPECT_TRUE(listed);

  // The copy lies beside the output folder, not in it, so the package under test stays as it was
  // built.
  const fs::path schema = scratch_.write("tvmanifest.xsd", Schema());
  // The schema is named on the command line and --nonet bars network access, so the check runs
  // offline. xmllint exits with 0 when the document validates.
  EXPECT_EQ(testsupport::RunProgram({"/usr/bin/xmllint", "--noout", "--nonet", "--schema", schema.string(),
                                     (Output() / "tvmanifest.xml").string()}),
            0);
}

TEST_F(BlackboardBuild, QuizWithoutMaximumScoreHasNone)
{
  CQuizInfo quiz(L"Scored", std::nullopt, 6.5, false);
  settings_.SetQuizInfo(&quiz);
  ASSERT_TRUE(Build()) << ErrorText();
  // Because id is followed directly by title, a match also proves that no maxScore attribute
  // stands between them. The passing value 6.5 with the percent flag off must come out as
  // passingScore, fraction intact.
  EXPECT_NE(Manifest().find("<gradedItem id=\"quiz\" title=\"Scored\" weight=\"1\">\n"
                            "        <passingScore>6.5</passingScore>"),
            std::string::npos)
      << Manifest();
}

// The slides item first, at the share of slides to view; each quiz slide after it, at weight
// 0 while quizzes are not reported.
TEST_F(BlackboardBuild, SlidePackageListsSlidesThenQuizSlides)
{
  MakeSlidePackage();
  ASSERT_TRUE(Build()) << ErrorText();
  // Viewing 5 of 10 slides gives the passing percent 50. The weights set in MakeSlidePackage, 0.5,
  // 2 and 3, must not show up here, since no report option is on.
  const std::string items =
      "    <items>\n"
      "      <gradedItem id=\"slides\" maxScore=\"4\" title=\"Viewed slides\" weight=\"0\">\n"
      "        <passingPercent>50</passingPercent>\n"
      "      </gradedItem>\n"
      "      <gradedItem id=\"quiz3\" maxScore=\"20\" title=\"Third\" weight=\"0\">\n"
      "        <passingScore>10</passingScore>\n"
      "      </gradedItem>\n"
      "      <gradedItem id=\"quiz7\" title=\"Seventh\" weight=\"0\">\n"
      "        <passingPercent>75</passingPercent>\n"
      "      </gradedItem>\n"
      "    </items>\n"
      "    <description>About\nit</description>\n";
  // Comparing the whole text also proves that no totalGrade element is written when none is asked
  // for.
  EXPECT_EQ(Manifest(), std::string(kHead) + items + "  </content>\n</manifest>\n");
}

TEST_F(BlackboardBuild, SlidePackageReportsWeightsAndTotalGradeWhenAsked)
{
  MakeSlidePackage();
  // Has to follow MakeSlidePackage, which sets 5. With 3 of 10 slides the expected passing percent
  // is 30.
  lms_->SetViewSlideCount(3);
  // With both report options on, the weights 0.5, 2 and 3 reach the manifest in place of the zeros
  // of the previous test.
  lms_->SetReportSlideViews(true);
  lms_->SetReportQuiz(true);
  lms_->SetUseTotalGrade(true);
  lms_->SetTotalScore(62.5);
  lms_->SetPassingScore(1);
  ASSERT_TRUE(Build()) << ErrorText();
  const std::string manifest = Manifest();
  // Each fragment is searched for separately, so this test doesn't check their order; the previous
  // test covers that of the items.
  for (const char* part : {
           "<gradedItem id=\"slides\" maxScore=\"4\" title=\"Viewed slides\" weight=\"0.5\">\n"
           "        <passingPercent>30</passingPercent>",
           "<gradedItem id=\"quiz3\" maxScore=\"20\" title=\"Third\" weight=\"2\">",
           "<gradedItem id=\"quiz7\" title=\"Seventh\" weight=\"3\">",
           "    <totalGrade>\n"
           "      <score maxScore=\"62.5\">\n"
           "        <passingScore>1</passingScore>\n"
           "      </score>\n"
           "    </totalGrade>\n",
       }) {
    EXPECT_NE(manifest.find(part), std::string::npos) << part << "\nin\n" << manifest;
  }
}

// One fault a row, in the order the manifest step checks them; the last three are what the
// schema refuses.
TEST_F(BlackboardBuild, ReportsEachFault)
{
  struct Row {
    bool slides;
    // Applied to a package that is otherwise valid, so the expected text can come from this one
    // fault alone.
    std::function<void(BlackboardPackage&)> change;
    const char* text;
  };
  // The row with 11 slides to view of 10 gets past the check for a missing count; by the same
  // share as above it would ask for 110 percent, which is left for the schema to refuse.
  const Row rows[] = {
      {false, [](BlackboardPackage& t) { t.settings_.SetQuizInfo(nullptr); }, "quiz info must be set"},
      {true, [](BlackboardPackage& t) { t.settings_.SetSlideCount(0); }, "slide count must be set"},
      {true, [](BlackboardPackage& t) { t.lms_->SetViewSlideCount(0); }, "view slide count must be set"},
      {true, [](BlackboardPackage& t) { t.settings_.SetViewedSlidesLabel(L""); }, "viewed slides label must be set"},
      {true, [](BlackboardPackage& t) { t.settings_.SetQuizzesInfo(nullptr); }, "quizzes info must be set"},
      {false, [](BlackboardPackage& t) { t.settings_.SetBlackboardSchema(""); }, "blackboard schema must be set"},
      {false, [](BlackboardPackage& t) { t.settings_.SetWidth(0); }, "libblackboard: xml validation failed"},
      {true, [](BlackboardPackage& t) { t.lms_->SetViewSlideCount(11); }, "libblackboard: xml validation failed"},
      {false, [](BlackboardPackage& t) { t.lms_->SetCourseTitle(L""); }, "libblackboard: xml validation failed"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    BlackboardPackage fresh;
    if (row.slides)
      fresh.MakeSlidePackage();
    // Must come after MakeSlidePackage, which would otherwise overwrite the slide count, label or
    // quizzes that the row has just broken.
    row.change(fresh);
    EXPECT_FALSE(fresh.Build());
    EXPECT_EQ(fresh.ErrorText(), row.text);
    // A failed build leaves the output folder as it was: here, missing.
    EXPECT_FALSE(fs::exists(fresh.Output()));
  }
}

// Of several faults the first is reported. The build fills the start page's fields before the
// manifest, and those already need the quizzes info and the slide count of a slide package.
TEST_F(BlackboardBuild, ReportsTheFirstOfSeveralFaults)
{
  struct Row {
    std::function<void(BlackboardPackage&)> change;
    const char* text;
  };
  const Row rows[] = {
      {[](BlackboardPackage& t) {
         // All three faults are in the manifest step, and the view count is checked before the
         // label and the schema.
         t.lms_->SetViewSlideCount(0);
         t.settings_.SetViewedSlidesLabel(L"");
         t.settings_.SetBlackboardSchema("");
       },
       "view slide count must be set"},
      {[](BlackboardPackage& t) {
         t.settings_.SetViewedSlidesLabel(L"");
         t.settings_.SetBlackboardSchema("");
       },
       "viewed slides label must be set"},
      {[](BlackboardPackage& t) {
         // A zero width is found by validating against the schema, so a missing schema has to be
         // reported first.
         t.settings_.SetWidth(0);
         t.settings_.SetBlackboardSchema("");
       },
       "blackboard schema must be set"},
      {[](BlackboardPackage& t) {
         // By the order of the manifest step alone the slide count would be named first. The
         // quizzes info wins because the start page's fields are filled earlier and ask for it
         // first.
         t.settings_.SetSlideCount(0);
         t.settings_.SetQuizzesInfo(nullptr);
       },
       "quizzes info must be set"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    BlackboardPackage fresh;
    fresh.MakeSlidePackage();
    row.change(fresh);
    EXPECT_FALSE(fresh.Build());
    EXPECT_EQ(fresh.ErrorText(), row.text);
  }
}

TEST_F(BlackboardBuild, QuizSlideWithoutItsFactsFails)
{
  MakeSlidePackage();
  // Set to null, not erased: IsQuiz(3) stays true while GetQuizInfo(3) gives nothing. Without the
  // entry, slide 3 would count as an ordinary slide and there would be no fault to report.
  quizzes_.quizzes[3] = nullptr;
  EXPECT_FALSE(Build());
  EXPECT_EQ(ErrorText(), "quiz info must be set");
}

TEST(BlackboardGradedItem, TakesTheQuizFacts)
{
  struct Row {
    const char* what;
    CQuizInfo info;
    bool percent;
  };
  // Weight 9 in the quiz facts differs from the 0.25 passed to MakeGradedItem, so the weight check
  // below shows that the caller's value is the one used.
  const Row rows[] = {
      {"percent with a maximum", CQuizInfo(L"A", 12.5, 80, true, 9), true},
      {"score without a maximum", CQuizInfo(L"B", std::nullopt, 3.5, false, 9), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const auto item = libblackboard::MakeGradedItem(L"quiz4", 0.25, row.info);
    EXPECT_EQ(item->GetId(), L"quiz4");
    EXPECT_EQ(item->GetTitle(), row.info.GetTitle());
    EXPECT_EQ(item->GetWeight(), 0.25);
    EXPECT_EQ(item->GetMaxScore(), row.info.GetMaxScore());
    // Fatal on failure, because the lines below dereference the passing value.
    ASSERT_NE(item->GetPassing(), nullptr);
    EXPECT_EQ(item->GetPassing()->GetValue(), row.info.GetPassingValue());
    // Percent and score are told apart by interface alone, so both casts are tried: exactly one of
    // them must succeed.
    EXPECT_EQ(dynamic_cast<libblackboard::IPassingPercent*>(item->GetPassing().get()) != nullptr, row.percent);
    EXPECT_EQ(dynamic_cast<libblackboard::IPassingScore*>(item->GetPassing().get()) != nullptr, !row.percent);
  }
}

}  // namespace
