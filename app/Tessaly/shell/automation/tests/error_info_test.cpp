// The reasons of failing members: each failure records its kind and the system's own text
// (the core's exception, or a message id's translation with the detail), which the bus hands
// to its client.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include <kmtutils/unicode.h>
#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <testsupport/quiz_archive_builder.h>

#include "automation/as3_settings.h"
#include "automation/core.h"
#include "automation/quiz.h"
#include "automation/settings.h"
#include "automation/skins.h"
#include "automation_fixture.h"

namespace {

namespace fs = std::filesystem;
using automation::ErrorKind;
using automation::Status;

TEST(AutomationReasons, AnExceptionsTextCarriesTheTextsNestedInIt)
{
  std::wstring text;
  try {
    try {
      throw std::invalid_argument("expected element \"title\"");
    } catch (...) {
      // Called inside the handler because it attaches the exception being handled to the new one.
      // The description then runs from the outer text to the inner, joined by a colon.
      std::throw_with_nested(std::runtime_error("quiz parsing error"));
    }
  } catch (const std::exception& error) {
    text = automation::DescribeException(error);
  }
  EXPECT_EQ(text, L"quiz parsing error: expected element \"title\"");
}

// Status and kind are separate answers. Both invalid_argument and out_of_range give the kind
// InvalidArg while the status stays Fail, and a thrown value that is no std::exception gets a
// fixed text.
TEST(AutomationReasons, GuardRecordsTheKindOfTheException)
{
  struct Case {
    const char* name;
    std::function<void()> body;
    Status status;
    ErrorKind kind;
    std::wstring text;
  };
  const Case cases[] = {
      {"a bad argument of the core", [] { throw std::invalid_argument("Invalid bitrate"); }, Status::Fail,
       ErrorKind::InvalidArg, L"Invalid bitrate"},
      {"a value out of range", [] { throw std::out_of_range("Jpeg compression quality is out of range"); },
       Status::Fail, ErrorKind::InvalidArg, L"Jpeg compression quality is out of range"},
      {"any other failure", [] { throw std::runtime_error("can't save quiz file"); }, Status::Fail, ErrorKind::Fail,
       L"can't save quiz file"},
      {"something that is no exception", [] { throw 42; }, Status::Fail, ErrorKind::Fail, L"unknown exception"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so a record left by the one before cannot satisfy the checks.
    automation::ClearErrorInfo();
    EXPECT_EQ(automation::Guard([&] {
                c.body();
                // Reached only if the body does not throw, and then the status check fails the
                // case.
                return Status::Ok;
              }),
              c.status);
    const auto info = automation::GetErrorInfo();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->kind, c.kind);
    EXPECT_EQ(info->text, c.text);
  }
  // Running out of memory has its own status and no text to make.
  automation::ClearErrorInfo();
  // The return type is written out because a lambda that only throws would be deduced as returning
  // void, which gives Guard no status.
  EXPECT_EQ(automation::Guard([]() -> Status { throw std::bad_alloc(); }), Status::OutOfMemory);
  EXPECT_FALSE(automation::GetErrorInfo().has_value());
}

// The program's language file as the translator, as a server that loaded it has.
class CLanguageFile {
public:
  CLanguageFile()
  {
    const auto translator = libi18n::CreateMessageTranslator(kmtutils::DecodeUtf8(TESSALY_LANGUAGE_FILE));
    // A constructor cannot use ASSERT, so a language file that fails to load is reported here and
    // the tests run on without their translations.
    EXPECT_TRUE(translator) << "cannot load " << TESSALY_LANGUAGE_FILE;
    libi18n::SetGlobalTranslator(translator);
  }
  // The translator is global to the process, so it is taken out again for the tests that run
  // afterwards.
  ~CLanguageFile() { libi18n::SetGlobalTranslator({}); }
  // A copy's destructor would remove the global translator while the first object still relied on
  // it.
  CLanguageFile(const CLanguageFile&) = delete;
  CLanguageFile& operator=(const CLanguageFile&) = delete;
};

// One Core and the objects reached from it, made anew for each test. A failed ASSERT in SetUp
// keeps the test body from running, so the bodies use these pointers unchecked.
class AutomationFailures : public automation_test::ScratchInstallation {
protected:
  void SetUp() override
  {
    SetUpInstallation();
    ASSERT_EQ(automation::CCore::Create(core_), Status::Ok);
    ASSERT_EQ(core_->GetSettings(settings_), Status::Ok);
    ASSERT_EQ(settings_->GetCompression(compression_), Status::Ok);
    ASSERT_EQ(core_->GetSkins(skins_), Status::Ok);
    ASSERT_EQ(skins_->GetItem(1, alpha_), Status::Ok);
    ASSERT_EQ(core_->GetCurrentQuiz(quiz_), Status::Ok);
  }

