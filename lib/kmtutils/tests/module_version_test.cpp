#include "kmtutils/module_version.h"

#include <gtest/gtest.h>

#include "testsupport/scratch_folder.h"

namespace {

using kmtutils::CModuleVersion;

struct Texts {
  std::wstring file, product, short_file, short_product, file_revision, product_revision;
  bool operator==(const Texts&) const = default;
};

Texts Of(const CModuleVersion& v)
{
  return {v.GetFileVersion(),         v.GetProductVersion(), v.GetShortFileVersion(),
          v.GetShortProductVersion(), v.GetFileRevision(),   v.GetProductRevision()};
}

void PrintTo(const Texts& t, std::ostream* out)
{
  *out << testing::PrintToString(t.file) << " " << testing::PrintToString(t.product);
}

// The test binary is built with file version 1.2.3.4 and product version 5.6.7.8.
const Texts kTestBinary{L"1.2.3.4", L"5.6.7.8", L"1.2.3", L"5.6.7", L"4", L"8"};

std::string Record(const std::string& file, const std::string& product)
{
  return "\x01TESSALY-VERSION-RECORD\x01\nFileVersion=" + file + "\nProductVersion=" + product +
         "\nStringFileInfo\\040904b0\\Comments=hello\n\x01" "END\x01\n";
}

TEST(ModuleVersion, ReadsTheRecordBuiltIntoTheProgram)
{
  const CModuleVersion version(kmtutils::GetProgramModule());
  EXPECT_EQ(Of(version), kTestBinary);
  EXPECT_EQ(version.GetStringValue(), L"");

  const CModuleVersion named(kmtutils::GetProgramModule(), L"040904B0", L"FileVersion");
  EXPECT_EQ(named.GetStringValue(), L"1.2.3.4");
  const CModuleVersion unnamed(kmtutils::GetProgramModule(), L"040904b0", L"Missing");
  EXPECT_EQ(unnamed.GetStringValue(), L"");

  const CModuleVersion none(nullptr);
  EXPECT_EQ(Of(none), Texts{});
}

TEST(ModuleVersion, ReadsTheRecordOfAFile)
{
  testsupport::ScratchFolder scratch;
  struct Case {
    std::string contents;
    Texts texts;
    std::wstring comments;
  };
  const Case cases[] = {
      {"junk" + Record("10.20.30.40", "65535.0.0.7") + "junk",
       {L"10.20.30.40", L"65535.0.0.7", L"10.20.30", L"65535.0.0", L"40", L"7"}, L"hello"},
      {Record("2.1", "3"), {L"2.1.0.0", L"3.0.0.0", L"2.1.0", L"3.0.0", L"0", L"0"}, L"hello"},
      // A broken record is passed over for the next one.
      {Record("70000.1.1.1", "1.1.1.1") + Record("1.0.0.9", "1.0.0.9"),
       {L"1.0.0.9", L"1.0.0.9", L"1.0.0", L"1.0.0", L"9", L"9"}, L"hello"},
      {"no record here", {}, L""},
      {Record("1.2.3.4", "x"), {}, L""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto file = scratch.write("module" + std::to_string(i), cases[i].contents);
    CModuleVersion version;
    version.LoadFromFile(file.wstring(), L"040904b0", L"Comments");
    EXPECT_EQ(Of(version), cases[i].texts) << "case " << i;
    EXPECT_EQ(version.GetStringValue(), cases[i].comments) << "case " << i;
  }

  CModuleVersion program;
  program.LoadFromFile(L"/proc/self/exe", nullptr, nullptr);
  EXPECT_EQ(Of(program), kTestBinary);
  CModuleVersion missing;
  missing.LoadFromFile((scratch.path() / "nothing").wstring(), nullptr, nullptr);
  EXPECT_EQ(Of(missing), Texts{});
}

}  // namespace
