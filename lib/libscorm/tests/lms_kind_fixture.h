#pragma once
// Builds with the real builder of an LMS kind over the program's own template archives (or
// one the test writes into the templates folder), and reads the result back with python3.

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "build_fixture.h"

namespace scormtest {

class LmsKindTest : public BuildTest {
public:
  LmsKindTest();

  // Builds with CScormBuilder12, CScormBuilder2004 or CAiccBuilder as the LMS version says.
  bool BuildKind();
  const std::wstring& KindError() const { return error_; }
  // The output files relative to the output folder, in order.
  std::vector<std::string> RelativeOutput() const;
  // Runs tests/<script> over the argument and parses its JSON.
  static nlohmann::json ReadBack(const std::string& script, const fs::path& argument);

  std::unique_ptr<libscorm::IScormBuilder> kind_;

private:
  std::wstring error_;
};

// The folder of the pinned test schemas; fails the test naming the install command when the
// install step has not fetched them.
fs::path SchemaFolder();

}  // namespace scormtest
