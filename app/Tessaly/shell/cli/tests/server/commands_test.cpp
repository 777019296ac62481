// The commands that reach the rest of the object model, through the staged program without a
// display: new surveys, screenshots, skin and core module copies, settings kept in the
// registry, the AS3 settings and the engine paths, as a script reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <kmtutils/archive.h>
#include <kmtutils/unicode.h>
#include <testsupport/quiz_archive_builder.h>
#include <testsupport/scratch_folder.h>

#include "staged_server_bus.h"
#include "started_server.h"

namespace {

namespace fs = std::filesystem;
using automation_dbus_test::Lines;
using automation_dbus_test::ProgramResult;
using testsupport::ScratchFolder;

using Commands = automation_cli_test::StagedServerBus;

// Runs the staged command with one argument list after another and checks its output, its exit
// code and the files it leaves. Command and the scratch folder come from the StagedServerBus
// fixture. A call that should succeed goes through Out, while one that should fail keeps its
// ProgramResult so that exit code 1 and the exact reason can be compared. What one call sets is
// seen by a later one through a file or a registry key, since a later call works on a new Core.
// Copied skin pieces are compared with their sources below this folder.
const fs::path kInstallation = fs::path(TESSALY_STAGE_DIR) / "lib" / "tessaly";
// Has to be the id of the skin in skins/default, because the copies made with it are compared with
// that folder's files.
const std::string kDefaultSkin = "{4F2A7C3E-9B1D-4E58-A6C0-3D8E5F7B2A91}";

// The command succeeded and printed this.
std::string Out(const ProgramResult& result)
{
  // Not fatal, since a fatal assertion cannot stand in a function that returns a value. After a
  // failure the caller still compares the output, so one failed command can report twice.
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return result.out;
}

TEST_F(Commands, ANewSurveyKeepsItsKindAndTitle)
{
  // Used by both "new" calls: the last one finds the survey already there and must still succeed,
  // this time with a graded quiz.
  const fs::path quiz = scratch_.path() / "feedback.quiz";
  const std::string made =
      Out(Command({"new", quiz.string(), "--quiz-type", "survey", "--title", "Feedback", "--json"}));
  // Ends before the value of allowInterruption, so that value is not pinned. The path goes in
  // unescaped, which holds as long as the scratch path has no quote or backslash.
  const std::string expected = "{\"path\": \"" + quiz.string() +
                               "\", \"title\": \"Feedback\", \"quizType\": \"survey\", \"allQuestionsSupported\": "
                               "true, \"allowInterruption\": ";
  EXPECT_EQ(made.rfind(expected, 0), 0u) << made;
  // Another Core reads it back from the file.
  const auto reopened = Lines(Out(Command({"open", quiz.string()})));
  // Fatal, because the next lines index up to reopened[2].
  ASSERT_GE(reopened.size(), 3u);
  EXPECT_EQ(reopened[1], "Title: Feedback");
  EXPECT_EQ(reopened[2], "Type: survey");
  // The default is graded.
  EXPECT_NE(Out(Command({"new", quiz.string(), "--json"})).find("\"quizType\": \"graded\""), std::string::npos);
}

TEST_F(Commands, AScreenshotIsExtractedAsTheQuizHoldsIt)
{
  const auto archive = testsupport::BuildAllKindsQuizArchive(scratch_.path());
  const fs::path shot = scratch_.path() / "shot.png";
  EXPECT_EQ(Out(Command({"screenshot", archive.file.string(), shot.string(), "--json"})),
            "{\"hasScreenshot\": true, \"written\": \"" + shot.string() + "\"}\n");
  std::string member;
  // The archive functions take wide strings, so the member's UTF-8 name is decoded first. Fatal,
  // as the comparison below needs the member's content.
  ASSERT_TRUE(kmtutils::ReadFileFromZip(archive.file.wstring(), kmtutils::DecodeUtf8(archive.previewSource), member));
  // Equal bytes mean that the picture was copied out, not encoded again.
  EXPECT_EQ(ScratchFolder::read(shot), member);

  const fs::path empty = scratch_.path() / "empty.quiz";
  Out(Command({"new", empty.string()}));
  // Without a target file, the lack of a screenshot is an answer and the exit code is 0. With a
  // target, as in the next call, the same quiz is an error.
  EXPECT_EQ(Out(Command({"screenshot", empty.string()})), "Screenshot: no\n");
  const ProgramResult none = Command({"screenshot", empty.string(), (scratch_.path() / "none.png").string()});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.err, "tessaly-automation: com.torvane.Tessaly6.Error.NotFound: screenshot source doesn't exist\n");
  EXPECT_FALSE(fs::exists(scratch_.path() / "none.png"));
}

