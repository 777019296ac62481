// Each output where its user meets it, published for real from a quiz of several kinds with a
// picture, a sound and a video: the web page played in the web player in headless Chromium,
// every LMS package opened in a recording fake LMS, the e-mail's archive unpacked and played,
// and the FTP output sent, fetched back and played. The learner answers the first
// question right, the second wrong and the third partly right, and reads the score on the
// result slide; the LMS records that run.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <kmtutils/archive.h>
#include <kmtutils/unicode.h>
#include <libLumbrel/core.h>
#include <libLumbrel/quiz_archive.h>
#include <libLumbrel/temp_base_folder.h>
#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <libscorm/lms_settings.h>
#include <testsupport/environment_guard.h>
#include <testsupport/ftp_server.h>
#include <testsupport/quiz_archive_builder.h>
#include <testsupport/run_program.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>
#include <ui/fake_message_box.h>
#include <ui/fake_timers.h>
#include <ui/message_box.h>
#include <ui/opener.h>

#include "player_install.h"
#include "publish/ftp_account_settings.h"
#include "publish/publish_defaults.h"
#include "publish/publisher.h"
#include "publish/settings_standalone.h"
#include "publish/uploading_settings.h"
#include "publish_install.h"
#include "publishing_test.h"

// The font library keeps its configuration for the process's life; that is no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Json = nlohmann::json;
using testsupport::ScratchFolder;

