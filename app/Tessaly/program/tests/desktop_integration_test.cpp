// The program on the desktop as `cmake --install` leaves it and as the staging tree holds it:
// a valid desktop entry that starts the program with a file, the quiz file type that a file
// manager finds by name, and the icons of both in the hicolor theme.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <kmtutils/archive.h>
#include <testsupport/quiz_fixtures.h>
#include <testsupport/run_program.h>
#include <testsupport/scratch_folder.h>

namespace {

namespace fs = std::filesystem;
using testsupport::ScratchFolder;

const fs::path kBuild = TESSALY_BINARY_DIR;
const fs::path kStage = TESSALY_STAGE_DIR;
const fs::path kSources = TESSALY_SOURCE_ROOT "/app/Tessaly/shell/desktop";
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
const std::string kQuizType = "application/x-examora-quiz";

// `cmake --install` of the desktop component into the prefix; its output when it fails.
int Install(const fs::path& prefix, std::string* output)
{
  return testsupport::RunProgram({CMAKE_COMMAND, "--install", kBuild.string(), "--component", "desktop", "--prefix",
                                  prefix.string()},
                                 output);
}

std::string Line(const std::string& text, const std::string& key)
{
  const std::size_t at = text.find("\n" + key + "=");
  if (at == std::string::npos) return {};
  const std::size_t start = at + key.size() + 2;
  return text.substr(start, text.find('\n', start) - start);
}

// The width and height of a PNG file, from its header.
std::pair<int, int> PngSize(const fs::path& file)
{
  const std::string bytes = ScratchFolder::read(file);
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  const auto number = [&](std::size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
  };
  return {number(16), number(20)};
}

// desktop-file-validate's verdict: empty when the entry is valid and draws no hint either.
std::string Validate(const fs::path& entry)
{
  std::string output;
  const int status = testsupport::RunProgram({"/usr/bin/desktop-file-validate", entry.string()}, &output);
  if (status != 0 && output.empty()) output = "desktop-file-validate ended with " + std::to_string(status);
  return output;
}

void ExpectIcons(const fs::path& prefix)
{
  for (const int size : kIconSizes) {
    const fs::path folder = prefix / "share/icons/hicolor" / (std::to_string(size) + "x" + std::to_string(size));
    for (const fs::path& icon : {folder / "apps/tessaly.png", folder / "mimetypes/application-x-examora-quiz.png"}) {
      SCOPED_TRACE(icon.string());
      ASSERT_TRUE(fs::is_regular_file(icon));
      EXPECT_EQ(PngSize(icon), std::make_pair(size, size));
    }
  }
}

TEST(DesktopIntegration, InstallWritesAValidEntryTheQuizTypeAndTheIcons)
{
  struct Case {
    const char* folder;
    // The Exec line for the program below the prefix, which {PROGRAM} stands for.
    const char* exec;
  };
  const Case cases[] = {
      {"usr", "{PROGRAM} %f"},
      // A blank makes the desktop split the path: it goes in double quotes.
      {"my apps", "\"{PROGRAM}\" %f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const ScratchFolder scratch;
    const fs::path prefix = scratch.path() / c.folder;
    std::string output;
    ASSERT_EQ(Install(prefix, &output), 0) << output;

    const fs::path entry = prefix / "share/applications/tessaly.desktop";
    ASSERT_TRUE(fs::is_regular_file(entry));
    EXPECT_EQ(Validate(entry), "");
    const std::string text = ScratchFolder::read(entry);
    const std::string program = (prefix / "lib/tessaly/tessaly").string();
    std::string exec = c.exec;
    exec.replace(exec.find("{PROGRAM}"), 9, program);
    EXPECT_EQ(Line(text, "Exec"), exec);
    EXPECT_EQ(Line(text, "TryExec"), program);
    EXPECT_EQ(Line(text, "Name"), "Free Examora");
    EXPECT_EQ(Line(text, "Icon"), "tessaly");
    EXPECT_EQ(Line(text, "MimeType"), kQuizType + ";");
    EXPECT_EQ(Line(text, "StartupWMClass"), "tessaly");

    EXPECT_EQ(ScratchFolder::read(prefix / "share/mime/packages/tessaly.xml"),
              ScratchFolder::read(kSources / "tessaly.xml"));
    ExpectIcons(prefix);
  }
}

// What a file manager asks, in a scratch XDG data folder that holds only the installed prefix
// and the system's own types.
class DesktopLookup {
public:
  explicit DesktopLookup(std::vector<fs::path> dataFolders) : dataFolders_(std::move(dataFolders)) {}

  std::string Query(const std::vector<std::string>& arguments) const
  {
    std::string folders;
    for (const fs::path& folder : dataFolders_) folders += (folders.empty() ? "" : ":") + folder.string();
    std::vector<std::string> argv{"/usr/bin/env",
                                  "HOME=" + home_.path().string(),
                                  "XDG_DATA_HOME=" + (home_.path() / "data").string(),
                                  "XDG_DATA_DIRS=" + folders,
                                  "XDG_CONFIG_HOME=" + (home_.path() / "config").string(),
                                  "XDG_CONFIG_DIRS=" + (home_.path() / "etc").string(),
                                  // A desktop whose file manager asks GLib, as GNOME's does.
                                  "XDG_CURRENT_DESKTOP=GNOME",
                                  "/usr/bin/xdg-mime",
                                  "query"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string output;
    testsupport::RunProgram(argv, &output);
    while (!output.empty() && (output.back() == '\n' || output.back() == ' ')) output.pop_back();
    return output;
  }

private:
  std::vector<fs::path> dataFolders_;
  ScratchFolder home_;
};

TEST(DesktopIntegration, AQuizFileHasTheProgramsTypeAndOpensInTheProgram)
{
  const ScratchFolder scratch;
  const fs::path prefix = scratch.path() / "usr";
  std::string output;
  ASSERT_EQ(Install(prefix, &output), 0) << output;
  // The caches a package's triggers would build: an install without DESTDIR builds them.
  EXPECT_TRUE(fs::is_regular_file(prefix / "share/mime/mime.cache"));
  EXPECT_TRUE(fs::is_regular_file(prefix / "share/applications/mimeinfo.cache"));

  // A quiz file as the program saves one, and a plain ZIP archive of the same content.
  const std::string quizXml = testsupport::ReadEveryKindQuizXml();
  const fs::path quiz = scratch.path() / "Birds of the coast.quiz";
  const fs::path zip = scratch.path() / "Birds of the coast.zip";
  for (const fs::path& archive : {quiz, zip})
    ASSERT_TRUE(kmtutils::WriteZipArchive({{L"quiz.xml", L"", quizXml}}, archive.wstring(), 9, kmtutils::ZipMemberTime::kNow)) << archive;

  const DesktopLookup installed({prefix / "share", "/usr/share"});
  EXPECT_EQ(installed.Query({"filetype", quiz.string()}), kQuizType);
  EXPECT_EQ(installed.Query({"filetype", zip.string()}), "application/zip");
  EXPECT_EQ(installed.Query({"default", kQuizType}), "tessaly.desktop");

  // Without the program's prefix the desktop knows the file only as an archive.
  const DesktopLookup bare({"/usr/share"});
  EXPECT_EQ(bare.Query({"filetype", quiz.string()}), "application/zip");
  EXPECT_EQ(bare.Query({"default", kQuizType}), "");
}

TEST(DesktopIntegration, TheStagingTreeHoldsTheEntryOfTheStagedProgram)
{
  const fs::path entry = kStage / "share/applications/tessaly.desktop";
  ASSERT_TRUE(fs::is_regular_file(entry)) << "the stage has no desktop entry";
  EXPECT_EQ(Validate(entry), "");
  const std::string text = ScratchFolder::read(entry);
  const std::string program = (kStage / "lib/tessaly/tessaly").string();
  const bool quoted = program.find_first_of(" \t\"'\\><~|&;$*?#()`") != std::string::npos;
  if (!quoted) {
    EXPECT_EQ(Line(text, "Exec"), program + " %f");
  }
  EXPECT_EQ(Line(text, "TryExec"), program);
  EXPECT_TRUE(fs::is_regular_file(program));
  EXPECT_EQ(ScratchFolder::read(kStage / "share/mime/packages/tessaly.xml"),
            ScratchFolder::read(kSources / "tessaly.xml"));
  ExpectIcons(kStage);
}

}  // namespace
