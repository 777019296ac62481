/*
 * Exercises the Core over a scratch installation: when it can be created, which Quiz object it
 * hands out, the engine paths that Cores share and the module lock count. One rule runs through
 * most tests: a Quiz object serves one open quiz. When that quiz is replaced or the Core goes, the
 * object a client kept answers Fail; when an attempt to replace it fails, the same object goes on
 * working. The result codes and the module lock are tested on their own at the end.
 */
#include "automation/core.h"

#include <gtest/gtest.h>

#include <functional>

#include <kmtutils/unicode.h>
#include <testsupport/quiz_archive_builder.h>

#include "automation/quiz.h"
#include "automation_fixture.h"

namespace {

using automation::CCore;
using automation::CQuiz;
using automation::Status;
namespace fs = std::filesystem;

class AutomationCore : public automation_test::ScratchInstallation {
protected:
  // A Core over the installation, with the Quiz object of its empty initial quiz.
  std::pair<std::shared_ptr<CCore>, std::shared_ptr<CQuiz>> MakeCore()
  {
    // Has to come before creation, which fails when no skin can be loaded.
    SetUpInstallation();
    std::shared_ptr<CCore> core;
    std::shared_ptr<CQuiz> quiz;
    EXPECT_EQ(CCore::Create(core), Status::Ok);
    // EXPECT_EQ does not stop the helper, so a failed creation must not be dereferenced. Callers
    // check both pointers for the same reason.
    if (core) {
      EXPECT_EQ(core->GetCurrentQuiz(quiz), Status::Ok);
    }
    return {core, quiz};
  }
};

TEST_F(AutomationCore, CreationFailsWithoutALoadableSkin)
{
  struct Case {
    const char* name;
    std::function<void(const fs::path& install)> arrange;
  };
  const Case cases[] = {
      {"no skins folder", [](const fs::path&) {}},
      {"an empty skins folder", [](const fs::path& install) { fs::create_directories(install / "skins"); }},
      {"only a broken skin",
       [](const fs::path& install) {
         fs::create_directories(install / "skins" / "b-broken");
         fs::copy(automation_test::LumbrelFixture("skins-bad/b-broken"), install / "skins" / "b-broken",
                  fs::copy_options::recursive);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case arranged; on the first pass there is nothing to remove, which
    // remove_all accepts.
    fs::remove_all(install_ / "skins");
    c.arrange(install_);
    UsePathSettings();
    std::shared_ptr<CCore> core;
    EXPECT_EQ(CCore::Create(core), Status::Fail);
    EXPECT_EQ(core, nullptr);
    // A creation that fails part of the way must give back the locks it took, or the count would
    // never return to where the fixture found it.
    EXPECT_EQ(automation::CLumbrelModuleFree::Instance().GetLockCount(), baseLocks_);
  }
  // Without an installation folder there is no skins folder either.
  InstallSkins();
  SetMachineValue(L"Installation Folder", L"");
  UsePathSettings();
  std::shared_ptr<CCore> core;
  EXPECT_EQ(CCore::Create(core), Status::Fail);
}

TEST_F(AutomationCore, OpenQuizReplacesTheQuizObjectAndDetachesTheOldOne)
{
  const auto [core, before] = MakeCore();
  ASSERT_TRUE(core && before);
  const auto archive = testsupport::BuildAllKindsQuizArchive(scratch_.path());
  std::wstring text;
  // The core's empty initial quiz, attached.
  EXPECT_EQ(before->GetPath(text), Status::Ok);

  ASSERT_EQ(core->OpenQuiz(archive.file.wstring()), Status::Ok);
  std::shared_ptr<CQuiz> after;
  ASSERT_EQ(core->GetCurrentQuiz(after), Status::Ok);
  // The old object is still held here, so the new one cannot have been given the same address by
  // chance.
  EXPECT_NE(after, before);
  EXPECT_EQ(before->GetPath(text), Status::Fail);
  EXPECT_EQ(before->GetTitle(text), Status::Fail);
  automation::QuizType type{};
  EXPECT_EQ(before->GetQuizType(type), Status::Fail);
  std::shared_ptr<CCore> owner;
  // Even the way back to the Core is closed, although the Core itself is still alive.
  EXPECT_EQ(before->GetCore(owner), Status::Fail);

  std::wstring opened;
  ASSERT_EQ(after->GetPath(opened), Status::Ok);
  EXPECT_EQ(fs::path(opened), fs::absolute(archive.file));
  ASSERT_EQ(after->GetCore(owner), Status::Ok);
  EXPECT_EQ(owner, core);
  // The all-kinds quiz holds kinds this edition's editor does not make.
  automation::Bool supported = automation::kTrue;
  EXPECT_EQ(after->GetAllQuestionsSupported(supported), Status::Ok);
  // The variable starts as kTrue, so this also shows that the getter wrote its answer.
  EXPECT_EQ(supported, automation::kFalse);
}

// The editor window opens quizzes on the core it works on through the core itself, not
// through the Core: the Quiz object a client holds must not reach the quiz that went.
TEST_F(AutomationCore, AQuizReplacedThroughTheEmbeddedCoreDetachesTheQuizObject)
{
  const auto [core, before] = MakeCore();
  ASSERT_TRUE(core && before);
  const auto archive = testsupport::BuildAllKindsQuizArchive(scratch_.path());

  // CCore::OpenQuiz is not involved, so detaching cannot depend on it: the embedded core's own
  // change of quiz has to reach the Quiz object.
  core->GetLumbrelCore().OpenQuiz(archive.file.wstring());
  std::wstring text;
  EXPECT_EQ(before->GetTitle(text), Status::Fail) << "detached, not pointing at the quiz that went";
  std::shared_ptr<CQuiz> after;
  ASSERT_EQ(core->GetCurrentQuiz(after), Status::Ok);
  EXPECT_NE(after, before);
  ASSERT_EQ(after->GetPath(text), Status::Ok);
  EXPECT_EQ(fs::path(text), fs::absolute(archive.file));

  // While the editor works on the core, a client cannot replace the quiz; the editor can.
  core->SetEditorOpen(true);
  EXPECT_EQ(core->CreateNewQuiz((scratch_.path() / "client.quiz").wstring()), Status::InUse);
  // The refusal comes before any work on disk, so no file is left behind.
  EXPECT_FALSE(fs::exists(scratch_.path() / "client.quiz"));
  core->GetLumbrelCore().CreateNewQuiz((scratch_.path() / "editor.quiz").wstring());
  // The object fetched after the first replacement is now out of date in its turn; the editor flag
  // holds back clients, not the embedded core.
  EXPECT_EQ(after->GetPath(text), Status::Fail);
  ASSERT_EQ(core->GetCurrentQuiz(after), Status::Ok);
  ASSERT_EQ(after->GetPath(text), Status::Ok);
  EXPECT_EQ(fs::path(text), scratch_.path() / "editor.quiz");
}

TEST_F(AutomationCore, AMissingFileKeepsTheQuizObjectWorking)
{
  SetUpInstallation();
  std::shared_ptr<CCore> core;
  ASSERT_EQ(CCore::Create(core), Status::Ok);
  std::shared_ptr<CQuiz> before;
  ASSERT_EQ(core->GetCurrentQuiz(before), Status::Ok);
  const fs::path file = scratch_.path() / "first.quiz";
  ASSERT_EQ(core->CreateNewQuiz(file.wstring()), Status::Ok);
  // The object fetched earlier belonged to the initial quiz, which CreateNewQuiz replaced, so the
  // title has to go to a newly fetched one.
  ASSERT_EQ(core->GetCurrentQuiz(before), Status::Ok);
  // The title marks this quiz: reading it back after the failed open shows that its content
  // survived along with the object.
  ASSERT_EQ(before->PutTitle(L"Kept"), Status::Ok);

  EXPECT_EQ(core->OpenQuiz((scratch_.path() / "missing.quiz").wstring()), Status::Fail);
  std::shared_ptr<CQuiz> after;
  ASSERT_EQ(core->GetCurrentQuiz(after), Status::Ok);
  EXPECT_EQ(after, before);
  std::wstring text;
  EXPECT_EQ(after->GetTitle(text), Status::Ok);
  EXPECT_EQ(text, L"Kept");
  EXPECT_EQ(after->GetPath(text), Status::Ok);
  EXPECT_EQ(fs::path(text), file);
}

TEST_F(AutomationCore, CreateNewQuizIntoAMissingFolderFails)
{
  SetUpInstallation();
  std::shared_ptr<CCore> core;
  ASSERT_EQ(CCore::Create(core), Status::Ok);
  std::shared_ptr<CQuiz> quiz;
  ASSERT_EQ(core->GetCurrentQuiz(quiz), Status::Ok);
  // Neither "no" nor "such" exists, and creating a quiz does not make the folders for it.
  EXPECT_EQ(core->CreateNewQuiz((scratch_.path() / "no" / "such" / "x.quiz").wstring()), Status::Fail);
  std::shared_ptr<CQuiz> still;
  ASSERT_EQ(core->GetCurrentQuiz(still), Status::Ok);
  EXPECT_EQ(still, quiz);
  std::wstring text;
  EXPECT_EQ(still->GetPath(text), Status::Ok);
}

class AutomationEnginePaths : public AutomationCore {
protected:
  void SetUp() override
  {
    // Installs the skins already, so tests on this fixture create their Core directly. MakeCore
    // would copy the skins again, and fs::copy without an overwrite option fails on files that
    // exist.
    SetUpInstallation();
    engine_ = scratch_.write("install/bin/engine.so", "engine");
    // The engine has no execute permission, and the tests below still expect its path to be
    // accepted.
    fs::permissions(engine_, fs::perms(0644));
    compiler_ = scratch_.write("install/bin/compiler.so", "compiler");
    // Only the engine is registered. Its path has to match this registration, while the compiler
    // is accepted below without one.
    RegisterEngine(engine_);
  }

  fs::path engine_;
  fs::path compiler_;
};

TEST_F(AutomationEnginePaths, TwoCoresShareThePaths)
{
  std::shared_ptr<CCore> first, second;
  ASSERT_EQ(CCore::Create(first), Status::Ok);
  ASSERT_EQ(CCore::Create(second), Status::Ok);
  ASSERT_EQ(first->PutVellocDllPath(engine_.wstring()), Status::Ok);
  ASSERT_EQ(first->PutTarnDllPath(compiler_.wstring()), Status::Ok);
  std::wstring read;
  ASSERT_EQ(second->GetVellocDllPath(read), Status::Ok);
  // Paths are read back in canonical form, with links and dots resolved, so the expected value is
  // resolved in the same way.
  EXPECT_EQ(read, fs::canonical(engine_).wstring());
  ASSERT_EQ(second->GetTarnDllPath(read), Status::Ok);
  EXPECT_EQ(read, fs::canonical(compiler_).wstring());
  // Publishing reads the same place.
  EXPECT_EQ(libswfdom::CXml2SwfParamsSingleton::Instance().VellocDllPath, fs::canonical(engine_).wstring());
}

TEST_F(AutomationEnginePaths, PathsOutsideTheInstallationAreRefused)
{
  // A file that really exists, so its refusal is due to where it lies and not to its absence.
  const fs::path outside = scratch_.write("elsewhere/x.so", "foreign");
  const fs::path tmpFile = "/tmp/x.so";
  // The link's own path lies inside the installation and only its target does not, so comparing
  // the text of the path would not be enough.
  fs::create_symlink(outside, install_ / "bin" / "link.so");
  fs::create_directories(install_ / "bin" / "folder.so");
  std::shared_ptr<CCore> core;
  ASSERT_EQ(CCore::Create(core), Status::Ok);
  // Good values go in first, so that the read-back after each refusal can show they were left
  // alone.
  ASSERT_EQ(core->PutVellocDllPath(engine_.wstring()), Status::Ok);
  ASSERT_EQ(core->PutTarnDllPath(compiler_.wstring()), Status::Ok);

  struct Case {
    std::wstring path;
    bool velloc;
  };
  // Would name the real engine if resolved against the installation folder, but a relative path is
  // refused as it stands.
  const std::wstring relative = L"bin/engine.so";
  // The path with two ".." steps starts in the installation's bin folder, climbs out of the
  // installation and ends at the elsewhere/x.so written above. It begins like a good path and must
  // still be refused.
  const Case cases[] = {
      {tmpFile.wstring(), true},
      {tmpFile.wstring(), false},
      {relative, true},
      {relative, false},
      {(install_ / "bin" / "link.so").wstring(), true},
      {(install_ / "bin" / "link.so").wstring(), false},
      {(install_ / "bin" / ".." / ".." / "elsewhere" / "x.so").wstring(), false},
      {(install_ / "bin" / "folder.so").wstring(), false},
      {(install_ / "bin" / "missing.so").wstring(), false},
      {L"", false},
      // Inside the installation, but not the registered engine.
      {compiler_.wstring(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kmtutils::EncodeUtf8(c.path) + (c.velloc ? " (engine)" : " (compiler)"));
    // The flag picks the setter here, and below it the matching getter and expected file, since a
    // path may suit one and not the other.
    const Status status = c.velloc ? core->PutVellocDllPath(c.path) : core->PutTarnDllPath(c.path);
    EXPECT_EQ(status, Status::InvalidArg);
    std::wstring read;
    ASSERT_EQ(c.velloc ? core->GetVellocDllPath(read) : core->GetTarnDllPath(read), Status::Ok);
    EXPECT_EQ(read, fs::canonical(c.velloc ? engine_ : compiler_).wstring());
  }
}

TEST_F(AutomationCore, ReleasingTheCoreDetachesItsChildrenAndItsLocks)
{
  SetUpInstallation();
  int lastUnlocks = 0;
  automation::CLumbrelModuleFree::Instance().SetLastUnlockCallback([&] { ++lastUnlocks; });
  std::shared_ptr<CQuiz> quiz;
  {
    std::shared_ptr<CCore> core;
    ASSERT_EQ(CCore::Create(core), Status::Ok);
    EXPECT_GT(automation::CLumbrelModuleFree::Instance().GetLockCount(), baseLocks_);
    ASSERT_EQ(core->GetCurrentQuiz(quiz), Status::Ok);
  }
  std::wstring text;
  EXPECT_EQ(quiz->GetPath(text), Status::Fail);
  EXPECT_EQ(quiz->GenerateFlashQuizResources((scratch_.path() / "x.swf").wstring()), Status::Fail);
  // The Core is gone, but the Quiz object the client still holds keeps the module locked, so the
  // callback must not have run yet.
  EXPECT_EQ(lastUnlocks, 0);
  quiz.reset();
  // The callback refers to a local of this test, while the module object lives as long as the
  // process, so it is taken out before the test ends.
  automation::CLumbrelModuleFree::Instance().SetLastUnlockCallback(nullptr);
  EXPECT_EQ(automation::CLumbrelModuleFree::Instance().GetLockCount(), baseLocks_);
  // The callback runs only at zero. If other locks were held when the test began, say 2, the count
  // comes back to 2 and no call is due.
  EXPECT_EQ(lastUnlocks, baseLocks_ == 0 ? 1 : 0);
}

TEST(AutomationStatus, EachStatusHasItsResultCode)
{
  const std::pair<Status, std::uint32_t> cases[] = {
      {Status::Ok, 0},
      {Status::Fail, 0x80004005},
      {Status::InvalidArg, 0x80070057},
      {Status::OutOfMemory, 0x8007000E},
      {Status::NoConnection, 0x80040200},
      {Status::CannotConnect, 0x80040202},
      {Status::InUse, 0x80070020},
  };
  // The codes are signed, and those for failures are negative, so they are cast to compare with
  // the hexadecimal values.
  for (const auto& [status, code] : cases) EXPECT_EQ(static_cast<std::uint32_t>(automation::ToHresult(status)), code);
}

TEST(AutomationModuleLock, TheCallbackRunsWhenTheCountReachesZero)
{
  auto& module = automation::CLumbrelModuleFree::Instance();
  const long base = module.GetLockCount();
  std::vector<long> seen;
  // Records the count as the callback sees it, which shows whether it runs before or after the
  // count is lowered.
  module.SetLastUnlockCallback([&] { seen.push_back(module.GetLockCount()); });
  {
    automation::CModuleLock first;
    {
      automation::CModuleLock second;
      EXPECT_EQ(module.GetLockCount(), base + 2);
    }
    // Releasing the second lock leaves base + 1, which is above zero, so nothing may have been
    // recorded.
    EXPECT_TRUE(seen.empty());
  }
  module.SetLastUnlockCallback(nullptr);
  EXPECT_EQ(module.GetLockCount(), base);
  // From a base of 0 there is exactly one call, and it already sees 0; from a higher base there is
  // none.
  EXPECT_EQ(seen, base == 0 ? std::vector<long>{0} : std::vector<long>{});
}

}  // namespace