  // Constructed before SetUp runs, so messages are translated from the first call on. Being
  // declared first it is destroyed last, after the objects below.
  CLanguageFile language_;
  std::shared_ptr<automation::CCore> core_;
  std::shared_ptr<automation::CSettings> settings_;
  std::shared_ptr<automation::CCompressionSettings> compression_;
  std::shared_ptr<automation::CSkins> skins_;
  std::shared_ptr<automation::CSkin> alpha_;
  std::shared_ptr<automation::CQuiz> quiz_;
};

TEST_F(AutomationFailures, EachFailingMemberSaysWhy)
{
  const fs::path missing = scratch_.path() / "missing.quiz";
  const fs::path corrupt = scratch_.write("corrupt.quiz", "not a zip archive");
  // This folder is never created. Several cases aim their output into it, and the check after the
  // loop makes sure that none of them made it on the way to failing.
  const fs::path noFolder = scratch_.path() / "no-folder" / "out.swf";
  const fs::path settingsText = scratch_.write("settings.xml", "neither XML nor settings");
  const std::wstring detached =
      L"the object is detached: the Core that made it replaced or released what it presented";
  struct Case {
    const char* name;
    // Deferred until the loop has cleared the error record, so what is found afterwards belongs to
    // this call alone.
    std::function<Status()> call;
    Status status;
    ErrorKind kind;
    std::wstring text;
  };
  // The order matters. The last case replaces the Core's quiz and detaches quiz_, so cases that
  // use quiz_ must come before it. The failed opens at the top must leave quiz_ attached, or the
  // screenshot case would report the detached text. The status can differ from the kind: a JPEG
  // quality of 101 gives Fail with InvalidArg, while image compression type 7 gives InvalidArg for
  // both.
  const Case cases[] = {
      {"a quiz that is not there", [&] { return core_->OpenQuiz(missing.wstring()); }, Status::Fail,
       ErrorKind::NotFound, L"file not found: " + missing.wstring()},
      {"a file that is no quiz", [&] { return core_->OpenQuiz(corrupt.wstring()); }, Status::Fail, ErrorKind::Fail,
       L"The quiz could not be opened: the file is damaged or not a quiz. (cannot open file)"},
      {"a new quiz in a folder that is not there", [&] { return core_->CreateNewQuiz(noFolder.wstring()); },
       Status::Fail, ErrorKind::Fail, L"The file could not be saved. (can not create zip file)"},
      {"a new quiz of an unknown type",
       [&] { return core_->CreateNewQuiz(missing.wstring(), static_cast<automation::QuizType>(5)); },
       Status::InvalidArg, ErrorKind::InvalidArg, L"unknown quiz type 5"},
      {"an engine outside the installation", [&] { return core_->PutTarnDllPath(L"/usr/lib/libc.so.6"); },
       Status::InvalidArg, ErrorKind::InvalidArg, L"not a file of the installation folder: /usr/lib/libc.so.6"},
      {"a bitrate the core does not know", [&] { return compression_->PutAudioBitrate(100); }, Status::Fail,
       ErrorKind::InvalidArg, L"Invalid bitrate"},
      {"a JPEG quality above 100", [&] { return compression_->PutJpegCompressionQuality(101); }, Status::Fail,
       ErrorKind::InvalidArg, L"Jpeg compression quality is out of range"},
      {"an unknown image compression", [&] { return compression_->PutImageCompressionType(7); }, Status::InvalidArg,
       ErrorKind::InvalidArg, L"Invalid image compression type"},
      {"a settings file that is not there",
       [&] { return settings_->LoadFromFile((scratch_.path() / "none.xml").wstring()); }, Status::Fail,
       ErrorKind::NotFound, L"Cannot load file: " + (scratch_.path() / "none.xml").wstring()},
      {"a settings file that is not XML", [&] { return settings_->LoadFromFile(settingsText.wstring()); },
       Status::Fail, ErrorKind::Fail, L"Cannot load file"},
      {"a write below the machine hive", [&] { return settings_->SaveToRegistry(L"HKEY_LOCAL_MACHINE\\Software\\T"); },
       Status::Fail, ErrorKind::Refused, L"the program writes nothing below HKEY_LOCAL_MACHINE: HKEY_LOCAL_MACHINE\\Software\\T"},
      {"a key of no hive", [&] { return settings_->SaveToRegistry(L"HKCU\\Software\\T"); }, Status::Fail,
       ErrorKind::InvalidArg, L"not a key below HKEY_CURRENT_USER\\ or HKEY_LOCAL_MACHINE\\: HKCU\\Software\\T"},
      {"a key that is not there", [&] { return settings_->LoadFromRegistry(L"HKEY_CURRENT_USER\\Software\\None"); },
       Status::Fail, ErrorKind::NotFound, L"Unable to open registry key: HKEY_CURRENT_USER\\Software\\None"},
      {"skin number 0", [&] {
         std::shared_ptr<automation::CSkin> skin;
         return skins_->GetItem(0, skin);
       }, Status::InvalidArg, ErrorKind::InvalidArg, L"skins count from 1, not 0"},
      {"a skin past the last", [&] {
         // Past the end is a failed lookup rather than a bad argument: 9 of 3 skins gives Fail
         // with NotFound, whereas 0, which no collection can hold, gives InvalidArg.
         std::shared_ptr<automation::CSkin> skin;
         return skins_->GetItem(9, skin);
       }, Status::Fail, ErrorKind::NotFound, L"no skin 9 of 3"},
      {"a skin module the skin does not have",
       [&] { return alpha_->SaveSkinModule((scratch_.path() / "m.swf").wstring(), 7, L"none"); }, Status::Fail,
       ErrorKind::NotFound, L"skin module with given id doesn't exists"},
      {"a core of a version the skin does not have",
       [&] { return alpha_->SaveCoreModule((scratch_.path() / "c.swf").wstring(), 6); }, Status::Fail,
       ErrorKind::NotFound, L"core for given swf version doesn't exists"},
      {"a copy into a folder that is not there", [&] { return alpha_->SaveCoreModule(noFolder.wstring(), 7); },
       Status::Fail, ErrorKind::Fail, L"cannot copy file"},
      {"a screenshot the quiz does not have",
       [&] { return quiz_->ExtractScreenshot((scratch_.path() / "shot.png").wstring()); }, Status::Fail,
       ErrorKind::NotFound, L"screenshot source doesn't exist"},
      {"an AS3 generation without settings", [&] { return quiz_->GenerateAs3Swf(noFolder.wstring(), nullptr); },
       Status::InvalidArg, ErrorKind::InvalidArg, L"no AS3 generation settings"},
      {"a Quiz object the Core replaced",
       [&] {
         const auto archive = testsupport::BuildAllKindsQuizArchive(scratch_.path());
         // If the archive does not open, Ok is returned on purpose: it differs from the expected
         // Fail, so a broken setup cannot pass for a detached object.
         if (core_->OpenQuiz(archive.file.wstring()) != Status::Ok) return Status::Ok;
         std::wstring title;
         return quiz_->GetTitle(title);
       },
       Status::Fail, ErrorKind::Fail, detached},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    automation::ClearErrorInfo();
    EXPECT_EQ(c.call(), c.status);
    const auto info = automation::GetErrorInfo();
    // Fatal, because the lines below read through the optional; a case without a record therefore
    // ends the whole table.
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->kind, c.kind);
    EXPECT_EQ(kmtutils::EncodeUtf8(info->text), kmtutils::EncodeUtf8(c.text));
  }
  EXPECT_FALSE(fs::exists(noFolder.parent_path()));
}

