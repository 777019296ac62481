// The engine's in-process class over the C API: created while its key exists, loading only
// the registered library, in the order the server sets its properties.
#include <gtest/gtest.h>

#include <localserver/activation.h>

#include "fake_engine_install.h"
#include "libswfdom/velloc_movie.h"
#include "testsupport/environment_guard.h"
#include "testsupport/scratch_hives.h"
#include "velloc_adapter/engine_class.h"
#include "velloc_adapter/engine_library.h"

namespace {

namespace fs = std::filesystem;
using localserver::CallResult;
using localserver::ObjectPtr;

// Each test gets scratch registry hives, a scratch folder and a call log. Convert is the shared
// driver; the tests differ in which engine they register and what they expect back.
class EngineClassTest : public ::testing::Test {
protected:
  // The class is registered for each test and revoked by the same cookie, so no test sees a
  // registration left by another.
  void SetUp() override { cookie_ = velloc_adapter::RegisterEngineClass(); }
  void TearDown() override { localserver::RevokeClassObject(cookie_); }

  // Writes the movie description into a `work` subfolder; Convert later passes that folder as the
  // resource location.
  fs::path Description(const std::string& content) const { return folder_.write("work/movie.xml", content); }

  // The whole conversion as VlocSvr's Movie drives it; the failing call's result, else Ok with the bytes.
  CallResult Convert(const fs::path& xml)
  {
    ObjectPtr object;
    // A failed creation has an HRESULT and no description, so the result is built from the code
    // alone.
    const win32::HRESULT hr = libswfdom::CreateVellocMovie(object);
    if (win32::FAILED(hr)) return CallResult::Error(hr);
    // The properties come before LoadXmlFile, and the first failing call ends the conversion with
    // its own result, which the failure tests then inspect.
    for (auto [method, argument] : {std::pair<const char*, localserver::Value>{"PutIgnoreErrors", false},
                                    {"PutResourceLocation", xml.parent_path().wstring()},
                                    {"PutSchemaLocation", std::wstring(L"/opt/velloc.xsd")},
                                    {"LoadXmlFile", xml.wstring()}}) {
      const CallResult result = object->Invoke(method, {argument});
      if (!result.ok()) return result;
    }
    CallResult content = object->Invoke("GetSwfContent", {});
    if (!content.ok()) return content;
    const CallResult size = object->Invoke("GetSwfContentSize", {});
    // Checked on each successful conversion: the reported size must equal the number of bytes
    // handed over.
    EXPECT_EQ(std::get<std::int32_t>(size.value), static_cast<std::int32_t>(std::get<localserver::Bytes>(content.value).size()));
    return content;
  }