TEST_F(Commands, SkinPiecesAreCopiedOrSaidToBeMissing)
{
  const fs::path skinFolder = kInstallation / "skins" / "default";
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    // The file copied, or the reason.
    fs::path source;
    std::string reason;
  };
  const fs::path out = scratch_.path() / "piece.swf";
  // The first two rows expect the same file, so leaving out --module-id means "default". The last
  // row's reason carries no D-Bus error name, unlike the two NotFound rows before it.
  const Case cases[] = {
      {{"save-skin-module", kDefaultSkin, out.string(), "--swf-version", "8"}, 0, skinFolder / "skin.swf", ""},
      {{"save-skin-module", kDefaultSkin, out.string(), "--swf-version", "8", "--module-id", "default"}, 0,
       skinFolder / "skin.swf", ""},
      {{"save-core-module", kDefaultSkin, out.string(), "--swf-version", "8"}, 0, skinFolder / "core.swf", ""},
      {{"save-core-module", kDefaultSkin, out.string(), "--swf-version", "9"}, 1, {},
       "tessaly-automation: com.torvane.Tessaly6.Error.NotFound: core for given swf version doesn't exists\n"},
      {{"save-skin-module", kDefaultSkin, out.string(), "--swf-version", "8", "--module-id", "other"}, 1, {},
       "tessaly-automation: com.torvane.Tessaly6.Error.NotFound: skin module with given id doesn't exists\n"},
      {{"save-core-module", "no-such-skin", out.string(), "--swf-version", "8"}, 1, {},
       "tessaly-automation: no installed skin has the id \"no-such-skin\" (tessaly-automation skins lists them)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    // The rows share one target, so a copy left by an earlier row could pass for this one's result
    // or break the check that a failure writes nothing. Removing a file that is not there is no
    // error.
    fs::remove(out);
    const ProgramResult result = Command(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    if (c.exitCode == 0) {
      EXPECT_EQ(result.out, "Wrote " + out.string() + "\n");
      // The content is compared, so a wrong piece under the right name would show.
      EXPECT_EQ(ScratchFolder::read(out), ScratchFolder::read(c.source));
    } else {
      EXPECT_EQ(result.err, c.reason);
      EXPECT_FALSE(fs::exists(out));
    }
  }
}

TEST_F(Commands, SettingsKeptInTheRegistryAndInAFileReadBack)
{
  // The key contains a blank and must arrive as one argument.
  const std::string key = "HKEY_CURRENT_USER\\Software\\Automation Test";
  const fs::path file = scratch_.path() / "settings.xml";
  // One call saves to both places, so both must read back as the same text.
  Out(Command({"settings", "--jpeg-compression-quality", "55", "--audio-bitrate", "128", "--image-compression-type",
               "jpeg", "--video-compression-quality", "700", "--video-frame-rate", "15", "--save-to-registry", key,
               "--save-to-file", file.string()}));
  // Each value differs from the default checked further down, for example 128 against 96 and 15
  // against 24. A load that did nothing would therefore not match.
  const std::string saved = "{\"audioBitrate\": 128, \"jpegCompressionQuality\": 55, \"imageCompressionType\": "
                            "\"jpeg\", \"videoCompressionQuality\": 700, \"videoFrameRate\": 15}\n";
  EXPECT_EQ(Out(Command({"settings", "--load-from-registry", key, "--json"})), saved);
  EXPECT_EQ(Out(Command({"settings", "--load-from-file", file.string(), "--json"})), saved);
  // A new Core starts from the program's defaults.
  EXPECT_EQ(Out(Command({"settings"})), "Audio bitrate: 96\nJPEG compression quality: 90\nImage compression type: "
                                        "smart\nVideo compression quality: 600\nVideo frame rate: 24\n");
  // This key is not written in the test, and loading it must fail instead of falling back to the
  // defaults.
  const ProgramResult missing = Command({"settings", "--load-from-registry", "HKEY_CURRENT_USER\\Software\\None"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "tessaly-automation: com.torvane.Tessaly6.Error.NotFound: Unable to open registry key: "
                         "HKEY_CURRENT_USER\\Software\\None\n");
}

TEST_F(Commands, As3SettingsAndEnginePathsReadAsTheyWereSet)
{
  const fs::path code = scratch_.write("init.as", "trace(1);");
  // The code is given as a file but comes back as the file's text. The height is not given, so 540
  // is the default, and the options left out appear as empty strings or false.
  EXPECT_EQ(Out(Command({"as3-settings", "--width", "800", "--fps", "30", "--auto-size", "--init-code-file",
                         code.string(), "--skin-factory-name", "my.Skin", "--show-preloader", "--json"})),
            "{\"width\": 800, \"height\": 540, \"frameRate\": 30, \"autoSize\": true, \"initializationCode\": "
            "\"trace(1);\", \"coreModulePath\": \"\", \"skinModulePath\": \"\", \"skinFactoryName\": \"my.Skin\", "
            "\"plugins\": {\"showPreloader\": true, \"useHtmlConnector\": false}}\n");

  // Only the installation's registered engine is taken.
  const fs::path engine = fs::canonical(kInstallation / "Velloc" / "libvelloc.so");
  EXPECT_EQ(Out(Command({"engine-paths", "--velloc-dll-path", engine.string(), "--json"})),
            "{\"vellocDllPath\": \"" + engine.string() + "\", \"tarnDllPath\": \"\"}\n");
  // A path outside the installation folder is refused, and the reason repeats it.
  const ProgramResult foreign = Command({"engine-paths", "--tarn-dll-path", "/etc/hostname"});
  EXPECT_EQ(foreign.exitCode, 1);
  EXPECT_EQ(foreign.err, "tessaly-automation: com.torvane.Tessaly6.Error.InvalidArg: not a file of the "
                         "installation folder: /etc/hostname\n");
}

}  // namespace