TEST_F(AutomationFailures, ACoreWithoutSkinsSaysWhy)
{
  // The fixture's own Core was made while the skins were still there, so only the Core created
  // below meets an installation without them.
  fs::remove_all(install_ / "skins");
  UsePathSettings();
  std::shared_ptr<automation::CCore> core;
  automation::ClearErrorInfo();
  ASSERT_EQ(automation::CCore::Create(core), Status::Fail);
  const auto info = automation::GetErrorInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->kind, ErrorKind::Fail);
  // The translated message comes first and the detail follows in brackets, here naming the folder
  // that was searched.
  EXPECT_EQ(kmtutils::EncodeUtf8(info->text),
            "Cannot load the quiz player skins. (no skin in " + (install_ / "skins").string() + ")");
}

TEST_F(AutomationFailures, ASurveyIsMadeAsASurvey)
{
  const struct {
    automation::QuizType type;
    automation::QuizType reads;
  } kinds[] = {{automation::QT_GRADED, automation::QT_GRADED}, {automation::QT_SURVEY, automation::QT_SURVEY}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(static_cast<int>(kind.type));
    // Both rounds use the same path, so the second creation has to replace the graded quiz left by
    // the first. A file that kept its old content would read as graded again.
    const fs::path file = scratch_.path() / "new.quiz";
    ASSERT_EQ(core_->CreateNewQuiz(file.wstring(), kind.type), Status::Ok);
    // Fetched after the creation, since the fixture's quiz_ stands for the quiz that was current
    // before it.
    std::shared_ptr<automation::CQuiz> quiz;
    ASSERT_EQ(core_->GetCurrentQuiz(quiz), Status::Ok);
    automation::QuizType type{};
    ASSERT_EQ(quiz->GetQuizType(type), Status::Ok);
    EXPECT_EQ(type, kind.reads);
    std::wstring path;
    ASSERT_EQ(quiz->GetPath(path), Status::Ok);
    EXPECT_EQ(path, file.wstring());
    // The file holds that kind: another Core opens it as such.
    std::shared_ptr<automation::CCore> other;
    // The first Core still has this quiz as its current one, so the file must be complete on disk
    // and open to a second reader at this point.
    ASSERT_EQ(automation::CCore::Create(other), Status::Ok);
    ASSERT_EQ(other->OpenQuiz(file.wstring()), Status::Ok);
    std::shared_ptr<automation::CQuiz> reopened;
    ASSERT_EQ(other->GetCurrentQuiz(reopened), Status::Ok);
    ASSERT_EQ(reopened->GetQuizType(type), Status::Ok);
    EXPECT_EQ(type, kind.reads);
  }
}

}  // namespace
