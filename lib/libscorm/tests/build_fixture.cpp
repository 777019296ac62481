/*
 * Prepares a disposable package build and reads its results back. Entries held in memory are
 * zipped into a template archive, the settings are pointed at it, and Build runs a new
 * CTestBuilder over them; afterwards the tests inspect the output list, the start page's fields,
 * the folder tree or what is left in the temporary folder. DefaultArchive and Fields belong
 * together: the first writes a start page of "NAME={NAME}" lines, the second splits the built page
 * at the equals sign.
 */
#include "build_fixture.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "kmtutils/file_data.h"
#include "kmtutils/unicode.h"
#include "libzip/zip_writer.h"

namespace scormtest {

Tree ReadTree(const fs::path& folder)
{
  Tree tree;
  // A missing folder gives an empty tree, where the iterator would throw. symlink_status doesn't
  // follow links, so a dangling link at this path is not mistaken for a missing folder.
  if (!fs::exists(fs::symlink_status(folder))) return tree;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().lexically_relative(folder).generic_string();
    // Links are tested first because is_directory follows them and would report a link to a folder
    // as a folder. A link is listed with "@" after its name and its target as the content.
    if (it->is_symlink()) {
      tree[name + "@"] = fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      tree[name + "/"] = "";
    } else {
      tree[name] = testsupport::ScratchFolder::read(it->path());
    }
  }
  return tree;
}

void CTestBuilder::WriteManifest(const std::wstring& path)
{
  // Recorded before the callback runs, so the call is noted even when the callback throws.
  manifestPaths.push_back(path);
  if (manifest) {
    manifest(path);
  } else {
    // A failed ASSERT only returns from this function; it marks the test as failed but doesn't
    // stop the build that called it.
    ASSERT_TRUE(kmtutils::WriteFile(path, "<manifest/>"));
  }
}

std::map<std::string, std::string> DefaultArchive()
{
  std::string fields;
  for (const char* name : {"BGCOLOR", "GRADE_PASSING_SCORE", "GRADE_TOTAL_SCORE", "HEIGHT", "LIMIT_TIME_EXIT",
                           "LIMIT_TIME_SHOW_MESSAGE", "LIMIT_TIME", "MOVIE", "QUIZZES", "RATE_SLIDES_COUNT",
                           "RATE_SLIDES_WEIGHT", "REPORT_OPTIONS", "TITLE", "VERSION", "WIDTH"}) {
    // For example "TITLE={TITLE}": the build replaces the part in braces, and the name on the left
    // stays for Fields to use as the key.
    fields += std::string(name) + "={" + name + "}\n";
  }
  // The template lists res\c2.js with a backslash while the archive entry is res/c2.js, so a build
  // must treat the two separators alike.
  return {
      {"template.xml",
       "<?xml version=\"1.0\"?>\n<template>\n <files>\n  <indexFile>index.html</indexFile>\n"
       "  <common><file>res/common.js</file><file>res\\c2.js</file></common>\n"
       "  <special><file>res/lms.js</file></special>\n </files>\n <dataDirectory>data</dataDirectory>\n"
       "</template>\n"},
      {"index.html", fields},
      {"res/common.js", "var title = \"{TITLE}\";\nvar quizzes = \"{QUIZZES}\";\nvar version = \"{VERSION}\";\n"},
      {"res/c2.js", "// second\n"},
      {"res/lms.js", "// lms {TITLE}\n"},
      {"course.au", "au"},
      {"course.crs", "crs"},
      {"course.cst", "cst"},
      {"course.des", "des"},
      {"quizapi.js", "quizapi"},
      {"swfobject.js", "swfobject"},
      {"lms.js", "lms"},
      {"empty.html", "empty"},
      {"common.js", "aicc {VERSION}"},
      {"js/pxplayer.js", "pxplayer"},
      {"js/swfobject.js", "swfobject"},
  };
}

std::string Zip(const std::map<std::string, std::string>& entries)
{
  libzip::CZipMemoryOutput output;
  libzip::CZipWriter writer(output);
  for (const auto& [name, bytes] : entries) EXPECT_TRUE(writer.AddEntry(kmtutils::DecodeUtf8(name), bytes));
  // A zip file ends with its central directory, so the bytes are complete only after Finish.
  EXPECT_TRUE(writer.Finish());
  return output.Bytes();
}

BuildTest::BuildTest()
{
  fs::create_directories(TempRoot());
  tmpdir_ = std::make_unique<testsupport::EnvironmentGuard>("TMPDIR", TempRoot().c_str());
  fs::create_directories(Templates());
  // Passes archive_ to a method that assigns to archive_; self-assignment leaves a std::map
  // unchanged.
  WriteArchive(archive_);
  scratch_.write("pub/quiz.swf", "FWS movie bytes");
  settings_.SetLmsSettings(lms_);
  settings_.SetTemplatesFolder(Templates().wstring());
  settings_.SetOutputFolder(Output().wstring());
  settings_.GetMovieFiles().SetMoviePath((Published() / "quiz.swf").wstring());
  settings_.SetQuizPackage(true);
}

void BuildTest::WriteArchive(const std::map<std::string, std::string>& entries, const std::string& name)
{
  // Remembers the latest entries, so that WriteTemplateXml can replace template.xml alone and keep
  // a test's earlier changes.
  archive_ = entries;
  scratch_.write("templates/" + name, Zip(entries));
}

void BuildTest::WriteTemplateXml(const std::string& xml)
{
  auto entries = archive_;
  entries["template.xml"] = xml;
  WriteArchive(entries);
}

bool BuildTest::Build()
{
  builder_ = std::make_unique<CTestBuilder>(settings_);
  // The builder is new in each build, so this hook is where a test can adjust it before it runs.
  if (prepare_) prepare_(*builder_);
  const bool built = builder_->Build();
  // Checked on each build: success must leave no error text, and failure must leave some.
  EXPECT_EQ(built, builder_->GetErrorText().empty()) << kmtutils::EncodeUtf8(builder_->GetErrorText());
  return built;
}

std::vector<std::wstring> BuildTest::OutputList() const
{
  std::vector<std::wstring> list;
  const auto& files = builder_->GetOutputFiles();
  for (std::uint32_t i = 0; i < files.GetCount(); ++i) list.push_back(files.GetFile(i));
  return list;
}

std::map<std::string, std::string> BuildTest::Fields() const
{
  std::map<std::string, std::string> fields;
  std::istringstream lines(testsupport::ScratchFolder::read(Output() / "index.html"));
  for (std::string line; std::getline(lines, line);) {
    // Splits at the first equals sign, so a value may contain more of them: "MOVIE=a=b" gives
    // "a=b". Lines without one are skipped.
    const auto equals = line.find('=');
    if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return fields;
}

std::vector<std::string> BuildTest::TemporaryLeftovers() const
{
  std::vector<std::string> left;
  const std::string own = "tessaly-" + std::to_string(::getuid());
  for (const auto& [name, bytes] : ReadTree(TempRoot())) {
    // Only the two folders themselves are excused, for user id 1000 "tessaly-1000/" and
    // "tessaly-1000/Torvane/". Anything inside them has a longer name and is reported.
    if (name != own + "/" && name != own + "/Torvane/") left.push_back(name);
  }
  return left;
}

}  // namespace scormtest
