#include "kmtutils/output_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using kmtutils::OutputFolderState;

// Everything in the folder apart from the named entries' contents: names only, sorted.
std::set<std::string> Names(const fs::path& folder)
{
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(OutputFolder, StateTable)
{
  struct Case {
    const char* what;
    std::function<void(const testsupport::ScratchFolder&, const fs::path&)> make;
    OutputFolderState expected;
  };
  const std::string marker = ".tessaly-output";
  const Case cases[] = {
      {"nothing there", [](auto&, auto&) {}, OutputFolderState::Missing},
      {"empty folder", [](auto&, const fs::path& p) { fs::create_directory(p); }, OutputFolderState::Empty},
      {"marked folder",
       [&](auto& s, auto&) {
         s.write("out/" + marker, "x");
         s.write("out/index.html", "x");
       },
       OutputFolderState::Ours},
      {"marker alone", [&](auto& s, auto&) { s.write("out/" + marker, ""); }, OutputFolderState::Ours},
      {"user's file", [](auto& s, auto&) { s.write("out/thesis.doc", "x"); }, OutputFolderState::Foreign},
      {"hidden user's file", [](auto& s, auto&) { s.write("out/.profile", "x"); }, OutputFolderState::Foreign},
      // A tree of folders without a file holds nothing of the user's, whatever the names.
      {"marker is an empty folder",
       [&](auto&, const fs::path& p) { fs::create_directories(p / marker); },
       OutputFolderState::Empty},
      {"only empty folders", [](auto&, const fs::path& p) { fs::create_directories(p / "a" / "b"); },
       OutputFolderState::Empty},
      {"file deep in folders", [](auto& s, auto&) { s.write("out/a/b/c/notes.txt", ""); }, OutputFolderState::Foreign},
      {"marker folder holding a file", [&](auto& s, auto&) { s.write("out/" + marker + "/x", ""); },
       OutputFolderState::Foreign},
      {"link to a folder inside",
       [](auto& s, const fs::path& p) {
         fs::create_directory(s.path() / "real");
         fs::create_directories(p);
         fs::create_directory_symlink(s.path() / "real", p / "a");
       },
       OutputFolderState::Foreign},
      {"marker is a link",
       [&](auto& s, const fs::path& p) {
         s.write("elsewhere", "x");
         fs::create_directory(p);
         fs::create_symlink(s.path() / "elsewhere", p / marker);
       },
       OutputFolderState::Foreign},
      {"a file", [](auto& s, auto&) { s.write("out", "x"); }, OutputFolderState::Foreign},
      {"link to an empty folder",
       [](auto& s, const fs::path& p) {
         fs::create_directory(s.path() / "real");
         fs::create_directory_symlink(s.path() / "real", p);
       },
       OutputFolderState::Foreign},
  };
  for (const Case& c : cases) {
    testsupport::ScratchFolder scratch;
    const fs::path out = scratch.path() / "out";
    c.make(scratch, out);
    EXPECT_EQ(kmtutils::GetOutputFolderState(out.wstring()), c.expected) << c.what;
    EXPECT_EQ(kmtutils::GetOutputFolderState(out.wstring() + L"/"), c.expected) << c.what;
  }
}

TEST(OutputFolder, MarkerNameIsRecognisedInPaths)
{
  EXPECT_TRUE(kmtutils::IsOutputFolderMarker(L".tessaly-output"));
  EXPECT_TRUE(kmtutils::IsOutputFolderMarker(L"/pub/quiz/.tessaly-output"));
  EXPECT_FALSE(kmtutils::IsOutputFolderMarker(L"/pub/.tessaly-output/index.html"));
  EXPECT_FALSE(kmtutils::IsOutputFolderMarker(L"/pub/quiz/tessaly-output"));
}

TEST(OutputFolder, ReplacesAMissingOrMarkedFolderAndLeavesNothingBeside)
{
  testsupport::ScratchFolder scratch;
  const fs::path out = scratch.path() / "deeper" / "out";
  for (const char* round : {"first", "second"}) {
    const std::wstring staging = kmtutils::CreateOutputStagingFolder(out.wstring());
    ASSERT_FALSE(staging.empty()) << round;
    EXPECT_EQ(fs::path(staging).parent_path(), out.parent_path()) << round;
    EXPECT_EQ(fs::path(staging).filename().string().front(), '.') << round;
    std::ofstream(fs::path(staging) / (std::string(round) + ".html")) << round;

    ASSERT_TRUE(kmtutils::ReplaceOutputFolder(staging, out.wstring())) << round;
    EXPECT_EQ(Names(out), (std::set<std::string>{std::string(round) + ".html", ".tessaly-output"})) << round;
    EXPECT_EQ(kmtutils::GetOutputFolderState(out.wstring()), OutputFolderState::Ours) << round;
    // Neither the staging folder nor the earlier output is left beside it.
    EXPECT_EQ(Names(out.parent_path()), std::set<std::string>{"out"}) << round;
  }
}

TEST(OutputFolder, ReplacesAnEmptyFolder)
{
  testsupport::ScratchFolder scratch;
  const fs::path out = scratch.path() / "out";
  fs::create_directory(out);
  const std::wstring staging = kmtutils::CreateOutputStagingFolder(out.wstring() + L"/");
  ASSERT_FALSE(staging.empty());
  scratch.write(fs::path(staging).filename().string() + "/a.txt", "a");
  ASSERT_TRUE(kmtutils::ReplaceOutputFolder(staging, out.wstring() + L"/"));
  EXPECT_EQ(testsupport::ScratchFolder::read(out / "a.txt"), "a");
}

TEST(OutputFolder, RefusesAFolderWithTheUsersFiles)
{
  testsupport::ScratchFolder scratch;
  const fs::path out = scratch.path() / "out";
  scratch.write("out/thesis.doc", "my work");
  const std::wstring staging = kmtutils::CreateOutputStagingFolder(out.wstring());
  ASSERT_FALSE(staging.empty());
  scratch.write(fs::path(staging).filename().string() + "/index.html", "new");

  EXPECT_FALSE(kmtutils::ReplaceOutputFolder(staging, out.wstring()));
  EXPECT_EQ(Names(out), std::set<std::string>{"thesis.doc"});
  EXPECT_EQ(testsupport::ScratchFolder::read(out / "thesis.doc"), "my work");
  // The staging folder stays the caller's.
  EXPECT_TRUE(fs::exists(fs::path(staging) / "index.html"));
}

}  // namespace
