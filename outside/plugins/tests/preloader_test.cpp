// The preloader as the published quiz loads it: a version-8 movie that an independent reader
// parses without a failing tag, whose first frame defines the two functions the wrapper
// movie calls and shows "loading".

#include <gtest/gtest.h>

#include <string>

#include <kmtutils/swf_content.h>
#include <testsupport/run_program.h>

namespace {

TEST(Preloader, IsAVersion8MovieWithItsFunctions)
{
  const kmtutils::swf_content movie(std::wstring(L"" TESSALY_PRELOADER_SWF));
  ASSERT_TRUE(movie.IsValid());
  EXPECT_EQ(movie.GetVersion(), 8);

  std::string report;
  ASSERT_EQ(testsupport::RunProgram({"/usr/bin/python3", TESSALY_SWF_CHECK, TESSALY_PRELOADER_SWF}, &report), 0)
      << report;
  EXPECT_NE(report.find("{\"name\": \"DoAction\""), std::string::npos) << report;
  EXPECT_NE(report.find("\"errors\": []"), std::string::npos) << report;
  // The names and the text sit in the action's constant pool, NUL-terminated.
  const std::string tags(reinterpret_cast<const char*>(movie.GetTagData()), movie.GetTagDataSize());
  for (const char* name : {"startPreloader", "stopPreloader", "loading", "createTextField"})
    EXPECT_NE(tags.find(std::string(name) + '\0'), std::string::npos) << name;
}

}  // namespace
