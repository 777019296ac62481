// The engine loader: a table of engines and what each load or conversion gives, the library
// released again after a failed load, and the current folder never touched.
#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "fake_engine_install.h"
#include "testsupport/environment_guard.h"
#include "testsupport/scratch_hives.h"
#include "velloc_adapter/engine_library.h"
#include "vlocsvr/VlocDllHelper.h"

namespace {

namespace fs = std::filesystem;

std::string CurrentFolder()
{
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// The conversion as Movie2 drives the helper.
std::string Convert(CVlocDllHelper& helper, const fs::path& xml, const fs::path& engine)
{
  // The same calls in the same order as in CMovie2, so the table below covers what the server does
  // with a helper: settings first, then the file, then the size, then the bytes.
  helper.SetIgnoreErrors(0);
  helper.SetResourceLocation(xml.parent_path().wstring());
  helper.SetSchemaLocation(engine.parent_path().wstring() + L"/Velloc.xsd");
  helper.LoadXmlFile(xml.wstring());
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(helper.GetSwfContentSize()));
  helper.GetSwfContentBinary(bytes);
  return std::string(bytes.begin(), bytes.end());
}

TEST(VlocDllHelperTest, LoadsAndConvertsOrFailsWithItsText)
{
  struct Row {
    const char* name;
    const char* engine;  // fake engine to copy, or null for no file
    const char* description;
    // No value and an empty text differ: without a value the conversion must work, while L""
    // expects an exception whose message is empty.
    std::optional<std::wstring> failure;  // none when the conversion works
    bool gone_after = false;  // the library must no longer be loaded
  };
  // The description is also what steers the fake engine: one starting with "error:" makes it fail
  // with the text that follows. The "empty text" and "size call fails" rows cover both sides of
  // CheckResult, a text that is empty and no text at all.
  const Row rows[] = {
      {"missing file", nullptr, "<movie/>", L"can not load dll"},
      {"missing export", "missing_export", "<movie/>", L"invalid dll", true},
      {"null handle", "null_handle", "<movie/>", L"invalid dll", true},
      {"engine's text", "ok", "error:Unknown element <squar> at line 4\n", L"Unknown element <squar> at line 4"},
      {"empty text", "ok", "error:\n", L""},
      {"size call fails", "no_error_size", "error:hidden\n", L"Unknown error"},
      {"overlong movie write", "overlong", "<movie/>", velloc_adapter::kEngineWrotePastBuffer},
      {"overlong text write", "overlong", "error:long\n", velloc_adapter::kEngineWrotePastBuffer},
      {"zero bytes", "empty_movie", "<movie/>", velloc_adapter::kEngineEmptyMovie},
      {"size over the cap", "huge_movie", "<movie/>", velloc_adapter::kEngineInvalidMovieSize},
      {"works", "ok", "<movie/>", std::nullopt},
  };
  // Taken once before the loop, so a change of folder made by one row would show in that row's
  // check.
  const std::string folder_before = CurrentFolder();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testsupport::ScratchFolder scratch;
    const fs::path engine = scratch.path() / "Velloc/engine.so";
    // Without an engine name no file is made, and the load itself has to fail.
    if (row.engine) velloc_test::CopyEngine(row.engine, engine);
    const fs::path xml = scratch.write("work/movie.xml", row.description);
    std::optional<std::wstring> failure;
    try {
      // Lives inside the try block, so the helper is gone before the check that its library is no
      // longer loaded.
      CVlocDllHelper helper(engine.wstring());
      EXPECT_EQ(Convert(helper, xml, engine), std::string("FWS") + row.description);
    } catch (const CVlocException& error) {
      failure = error.message();
    }
    // Compares the whole optional, so a row fails on a wrong text, on an unexpected exception and
    // on a conversion that worked when it should not.
    EXPECT_EQ(failure, row.failure);
    if (row.gone_after) {
      // RTLD_NOLOAD does not load the file; it gives a handle only if the library is still in the
      // process. The path belongs to this row's scratch folder, so no other row can have loaded
      // it.
      EXPECT_EQ(dlopen(engine.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    }
    EXPECT_EQ(CurrentFolder(), folder_before);
  }
}

TEST(VlocDllHelperTest, RefusesARelativePathAndReadsTheVersion)
{
  testsupport::ScratchFolder scratch;
  const fs::path engine = velloc_test::CopyEngine("second", scratch.path() / "engine.so");
  const std::string before = CurrentFolder();
  // Moves to the folder that holds the engine, so "engine.so" would be found from here. The
  // exception then shows that the relative path itself is refused, not that the file is missing.
  ASSERT_EQ(chdir(scratch.path().c_str()), 0);
  const auto relative = [] { CVlocDllHelper helper(L"engine.so"); };
  // EXPECT rather than ASSERT, so the test goes on to restore the current folder even if this
  // fails.
  EXPECT_THROW(relative(), CVlocException);
  ASSERT_EQ(chdir(before.c_str()), 0);
  // The same file by its absolute path loads, which rules out a bad engine as the cause of the
  // exception above.
  CVlocDllHelper helper(engine.wstring());
  std::wstring version;
  EXPECT_TRUE(helper.GetVersion(version));
  EXPECT_EQ(version, L"Fake Velloc 2.0");
}

// The process-wide helper: only the registered library, bound to it, tried again after a failure.
TEST(VlocDllHelperTest, TheProcessHelperServesOnlyTheRegisteredLibrary)
{
  // The process's helper stays bound once it is made, so the refusals have to be tried before the
  // call that succeeds. Each of them must leave no helper behind, or the later load would not be a
  // first one.
  testsupport::ScratchHives hives;
  testsupport::ScratchFolder scratch;
  const fs::path registered = scratch.path() / "install/Velloc/engine.so";
  // A different fake engine from the registered one: the version read further down tells which of
  // the two was loaded.
  const fs::path copy = velloc_test::CopyEngine("second", scratch.path() / "elsewhere/engine.so");

  EXPECT_EQ(CVlocDllHelper::Instance(registered.wstring()), nullptr) << "nothing registered";
  // Registered before the file exists, so the next call gets past the missing registration and
  // fails on the missing file.
  velloc_test::RegisterEngine(registered.wstring());
  EXPECT_EQ(CVlocDllHelper::Instance(registered.wstring()), nullptr) << "registered file missing";
  velloc_test::CopyEngine("ok", registered, fs::perms(0777));
  EXPECT_EQ(CVlocDllHelper::Instance(registered.wstring()), nullptr) << "others may write it";
  // Takes the write right from group and others without registering again; the file then passes,
  // as the later call shows.
  fs::permissions(registered, fs::perms(0755));
  EXPECT_EQ(CVlocDllHelper::Instance(copy.wstring()), nullptr) << "a copy elsewhere";
  // Goes beyond the null result: Instance must turn the path down before the library is opened,
  // since opening it could already run its code.
  EXPECT_EQ(dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "the copy was opened";

  // The earlier failures for this same path must not have been remembered.
  const auto helper = CVlocDllHelper::Instance(registered.wstring());
  ASSERT_NE(helper, nullptr);
  std::wstring version;
  EXPECT_TRUE(helper->GetVersion(version));
  EXPECT_EQ(version, L"Fake Velloc 1.0");
  // Another spelling of the same file must give the very same helper, because Instance compares
  // real paths.
  EXPECT_EQ(CVlocDllHelper::Instance((scratch.path() / "install/Velloc/../Velloc/engine.so").wstring()), helper);

  // Registered anew elsewhere: the helper of the first library serves nobody else.
  const fs::path moved = velloc_test::CopyEngine("ok", scratch.path() / "moved/engine.so");
  velloc_test::RegisterEngine(moved.wstring());
  // The new path is now the registered one, so it is refused for the other reason: the helper is
  // bound to the first file.
  EXPECT_EQ(CVlocDllHelper::Instance(moved.wstring()), nullptr);
}

}  // namespace
