// The default skin as the build stages it: the descriptor is valid, the skins folder of the
// staged installation loads it, its core and skin module are SWF 8 movies that carry the
// player's code and the skin's exported pieces, and the automation core starts from the
// staged installation alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <kmtutils/swf_content.h>
#include <libLumbrel/schema_factories.h>
#include <libLumbrel/skins.h>

#include "automation/core.h"
#include "automation/skins.h"
#include "automation_fixture.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
// PLAYER_STAGE_FOLDER is a compile-time path, so these tests look at the staged files. The folder
// must hold the default skin alone: the tests below expect a count of exactly 1.
const fs::path kStagedSkins = fs::path(PLAYER_STAGE_FOLDER) / "skins";

std::string Read(const fs::path& path) { return testsupport::ScratchFolder::read(path); }

TEST(DefaultSkin, DescriptorIsValidAgainstTheSkinSchema)
{
  const fs::path descriptor = kStagedSkins / "default" / "skin.xml";
  ASSERT_TRUE(fs::exists(descriptor));
  std::string output;
  // xmllint exits with 0 for a well-formed document that fits the schema and with another code
  // otherwise. With --noout it does not print the document back, which leaves the output to its
  // messages, and --nonet keeps it from fetching anything over the network.
  EXPECT_EQ(testsupport::RunProgram({"xmllint", "--noout", "--nonet", "--schema", PLAYER_SKIN_SCHEMA, descriptor.string()},
                                    &output),
            0)
      << output;
}

TEST(DefaultSkin, StagedSkinsFolderLoadsTheDefaultSkin)
{
  libLumbrel::RegisterEmbeddedSchemas();
  libLumbrel::CSkins skins;
  // Both the result of Load and Count must be 1, so a second skin staged beside the default one
  // stops the test here, before Item(0) is read.
  ASSERT_EQ(skins.Load(kStagedSkins.wstring()), 1);
  ASSERT_EQ(skins.Count(), 1u);
  const libLumbrel::ISkin& skin = *skins.Item(0);
  EXPECT_EQ(skin.GetName(), L"Default");
  EXPECT_FALSE(skin.GetId().empty());
  EXPECT_EQ(skins.IndexOf(skin.GetId()), 0u);
}

// What a publish copies out of the skin, per SWF version: only version 8 exists.
TEST(DefaultSkin, SavesItsCoreAndModuleForVersion8Only)
{
  libLumbrel::RegisterEmbeddedSchemas();
  libLumbrel::CSkins skins;
  ASSERT_EQ(skins.Load(kStagedSkins.wstring()), 1);
  const libLumbrel::ISkin& skin = *skins.Item(0);
  testsupport::ScratchFolder out;
  struct Case {
    const char* name;
    std::function<void(const std::wstring&)> save;
    const char* error;  // empty: saved
  };
  // The lambdas hold skin by reference, and skin is reached through skins, so both must outlive
  // the loop. Versions 7 and 9 sit on either side of the one that exists.
  const Case cases[] = {
      {"core 8", [&](const std::wstring& p) { skin.SaveCoreModule(p, 8); }, ""},
      {"module 8, first", [&](const std::wstring& p) { skin.SaveSkinModule(p, 8, L""); }, ""},
      {"module 8, by id", [&](const std::wstring& p) { skin.SaveSkinModule(p, 8, L"default"); }, ""},
      {"module 8, unknown id", [&](const std::wstring& p) { skin.SaveSkinModule(p, 8, L"other"); },
       "skin module with given id doesn't exists"},
      {"core 7", [&](const std::wstring& p) { skin.SaveCoreModule(p, 7); }, "core for given swf version doesn't exists"},
      {"core 9", [&](const std::wstring& p) { skin.SaveCoreModule(p, 9); }, "core for given swf version doesn't exists"},
      {"module 9", [&](const std::wstring& p) { skin.SaveSkinModule(p, 9, L""); },
       "skin modules for given swf version doesn't exists"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case saves under its own name (saved0.swf, saved1.swf and so on). With a shared name, a
    // file left by an earlier successful save would look like one written by a refused save.
    const fs::path path = out.path() / ("saved" + std::to_string(n++) + ".swf");
    if (*c.error) {
      try {
        c.save(path.wstring());
        // Reached when a save that should be refused did not throw. ADD_FAILURE records this
        // without leaving the test, so the remaining cases still run.
        ADD_FAILURE() << "saved";
      } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), c.error);
      }
      // A refused save must leave no file behind, not even an empty one.
      EXPECT_FALSE(fs::exists(path));
      continue;
    }
    c.save(path.wstring());
    const kmtutils::swf_content movie(path.wstring());
    EXPECT_TRUE(movie.IsValid());
    EXPECT_EQ(movie.GetVersion(), 8);
  }
}

// The core carries the entry the quiz code calls and the player's classes; the skin module
// exports the pieces the core attaches by name.
TEST(DefaultSkin, ModulesCarryTheEntryAndTheExportedPieces)
{
  const std::string core = Read(fs::path(PLAYER_MODULES) / "core.swf");
  const std::string skin = Read(fs::path(PLAYER_MODULES) / "skin.swf");
  ASSERT_FALSE(core.empty());
  ASSERT_FALSE(skin.empty());
  testsupport::ScratchFolder folder;
  const fs::path coreFile = folder.write("core.swf", core), skinFile = folder.write("skin.swf", skin);
  std::string coreReport, skinReport;
  ASSERT_EQ(testsupport::RunProgram({"/usr/bin/python3", PLAYER_SWF_STRINGS, coreFile.string()}, &coreReport), 0) << coreReport;
  ASSERT_EQ(testsupport::RunProgram({"/usr/bin/python3", PLAYER_SWF_STRINGS, skinFile.string()}, &skinReport), 0) << skinReport;
  // The name has to fill a whole line of the report: with a newline on both sides, a longer name
  // that merely contains QuizData does not pass for QuizData.
  for (const char* name : {"initializeQuiz", "QuizPlayer", "QuizData", "Grading", "startQuiz", "setUserName"})
    EXPECT_NE(coreReport.find(std::string("\n") + name + "\n"), std::string::npos) << name;
  for (const char* name : {"tessalySkinPage", "tessalySkinHeader", "tessalySkinButton"})
    EXPECT_NE(skinReport.find(std::string("export ") + name + "\n"), std::string::npos) << name << "\n" << skinReport;
}

class DefaultSkinInstallation : public automation_test::ScratchInstallation {};

TEST_F(DefaultSkinInstallation, AutomationCoreStartsFromTheStagedInstallation)
{
  // The installation folder is pointed at the stage before Create, as the core is expected to
  // start from this setting.
  SetMachineValue(L"Installation Folder", fs::path(PLAYER_STAGE_FOLDER).wstring());
  UsePathSettings();
  std::shared_ptr<automation::CCore> core;
  ASSERT_EQ(automation::CCore::Create(core), automation::Status::Ok);
  std::shared_ptr<automation::CSkins> skins;
  ASSERT_EQ(core->GetSkins(skins), automation::Status::Ok);
  long count = 0;
  ASSERT_EQ(skins->GetCount(count), automation::Status::Ok);
  ASSERT_EQ(count, 1);
  std::shared_ptr<automation::CSkin> skin;
  // The automation collection counts from 1, unlike libLumbrel::CSkins above, whose first skin is
  // Item(0).
  ASSERT_EQ(skins->GetItem(1, skin), automation::Status::Ok);
  std::wstring name;
  ASSERT_EQ(skin->GetName(name), automation::Status::Ok);
  EXPECT_EQ(name, L"Default");
}

}  // namespace
