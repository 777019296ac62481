#pragma once
// A package build over test-made template archives: a scratch folder that holds the private
// temporary folder, the templates folder, the published files and the output folder, and a
// builder whose manifest step the test chooses.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kmtutils/unicode.h"
#include "libscorm/scorm_builder.h"
#include "testsupport/environment_guard.h"
#include "testsupport/scratch_folder.h"

namespace scormtest {

namespace fs = std::filesystem;

// Relative path (generic form, UTF-8) to the file's bytes; folders end with "/" and no bytes.
using Tree = std::map<std::string, std::string>;

Tree ReadTree(const fs::path& folder);

class CTestBuilder : public libscorm::CScormBuilder {
public:
  using CScormBuilder::CScormBuilder;
  using CScormBuilder::MakeIdentifier;

  std::wstring templateName = L"test.tpl";
  // Runs in place of writing "<manifest/>".
  std::function<void(const std::wstring&)> manifest;
  std::vector<std::wstring> manifestPaths;

protected:
  void WriteManifest(const std::wstring& path) override;
  std::wstring GetTemplateFileName() const override { return templateName; }
};

// A path as the builder takes it.
inline std::wstring W(const fs::path& path) { return kmtutils::DecodeUtf8(path.string()); }

// The files of the test archive: a template.xml with common and special files and the data
// directory "data", a start page that holds every field once a line ("NAME={NAME}"), an LMS
// script, and the fixed files of an AICC package.
std::map<std::string, std::string> DefaultArchive();
std::string Zip(const std::map<std::string, std::string>& entries);

class BuildTest : public testing::Test {
public:  // the cases of a table set the fixture up through it
  BuildTest();

  fs::path Templates() const { return scratch_.path() / "templates"; }
  fs::path Output() const { return scratch_.path() / "out"; }
  fs::path Published() const { return scratch_.path() / "pub"; }
  fs::path TempRoot() const { return scratch_.path() / "tmp"; }

  void WriteArchive(const std::map<std::string, std::string>& entries, const std::string& name = "test.tpl");
  void WriteTemplateXml(const std::string& xml);
  // Builds with a new builder; the builder of the last build stays readable.
  bool Build();
  std::vector<std::wstring> OutputList() const;
  // The start page's "NAME=value" lines.
  std::map<std::string, std::string> Fields() const;
  // Files and folders left in the private temporary folder apart from the empty "Torvane".
  std::vector<std::string> TemporaryLeftovers() const;

  testsupport::ScratchFolder scratch_;
  std::unique_ptr<testsupport::EnvironmentGuard> tmpdir_;
  std::shared_ptr<libscorm::CLmsSettings> lms_ = std::make_shared<libscorm::CLmsSettings>();
  libscorm::CScormSettings settings_;
  std::unique_ptr<CTestBuilder> builder_;
  std::function<void(CTestBuilder&)> prepare_;
  std::map<std::string, std::string> archive_ = DefaultArchive();
};

}  // namespace scormtest
