// Hostile archives and descriptions, and the output folders a build may and may not replace.

#include <gtest/gtest.h>

#include <set>

#include "build_fixture.h"
#include "kmtutils/unicode.h"
#include "testsupport/raw_zip.h"

namespace scormtest {
namespace {

// Paths as the system's wide text; the test main keeps the C locale, in which the standard
// library cannot widen non-ASCII names.

TEST_F(BuildTest, HostileArchivesAndDescriptionsWriteNothingOutside)
{
  struct Case {
    const char* name;
    std::function<void(BuildTest&)> setup;
    std::wstring expected;  // the start of the error text
  };
  // An absolute path inside the scratch folder. A build that did write there would change the tree
  // compared at the end of each case.
  const std::string outside = (scratch_.path() / "evil").string();
  // Adds one member with the given name to the otherwise valid default entries, so that name is
  // the only reason for the archive to be refused. The raw writer is used to get names such as
  // ../x into the archive.
  const auto rawArchive = [](BuildTest& t, const std::string& member) {
    std::vector<testsupport::CRawZipEntry> entries;
    for (const auto& [name, bytes] : DefaultArchive()) entries.push_back({name, bytes});
    entries.push_back({member, "evil"});
    t.scratch_.write("templates/test.tpl", testsupport::BuildRawZip(entries));
  };
  // Builds a description that has a valid index file, with the case's file elements and data
  // directory put in. This way only the inserted path can be at fault.
  const auto description = [](const std::string& files, const std::string& data) {
    return "<template><files><indexFile>index.html</indexFile>" + files + "</files><dataDirectory>" + data +
           "</dataDirectory></template>";
  };
  const std::wstring unzip = L"Can not unzip template " + W(Templates() / "test.tpl");
  const Case cases[] = {
      {"member ../x", [&](BuildTest& t) { rawArchive(t, "../x"); }, unzip},
      {"member ../../../../evil", [&](BuildTest& t) { rawArchive(t, "../../../../evil"); }, unzip},
      {"absolute member", [&](BuildTest& t) { rawArchive(t, outside); }, unzip},
      {"member a/../../x", [&](BuildTest& t) { rawArchive(t, "a/../../x"); }, unzip},
      {"member a\\..\\..\\x", [&](BuildTest& t) { rawArchive(t, "a\\..\\..\\x"); }, unzip},
      {"index file ../x", [&](BuildTest& t) { t.WriteTemplateXml(
           "<template><files><indexFile>../x</indexFile></files></template>"); },
       L"Unsafe path in package: ../x"},
      {"absolute common file", [&](BuildTest& t) { t.WriteTemplateXml(description(
           "<common><file>" + outside + "</file></common>", "data")); },
       L"Unsafe path in package: " + kmtutils::DecodeUtf8(outside)},
      {"special file a/../../x", [&](BuildTest& t) { t.WriteTemplateXml(description(
           "<special><file>res/../../x</file></special>", "data")); },
       L"Unsafe path in package: res/../../x"},
      {"special file with backslashes", [&](BuildTest& t) { t.WriteTemplateXml(description(
           "<special><file>res\\..\\..\\x</file></special>", "data")); },
       L"Unsafe path in package: res\\..\\..\\x"},
      {"the marker as a file", [&](BuildTest& t) { t.WriteTemplateXml(description(
           "<common><file>.tessaly-output</file></common>", "data")); },
       L"Unsafe path in package: .tessaly-output"},
      {"data directory ../out", [&](BuildTest& t) { t.WriteTemplateXml(description("", "../out")); },
       L"Unsafe path in package: ../out"},
      {"absolute data directory", [&](BuildTest& t) { t.WriteTemplateXml(description("", outside)); },
       L"Unsafe path in package: " + kmtutils::DecodeUtf8(outside)},
      {"relative folder ../../x",
       [&](BuildTest& t) {
         // The source file exists, so the failure can come only from the target folder and not
         // from a missing file.
         t.scratch_.write("pub/a.png", "a");
         t.settings_.GetMovieFiles().AddFile(W(t.Published() / "a.png"), L"../../x");
       },
       L"Unsafe path in package: ../../x"},
      {"absolute relative folder",
       [&](BuildTest& t) {
         t.scratch_.write("pub/a.png", "a");
         t.settings_.GetMovieFiles().AddFile(W(t.Published() / "a.png"), kmtutils::DecodeUtf8(outside));
       },
       L"Unsafe path in package: " + kmtutils::DecodeUtf8(outside)},
  };
  // Leaves an earlier package in the output folder, so the cases also show that a refused build
  // does not disturb it.
  ASSERT_TRUE(Build());
  for (const Case& c : cases) {
    // Two cases add a movie file with a bad folder. The list is emptied and the movie set again so
    // that this file does not fail the next case too.
    settings_.GetMovieFiles() = libscorm::CMovieFiles();
    settings_.GetMovieFiles().SetMoviePath(W(Published() / "quiz.swf"));
    WriteArchive(DefaultArchive());
    c.setup(*this);
    // Taken after the setup, since the setup itself writes archives and source files. From here on
    // only the build could change the scratch folder.
    const Tree before = ReadTree(scratch_.path());

    EXPECT_FALSE(Build()) << c.name;
    const std::wstring& text = builder_->GetErrorText();
    // Refused paths are quoted as they were written, with their backslashes and dots, not in a
    // normalised form.
    EXPECT_EQ(text.substr(0, c.expected.size()), c.expected) << c.name << ": " << kmtutils::EncodeUtf8(text);
    EXPECT_EQ(ReadTree(scratch_.path()), before) << c.name;
  }
}

TEST_F(BuildTest, NoTemporaryFolderFailsBeforeAnythingIsWritten)
{
  // The old guard has to go first. In a plain assignment the new guard would be made before the
  // old one is destroyed, and the old one's destructor would then run with the new TMPDIR already
  // set.
  tmpdir_.reset();
  // Neither gone nor gone/tmp exists, so no temporary folder can be made below it.
  tmpdir_ = std::make_unique<testsupport::EnvironmentGuard>("TMPDIR", (scratch_.path() / "gone/tmp").c_str());
  EXPECT_FALSE(Build());
  EXPECT_EQ(builder_->GetErrorText(), L"Can not create temp folder");
  // The output folder did not exist before, and the failure comes early enough that it is not
  // created.
  EXPECT_FALSE(fs::exists(Output()));
}

TEST_F(BuildTest, FolderWithTheUsersFilesIsRefusedAndKept)
{
  // Files in the folder and in a subfolder, but no .tessaly-output marker, which an earlier build
  // would have left.
  scratch_.write("out/thesis.doc", "my work");
  scratch_.write("out/sub/notes.txt", "notes");
  const Tree before = ReadTree(Output());
  EXPECT_FALSE(Build());
  EXPECT_EQ(builder_->GetErrorText(),
            L"The output folder holds files that are not an earlier package: " + W(Output()) + L"/");
  // Both names and contents must be as before, including the file in the subfolder.
  EXPECT_EQ(ReadTree(Output()), before);
  EXPECT_EQ(TemporaryLeftovers(), std::vector<std::string>{});
}

TEST_F(BuildTest, SecondBuildReplacesTheFirstPackage)
{
  scratch_.write("pub/old.png", "old");
  // An empty relative folder puts the file directly into the data directory, as data/old.png.
  settings_.GetMovieFiles().AddFile(W(Published() / "old.png"), L"");
  ASSERT_TRUE(Build());
  ASSERT_TRUE(ReadTree(Output()).count("data/old.png"));

  // Drops old.png from the list. The second build has to remove it from the output too and not
  // merely write over files of the same name.
  settings_.GetMovieFiles() = libscorm::CMovieFiles();
  scratch_.write("pub/second.swf", "second movie");
  settings_.GetMovieFiles().SetMoviePath(W(Published() / "second.swf"));
  ASSERT_TRUE(Build());
  const Tree tree = ReadTree(Output());
  EXPECT_FALSE(tree.count("data/old.png"));
  EXPECT_EQ(tree.at("data/movie.swf"), "second movie");
  // The start page, three scripts, the manifest and the movie; old.png would make it seven.
  EXPECT_EQ(OutputList().size(), 6u);
  // Only the output folder itself is beside the published files.
  std::set<std::string> top;
  // Looks at the top level of the scratch folder, where a backup or half-moved folder beside the
  // output would appear.
  for (const auto& entry : fs::directory_iterator(scratch_.path())) top.insert(entry.path().filename().string());
  EXPECT_EQ(top, (std::set<std::string>{"out", "pub", "templates", "tmp"}));
}

TEST_F(BuildTest, BuildsIntoAnEmptyOrMissingFolder)
{
  // One folder exists and is empty, so it has no marker and must be accepted all the same. For the
  // other, three levels of folders have to be created.
  for (const fs::path& out : {scratch_.path() / "empty", scratch_.path() / "new" / "deeper" / "out"}) {
    if (out.filename() == "empty") fs::create_directory(out);
    // The folder is given with a trailing slash here. The listed paths must still have a single
    // slash before index.html.
    settings_.SetOutputFolder(W(out) + L"/");
    ASSERT_TRUE(Build()) << out;
    EXPECT_EQ(OutputList().front(), W(out) + L"/index.html");
    EXPECT_EQ(testsupport::ScratchFolder::read(out / "data/movie.swf"), "FWS movie bytes");
  }
}

}  // namespace
}  // namespace scormtest
