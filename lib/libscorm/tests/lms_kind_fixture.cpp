/*
 * Builds a package with the builder that matches the LMS version in the settings and offers the
 * result for checking. BuildKind keeps the builder in kind_ and its error text in error_;
 * RelativeOutput reads the file list from that builder, so it needs a build first. ReadBack runs a
 * Python script on a built file and returns the JSON it prints.
 */
#include "lms_kind_fixture.h"

#include "kmtutils/unicode.h"
#include "libscorm/aicc_builder.h"
#include "libscorm/scorm_builder12.h"
#include "libscorm/scorm_builder2004.h"
#include "testsupport/run_program.h"

namespace scormtest {

LmsKindTest::LmsKindTest()
{
  // Only the program's own archives: the templates folder holds none of their names.
  fs::remove(Templates() / "test.tpl");
}

bool LmsKindTest::BuildKind()
{
  switch (lms_->GetLmsVersion()) {
  case libscorm::kLmsScorm12: kind_ = std::make_unique<libscorm::CScormBuilder12>(settings_); break;
  case libscorm::kLmsAicc: kind_ = std::make_unique<libscorm::CAiccBuilder>(settings_); break;
  // Any version other than SCORM 1.2 and AICC ends up with the SCORM 2004 builder.
  default: kind_ = std::make_unique<libscorm::CScormBuilder2004>(settings_); break;
  }
  const bool built = kind_->Build();
  error_ = kind_->GetErrorText();
  EXPECT_EQ(built, error_.empty());
  return built;
}

std::vector<std::string> LmsKindTest::RelativeOutput() const
{
  const std::string prefix = Output().string() + "/";
  std::vector<std::string> files;
  const auto& list = kind_->GetOutputFiles();
  for (std::uint32_t i = 0; i < list.GetCount(); ++i) {
    const std::string path = kmtutils::EncodeUtf8(list.GetFile(i));
    // Searching backwards from position 0 can match only at the start, so this tests that the path
    // lies under the output folder.
    EXPECT_EQ(path.rfind(prefix, 0), 0u) << path;
    files.push_back(path.substr(prefix.size()));
  }
  return files;
}

nlohmann::json LmsKindTest::ReadBack(const std::string& script, const fs::path& argument)
{
  std::string output;
  const int status =
      testsupport::RunProgram({"/usr/bin/python3", std::string(LIBSCORM_TEST_SCRIPTS) + "/" + script, argument.string()}, &output);
  EXPECT_EQ(status, 0) << output;
  // Output of a failed script isn't parsed; the test gets an empty object and the recorded
  // failure, not a parse exception.
  return status == 0 ? nlohmann::json::parse(output) : nlohmann::json::object();
}

fs::path SchemaFolder()
{
  const fs::path folder = SCORM_SCHEMAS;
  if (!fs::exists(folder / ".sha1")) {
    // Records a failure without stopping, so the caller still receives the path.
    ADD_FAILURE() << "The SCORM test schemas are missing in " << folder << ": run ./scripts/install-deps";
  }
  return folder;
}

}  // namespace scormtest