// A welcome slide with a picture, a sound and a video, then three graded kinds: 40 points, 40
// percent to pass.
const char kQuizXml[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" title=\"Lakes\" type=\"graded\">"
    "<settings version=\"6\"><quiz><showAllQuestions>true</showAllQuestions>"
    "<passingScore value=\"40\" unit=\"percent\"/></quiz>"
    "<skin_v6 skinId=\"{4F2A7C3E-9B1D-4E58-A6C0-3D8E5F7B2A91}\" skinModuleId=\"default\"/></settings>"
    "<assets><image id=\"img1\" src=\"lake.png\" width=\"64\" height=\"48\"/><sound id=\"snd1\" src=\"waves.mp3\"/>"
    "<video id=\"vid1\" src=\"boat.flv\"/></assets><questions>"
    "<blankSlide id=\"hello\" imageId=\"img1\" soundId=\"snd1\" videoId=\"vid1\"><direction>Lakes of the world</direction>"
    "<description>Three questions.</description></blankSlide>"
    "<trueFalseQuestion id=\"tf\" points=\"10\"><direction>Baikal is the deepest lake."
    "</direction><answers correctAnswerIndex=\"0\"><answer>True</answer><answer>False</answer></answers></trueFalseQuestion>"
    "<multipleChoiceQuestion id=\"mc\" points=\"10\"><direction>Which lake is the largest?</direction>"
    "<answers correctAnswerIndex=\"1\"><answer>Victoria</answer><answer>Caspian Sea</answer><answer>Superior</answer>"
    "</answers></multipleChoiceQuestion>"
    "<multipleResponseQuestion id=\"mr\" points=\"20\"><direction>Which lakes are in Africa?</direction><answers>"
    "<answer correct=\"true\">Victoria</answer><answer correct=\"false\">Titicaca</answer>"
    "<answer correct=\"true\">Tanganyika</answer></answers></multipleResponseQuestion></questions></quiz>";

// Right, wrong, partly right (one of the two lakes in Africa): 10 + 0 + 10 of 40, 50 percent.
const std::vector<std::string> kLearner{"start", "next", "choice1", "submit", "next", "choice1", "submit", "next",
                                        "choice1", "submit", "next"};
const std::vector<std::string> kGraded{"graded 2 correct 10", "graded 3 incorrect 0", "graded 4 partial 10"};

std::vector<std::string> Traced(const Json& played, const std::string& prefix)
{
  std::vector<std::string> found;
  for (const Json& line : played["traces"])
    if (line.get<std::string>().rfind(prefix, 0) == 0) found.push_back(line.get<std::string>());
  return found;
}

// The values the LMS was told, by name; the last one wins.
std::map<std::string, std::string> SetValues(const Json& calls)
{
  std::map<std::string, std::string> values;
  for (const Json& c : calls)
    if (c["call"] == "SetValue" || c["call"] == "LMSSetValue")
      values[c["args"][0]] = c["args"][1].is_string() ? c["args"][1].get<std::string>() : c["args"][1].dump();
  return values;
}

class LearnerPublish : public publish_e2e::CPublishingTest {
protected:
  static void SetUpTestSuite()
  {
    // The sound and the video, made once for the suite from the all-kinds quiz's media.
    media_ = new ScratchFolder;
    const testsupport::AllKindsQuizArchive kinds = testsupport::BuildAllKindsQuizArchive(media_->path());
    for (const auto& [member, name] : std::vector<std::pair<std::wstring, std::string>>{{L"snd1.mp3", "waves.mp3"},
                                                                                          {L"vid1.flv", "boat.flv"}}) {
      std::string bytes;
      if (!kmtutils::ReadFileFromZip(kinds.file.wstring(), member, bytes)) throw std::runtime_error("no media");
      media_->write(name, bytes);
    }
  }
  static void TearDownTestSuite()
  {
    delete media_;
    media_ = nullptr;
  }

  void SetUp() override
  {
    ASSERT_TRUE(testsupport::WebPlayerUnavailable(TESSALY_RUFFLE).empty()) << testsupport::WebPlayerUnavailable(TESSALY_RUFFLE);
    CPublishingTest::SetUp();
    publish_e2e::InstallDefaultSkin(scratch.path());
    fs::create_directories(quizFile.parent_path());
    testsupport::WriteQuizArchive(quizFile, {{"quiz.xml", kQuizXml},
                                             {"lake.png", testsupport::MakePngPicture(64, 48, 7)},
                                             {"waves.mp3", ScratchFolder::read(media_->path() / "waves.mp3")},
                                             {"boat.flv", ScratchFolder::read(media_->path() / "boat.flv")}});
    core.OpenQuiz(quizFile.wstring());
    settings.GetDestinationSettings().SetOutputFolder((scratch.path() / "Out").wstring());
    settings.GetQuizSpecificSettings().SetFileName(L"lakes");
    settings.GetQuizSpecificSettings().SetQuizTitle(L"Lakes");
    settings.GetOutputSettings().SetFlashVersion(8);
    settings.GetOutputSettings().SetGenerateHtmlFile(true);
  }

  // One publish (of the quiz open in the fixture's core, or in the one given); the author is
  // told nothing.
  void Publish(libLumbrel::ICore* from = nullptr)
  {
    box.Clear();
    publish_e2e::CNoProgress progress;
    publish::CPublisher publisher(&settings, from != nullptr ? from : &core, &progress);
    publisher.Publish(nullptr, nullptr, nullptr);
    for (const auto& call : box.Calls()) ADD_FAILURE() << "the author was told: " << kmtutils::EncodeUtf8(call.text);
  }

  // The folder opened in the web player in headless Chromium: a web output's page by itself
  // (`page`), or a package inside the recording fake LMS. The learner presses through it.
  Json Open(const fs::path& folder, bool page, const std::vector<std::string>& extra = {})
  {
    std::vector<std::string> argv{"/usr/bin/python3", TESSALY_LMS_RUN, TESSALY_RUFFLE_RUN, TESSALY_RUFFLE, folder.string(),
                                  "--size", "720,540", "--until", "result text"};
    if (page) argv.push_back("--page");
    for (const std::string& press : kLearner) argv.insert(argv.end(), {"--press", press});
    argv.insert(argv.end(), extra.begin(), extra.end());
    std::string output;
    const int code = testsupport::RunProgram(argv, &output);
    EXPECT_EQ(code, 0) << output;
    return code == 0 ? Json::parse(output) : Json::object();
  }

  // The learner's run as the player drew it: each answer graded, and the score read on the
  // result slide.
  static void ExpectTheLearnersRun(const Json& played)
  {
    ASSERT_EQ(played.value("steps", 0), static_cast<int>(kLearner.size())) << played.dump();
    for (const Json& warning : played["warnings"])
      EXPECT_EQ(warning.get<std::string>().find("avm"), std::string::npos) << warning;
    EXPECT_EQ(Traced(played, "graded "), kGraded) << played["traces"].dump();
    EXPECT_EQ(Traced(played, "result "),
              (std::vector<std::string>{"result 20 40 50 passed",
                                        "result text Score: 20 of 40 points | Percentage: 50% | Passing score: 40% | "
                                        "You passed."}))
        << played["traces"].dump();
  }

  fs::path Output() const { return scratch.path() / "Out" / "lakes"; }

  static ScratchFolder* media_;
  fs::path quizFile = scratch.path() / "quizzes" / "lakes.quiz";
  publish::CSettingsStandalone settings;
};

ScratchFolder* LearnerPublish::media_ = nullptr;

TEST_F(LearnerPublish, TheWebPagePlaysAndTheLearnerReadsTheScore)
{
  Publish();
  ASSERT_TRUE(fs::is_regular_file(Output() / "index.html"));
  ExpectTheLearnersRun(Open(Output(), true));
}

// A quiz the author never saved: the editor saves what it holds into the core's empty quiz,
// whose archive is a temporary file, before each publish, and publishing reads the quiz from
// there. The LMS package, which reads the passing score from the quiz, gives the course's
// grade book the quiz's title, points and passing score; the web page published next plays.
TEST_F(LearnerPublish, AQuizNeverSavedPublishesWhatTheEditorHolds)
{
  libLumbrel::CCore unsaved;
  const fs::path editor = scratch.path() / "editor";
  ASSERT_EQ(testsupport::RunProgram({"unzip", "-q", quizFile.string(), "-d", editor.string()}), 0);
  ASSERT_TRUE(unsaved.GetCurrentQuiz().GetPath().empty());

  settings.GetDestinationSettings().SetDestinationType(publish::kDestinationLms);
  settings.GetQuizSpecificSettings().GetLmsSettings()->SetLmsVersion(libscorm::kLmsBlackboard);
  settings.GetQuizSpecificSettings().GetLmsSettings()->SetCourseTitle(L"Geography");
  ASSERT_TRUE(unsaved.GetCurrentQuiz().GetArchive().Save(editor.wstring(), true));
  Publish(&unsaved);
  const fs::path unpacked = scratch.path() / "unpacked";
  ASSERT_EQ(testsupport::RunProgram({"unzip", "-q", (Output() / "lakes.zip").string(), "-d", unpacked.string()}), 0);
  const std::string manifest = ScratchFolder::read(unpacked / "tvmanifest.xml");
  EXPECT_TRUE(std::regex_search(manifest, std::regex("<gradedItem id=\"quiz\" maxScore=\"40\" title=\"Lakes\"[^>]*>\\s*"
                                                     "<passingPercent>40</passingPercent>")))
      << manifest;

  settings.GetDestinationSettings().SetDestinationType(publish::kDestinationWeb);
  ASSERT_TRUE(unsaved.GetCurrentQuiz().GetArchive().Save(editor.wstring(), true));
  Publish(&unsaved);
  ASSERT_TRUE(fs::is_regular_file(Output() / "index.html"));
  ExpectTheLearnersRun(Open(Output(), true));
}

// Every LMS kind: the package, opened by the LMS, records the learner's score, status and
// answers.
struct LmsCase {
  const char* name;
  std::int32_t version;
  std::int32_t edition;
};

class LearnerLms : public LearnerPublish, public ::testing::WithParamInterface<LmsCase> {};

TEST_P(LearnerLms, TheLmsRecordsScoreStatusAndAnswers)
{
  const LmsCase& c = GetParam();
  settings.GetDestinationSettings().SetDestinationType(2);
  const auto lms = settings.GetQuizSpecificSettings().GetLmsSettings();
  lms->SetLmsVersion(c.version);
  lms->SetScormEdition(c.edition);
  lms->SetCourseTitle(L"Geography");
  lms->SetReportOptions(3);
  Publish();

  fs::path package = Output();
  if (c.version == libscorm::kLmsBlackboard) {
    package = scratch.path() / "unpacked";
    ASSERT_EQ(testsupport::RunProgram({"unzip", "-q", (Output() / "lakes.zip").string(), "-d", package.string()}), 0);
  }
  const Json run = Open(package, false,
                        {"--preset", R"({"cmi.core.student_name": "Doe, Jane", "cmi.core.student_id": "s-17",
                                         "cmi.learner_name": "Doe, Jane", "cmi.learner_id": "s-17"})"});
  ExpectTheLearnersRun(run);

  if (c.version == libscorm::kLmsAicc) {
    std::string core, interactions;
    for (const Json& post : run["posts"]) {
      if (post["command"] == "PutParam") core = post["aicc_data"];
      if (post["command"] == "PutInteractions") interactions += post["aicc_data"].get<std::string>();
    }
    EXPECT_NE(core.find("\r\nLesson_Status=passed\r\n"), std::string::npos) << core;
    EXPECT_NE(core.find("\r\nScore=20\r\n"), std::string::npos) << core;
    for (const char* row : {"\"tf\",\"\",\"T\",\"\",\"t\",\"C\",\"10\"", "\"mc\",\"\",\"C\",\"\",\"1\",\"W\",\"10\"",
                            "\"mr\",\"\",\"C\",\"\",\"1\",\"W\",\"20\""})
      EXPECT_NE(interactions.find(row), std::string::npos) << row << " in " << interactions;
    return;
  }
  const bool v12 = c.version == libscorm::kLmsScorm12;
  const auto values = SetValues(run["calls"]);
  const std::string response = v12 ? "student_response" : "learner_response";
  const std::string wrong = v12 ? "wrong" : "incorrect";
  std::map<std::string, std::string> expected{
      {"cmi.interactions.0.id", "tf"},      {"cmi.interactions.0.result", "correct"},
      {"cmi.interactions.1.id", "mc"},      {"cmi.interactions.1.result", wrong},
      {"cmi.interactions.1." + response, "1"},
      {"cmi.interactions.2.id", "mr"},      {"cmi.interactions.2.result", wrong},
      {"cmi.interactions.2." + response, "1"}, {"cmi.interactions.2.weighting", "20"}};
  if (v12) {
    expected.insert({{"cmi.core.score.raw", "20"}, {"cmi.core.score.max", "40"}, {"cmi.core.lesson_status", "passed"}});
  } else {
    expected.insert({{"cmi.score.raw", "20"}, {"cmi.score.max", "40"}, {"cmi.score.scaled", "0.5"},
                     {"cmi.completion_status", "completed"}, {"cmi.success_status", "passed"}});
  }
  for (const auto& [name, value] : expected) {
    ASSERT_EQ(values.count(name), 1u) << name << " never set: " << run["calls"].dump();
    EXPECT_EQ(values.at(name), value) << name;
  }
  EXPECT_EQ(values.count("cmi.interactions.3.id"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LearnerLms,
                         ::testing::Values(LmsCase{"Scorm12", libscorm::kLmsScorm12, 0},
                                           LmsCase{"Scorm2004Second", libscorm::kLmsScorm2004, 0},
                                           LmsCase{"Scorm2004Third", libscorm::kLmsScorm2004, 1},
                                           LmsCase{"Scorm2004Fourth", libscorm::kLmsScorm2004, 2},
                                           LmsCase{"Aicc", libscorm::kLmsAicc, 0},
                                           LmsCase{"Blackboard", libscorm::kLmsBlackboard, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The uploader as installed with the program, the built one.
class LearnerUpload : public LearnerPublish {
protected:
  void InstallUploader(const std::string& program)
  {
    const fs::path installed = scratch.path() / "install" / "torvaneuploader";
    fs::copy_file(program, installed, fs::copy_options::overwrite_existing);
    fs::permissions(installed, fs::perms(0755));
  }
  testsupport::EnvironmentGuard noDisplay{"DISPLAY", nullptr};
  testsupport::EnvironmentGuard noWayland{"WAYLAND_DISPLAY", nullptr};
  testsupport::EnvironmentGuard noProxy{"no_proxy", "127.0.0.1,localhost"};
  testsupport::EnvironmentGuard ftpProxy{"ftp_proxy", nullptr};
  testsupport::EnvironmentGuard allProxy{"all_proxy", nullptr};
};

// The e-mail reaches the mail program (the desktop's xdg-email stand-in, which logs what it
// is given); its attachment is the ZIP, which unpacks to the quiz a classmate plays.
TEST_F(LearnerUpload, TheMailsArchiveUnpacksToAPlayableQuiz)
{
  InstallUploader(TESSALY_UPLOADER);
  const fs::path bin = scratch.path() / "bin";
  fs::create_directories(bin);
  const fs::path mailer = scratch.write("bin/xdg-email", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.log.part\"\n"
                                                        "mv \"$0.log.part\" \"$0.log\"\n");
  fs::permissions(mailer, fs::perms(0755));
  testsupport::EnvironmentGuard path{"PATH", (bin.string() + ":/usr/bin:/bin").c_str()};
  testsupport::EnvironmentGuard chosen{"TESSALY_MAIL_PROGRAM", nullptr};
  settings.GetDestinationSettings().SetWebType(2);
  settings.GetUploadingSettings().SetMailRecipient(L"class@example.test");
  Publish();
  const fs::path log = mailer.string() + ".log";
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!fs::exists(log) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
  std::string said = ScratchFolder::read(log);
  std::smatch attach;
  ASSERT_TRUE(std::regex_search(said, attach, std::regex("--attach\n([^\n]+)\n"))) << said;
  EXPECT_NE(said.find("\nclass@example.test\n"), std::string::npos) << said;
  const fs::path archive = attach[1].str();
  EXPECT_EQ(archive.filename(), "lakes.zip");
  const fs::path unpacked = scratch.path() / "from the mail";
  ASSERT_EQ(testsupport::RunProgram({"unzip", "-q", archive.string(), "-d", unpacked.string()}), 0);
  ExpectTheLearnersRun(Open(unpacked, true));
  publish::RemoveHandedOverMailFolders();
}

// The FTP output goes to the account's server through the installed uploader; fetched back
// from there by an FTP client of its own, as a learner's browser would load it, it plays.
// (Debian's pyftpdlib fails every TLS data connection of curl, its own command too, so the
// account's server here offers plain FTP; the uploader's TLS login is tested on its own.)
TEST_F(LearnerUpload, TheFtpOutputArrivesAndPlaysWhenFetchedBack)
{
  InstallUploader(TESSALY_UPLOADER);
  ScratchFolder home;
  testsupport::FtpServer server{"teacher", "s3cret pass", home.path(), std::nullopt, true};
  settings.GetDestinationSettings().SetWebType(1);
  settings.GetUploadingSettings().SetCurrentFtpAccount(
      publish::CFtpAccountSettings::Create(L"127.0.0.1", L"/quizzes/lakes", L"teacher", L"s3cret pass", server.port()));
  Publish();
  // The uploader removes the files it was handed once everything is sent (the folder and the
  // publisher's own mark in it stay).
  const auto handedLeft = [&] {
    std::error_code error;
    for (fs::recursive_directory_iterator it(scratch.path() / "temp" / "Ftp", error), end; !error && it != end;
         it.increment(error))
      if (it->is_regular_file() && it->path().filename() != ".tessaly-output") return true;
    return false;
  };
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (handedLeft() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
  ASSERT_FALSE(handedLeft()) << "the uploader never finished";
  EXPECT_TRUE(server.WaitForEvent("login teacher"));

  const fs::path fetched = scratch.path() / "fetched";
  fs::create_directories(fetched);
  for (const char* file : {"index.html", "index_fixprompt.js", "lakes.swf"}) {
    std::string said;
    ASSERT_EQ(testsupport::RunProgram({"/usr/bin/curl", "-sS", "--noproxy", "*", "-u", "teacher:s3cret pass", "-o",
                                       (fetched / file).string(),
                                       "ftp://127.0.0.1:" + std::to_string(server.port()) + "/quizzes/lakes/" + file},
                                      &said),
              0)
        << file << ": " << said;
  }
  ExpectTheLearnersRun(Open(fetched, true));
}

}  // namespace