  testsupport::ScratchHives hives_;
  testsupport::ScratchFolder folder_;
  // Built from folder_, and log_guard_ below from log_, so these members must keep their order of
  // declaration.
  fs::path log_ = folder_.path() / "calls.log";
  testsupport::EnvironmentGuard log_guard_{"VELLOC_FAKE_LOG", log_.c_str()};
  win32::DWORD cookie_ = 0;
};

std::string Text(const localserver::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST_F(EngineClassTest, CompilesThroughTheRegisteredLibraryInTheOrderThePropertiesWereSet)
{
  const fs::path engine = velloc_test::CopyEngine("ok", folder_.path() / "install/Velloc/engine.so");
  velloc_test::RegisterEngine(engine.wstring());
  const fs::path xml = Description("<movie/>");
  const CallResult result = Convert(xml);
  ASSERT_TRUE(result.ok()) << kmtutils::EncodeUtf8(result.description);
  EXPECT_EQ(Text(std::get<localserver::Bytes>(result.value)), "FWS<movie/>");
  // The list has one MovieGetSwfContentSize although Convert also asks for the size after the
  // content, so that later call must not reach the engine. MovieFree is expected because the
  // object dies when Convert returns.
  const std::vector<std::string> expected = {
      "MovieCreate Fake Velloc 1.0", "MovieSetIgnoreErrors 0", "MovieSetResourceLocation " + xml.parent_path().string(),
      "MovieSetSchemaLocation /opt/velloc.xsd", "MovieLoadXmlFile " + xml.string(), "MovieGetSwfContentSize",
      "MovieGetSwfContentBinary", "MovieFree"};
  EXPECT_EQ(velloc_test::LoggedCalls(log_), expected);
}

TEST_F(EngineClassTest, LoadsOnlyASoundRegisteredFile)
{
  // `creation` is what creating the object must return; `failure` is looked at only when creation
  // is expected to succeed.
  struct Row {
    const char* name;
    std::function<std::optional<std::wstring>(const fs::path& folder)> install;
    win32::HRESULT creation;
    std::wstring failure;  // empty when the conversion works
  };
  // Apart from the first row, creation succeeds even with an unusable path: the library is judged
  // later, when a call needs it.
  const Row rows[] = {
      {"no class key", [](const fs::path&) { return std::nullopt; }, win32::REGDB_E_CLASSNOTREG, L""},
      {"key without a path", [](const fs::path&) { return std::optional<std::wstring>(); }, win32::S_OK,
       L"Can't find Velloc registry entry"},
      {"relative path", [](const fs::path&) { return std::optional<std::wstring>(L"Velloc/engine.so"); }, win32::S_OK,
       L"The registered SWF engine is not a file: Velloc/engine.so"},
      {"missing file", [](const fs::path& f) { return std::optional((f / "none.so").wstring()); }, win32::S_OK,
       L"The registered SWF engine is not a file: "},
      {"group may write", [](const fs::path& f) {
         // 0775 sets the group's write bit, which is enough for the registered file to be refused.
         return std::optional(velloc_test::CopyEngine("ok", f / "engine.so", fs::perms(0775)).wstring()); },
       win32::S_OK, L"The registered SWF engine may be changed by other users: "},
      {"through a link", [](const fs::path& f) {
         // The path is resolved to the real file before it is checked, so a link to a sound
         // library works.
         fs::create_symlink(velloc_test::CopyEngine("ok", f / "real/engine.so"), f / "link.so");
         return std::optional((f / "link.so").wstring()); },
       win32::S_OK, L""},
      {"invalid library", [](const fs::path& f) {
         return std::optional(velloc_test::CopyEngine("missing_export", f / "engine.so").wstring()); },
       win32::S_OK, L"invalid dll"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Fresh hives and a fresh folder for each row, so that a key or library of the row before
    // cannot satisfy this one.
    testsupport::ScratchHives hives;
    testsupport::ScratchFolder install;
    // The first two rows both give no path; the name tells a missing key from a key without a
    // value.
    const bool keyed = std::string(row.name) != "no class key";
    const auto path = row.install(install.path());
    if (keyed) velloc_test::RegisterEngine(path);
    const CallResult result = Convert(Description("<movie/>"));
    if (row.creation != win32::S_OK) {
      EXPECT_EQ(result.hr, row.creation);
    } else if (row.failure.empty()) {
      EXPECT_TRUE(result.ok()) << kmtutils::EncodeUtf8(result.description);
    } else {
      EXPECT_EQ(result.hr, win32::E_FAIL);
      // Only the beginning is compared, because some messages end with the path of the scratch
      // folder, which differs from run to run.
      EXPECT_EQ(result.description.substr(0, row.failure.size()), row.failure);
      EXPECT_EQ(result.iid, libswfdom::IID_IVellocMovie);
    }
  }
}

TEST_F(EngineClassTest, EngineFailuresCarryItsOwnTextOrTheLoadersFault)
{
  // `engine` picks the build of the fake library and `description` is the movie file's content,
  // which can itself ask for a failure.
  struct Row {
    const char* engine;
    const char* description;
    std::wstring failure;
  };
  // An engine that reports an empty error text gives an empty description, while one that cannot
  // report its size gives "Unknown error" and its text "hidden" does not show. The last three rows
  // make the loader itself refuse what the engine returned.
  const Row rows[] = {
      {"ok", "error:Undefined objectId 'img1' at line 3\n", L"Undefined objectId 'img1' at line 3"},
      {"ok", "error:\n", L""},
      {"no_error_size", "error:hidden\n", L"Unknown error"},
      {"empty_movie", "<movie/>", velloc_adapter::kEngineEmptyMovie},
      {"huge_movie", "<movie/>", velloc_adapter::kEngineInvalidMovieSize},
      {"overlong", "<movie/>", velloc_adapter::kEngineWrotePastBuffer},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.engine) + " " + row.description);
    testsupport::ScratchFolder install;
    velloc_test::RegisterEngine(velloc_test::CopyEngine(row.engine, install.path() / "engine.so").wstring());
    const CallResult result = Convert(Description(row.description));
    EXPECT_EQ(result.hr, win32::E_FAIL);
    EXPECT_EQ(result.description, row.failure);
  }
}

TEST_F(EngineClassTest, ReadsTheVersionAndRefusesAContentBeforeAMovie)
{
  velloc_test::RegisterEngine(velloc_test::CopyEngine("second", folder_.path() / "engine.so").wstring());
  ObjectPtr object;
  ASSERT_EQ(libswfdom::CreateVellocMovie(object), win32::S_OK);
  // The version is read before anything has been loaded, so it must not depend on a movie.
  EXPECT_EQ(libswfdom::IVellocMovie(object).GetVersion(), L"Fake Velloc 2.0");
  const CallResult content = object->Invoke("GetSwfContent", {});
  // The refusal has to come as an ordinary failed call with text.
  EXPECT_EQ(content.hr, win32::E_FAIL);
  EXPECT_EQ(content.description, L"No movie has been loaded");
}

}  // namespace
