#include "docx_probe.h"

#include <gtest/gtest.h>

#include "testsupport/run_program.h"

namespace wordml_tests {

void ExpectXpaths(const std::string& docx, const std::vector<CXpathCase>& cases)
{
  std::vector<std::string> arguments = {"xpath", docx};
  for (const auto& c : cases)
    arguments.push_back(c.xpath);
  const nlohmann::json results = Probe(arguments);
  ASSERT_EQ(results.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(results[i].get<std::vector<std::string>>(), cases[i].expected) << cases[i].what;
}

nlohmann::json Probe(const std::vector<std::string>& arguments)
{
  std::vector<std::string> argv = {"/usr/bin/python3", WORDML_DOCX_PROBE};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::string output;
  if (testsupport::RunProgram(argv, &output) != 0)
    return nullptr;
  return nlohmann::json::parse(output, nullptr, false);
}

int ConvertWithLibreOffice(const testsupport::ScratchFolder& folder, const char* format,
                           const std::vector<std::string>& documents)
{
  std::vector<std::string> argv = {"timeout", "100", "soffice",
                                   "-env:UserInstallation=file://" + (folder.path() / "profile").string(),
                                   "--headless", "--norestore", "--convert-to", format,
                                   "--outdir", folder.path().string()};
  for (const auto& document : documents)
    argv.push_back((folder.path() / document).string());
  return testsupport::RunProgram(argv);
}

}  // namespace wordml_tests
