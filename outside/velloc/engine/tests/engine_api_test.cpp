// The engine as its loader sees it: libvelloc.so opened by path, its twelve exports bound by
// name through the header's function types.

#include "engine_fixture.h"

#include <dlfcn.h>

#include "kmtutils/swf_content.h"
#include "velloc/velloc.h"

namespace velloc_test {
namespace {

// Drives the engine library through bare function pointers, the way a separate program would, and
// checks the statuses, sizes, movie bytes and error texts that come back. Before each test the
// fixture opens the library, binds its exports and makes a new movie handle, so no compiled movie
// or error passes from one test to the next. The calls share that handle: settings go in first,
// loading the description compiles it, and a size is asked for before the data it measures.
class Engine : public testing::Test {
protected:
  void SetUp() override
  {
    // Kept loaded after dlclose: unloading the engine also unloads the TLS-holding libraries it
    // pulled in, and LeakSanitizer then trips over their stale dynamic TLS at exit.
    library_ = dlopen(VELLOC_ENGINE_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    // A fatal failure here ends SetUp and skips the test body, but TearDown still runs, so it has
    // to cope with null members.
    ASSERT_NE(library_, nullptr) << dlerror();
    const char* names[] = {VELLOC_EXPORT_NAMES};
    // Ties the name list to the length of exports_, so the loop below stays inside both arrays.
    static_assert(sizeof(names) / sizeof(names[0]) == VELLOC_EXPORT_COUNT);
    for (std::size_t i = 0; i < VELLOC_EXPORT_COUNT; ++i) {
      exports_[i] = dlsym(library_, names[i]);
      ASSERT_NE(exports_[i], nullptr) << names[i];
    }
    // The indexes follow the order of VELLOC_EXPORT_NAMES. The casts accept any address, so a
    // reordered list would still compile and bind functions to the wrong types; change both
    // together.
    create = reinterpret_cast<VellocMovieCreateFn>(exports_[0]);
    release = reinterpret_cast<VellocMovieFreeFn>(exports_[1]);
    getError = reinterpret_cast<VellocGetTextFn>(exports_[2]);
    getErrorSize = reinterpret_cast<VellocGetSizeFn>(exports_[3]);
    setIgnoreErrors = reinterpret_cast<VellocSetFlagFn>(exports_[4]);
    setResourceLocation = reinterpret_cast<VellocSetTextFn>(exports_[5]);
    setSchemaLocation = reinterpret_cast<VellocSetTextFn>(exports_[6]);
    loadXmlFile = reinterpret_cast<VellocSetTextFn>(exports_[7]);
    getSwfSize = reinterpret_cast<VellocGetSizeFn>(exports_[8]);
    getSwf = reinterpret_cast<VellocGetBytesFn>(exports_[9]);
    getVersionSize = reinterpret_cast<VellocGetSizeFn>(exports_[10]);
    getVersion = reinterpret_cast<VellocGetTextFn>(exports_[11]);
    movie_ = create();
    ASSERT_NE(movie_, nullptr);
  }

  void TearDown() override
  {
    // The handle goes back while the library is still open, since release is itself a function of
    // that library.
    if (movie_) release(movie_);
    if (library_) dlclose(library_);
  }

  std::u16string Text(VellocGetSizeFn size, VellocGetTextFn text)
  {
    std::int32_t n = 0;
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_EQ(size(movie_, &n), VELLOC_OK);
    std::u16string buffer(static_cast<std::size_t>(n), u'\0');
    EXPECT_EQ(text(movie_, buffer.data(), n), VELLOC_OK);
    // Cuts at the first terminator, so the result compares equal to a plain literal whether or not
    // the size counts the terminator.
    return buffer.substr(0, buffer.find(u'\0'));
  }

  // For ASCII only: each char becomes one UTF-16 unit, with no UTF-8 decoding.
  static std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

  void* library_ = nullptr;
  void* exports_[VELLOC_EXPORT_COUNT] = {};
  VellocHandle movie_ = nullptr;
  VellocMovieCreateFn create = nullptr;
  VellocMovieFreeFn release = nullptr;
  VellocGetTextFn getError = nullptr, getVersion = nullptr;
  VellocGetSizeFn getErrorSize = nullptr, getSwfSize = nullptr, getVersionSize = nullptr;
  VellocSetFlagFn setIgnoreErrors = nullptr;
  VellocSetTextFn setResourceLocation = nullptr, setSchemaLocation = nullptr, loadXmlFile = nullptr;
  VellocGetBytesFn getSwf = nullptr;
};

// The converter's calling order: resources beside the description, a schema path that need
// not exist, then the description; the bytes read back as a movie.
TEST_F(Engine, CompilesInTheConvertersOrder)
{
  testsupport::ScratchFolder folder;
  folder.write("res/pic.png", "");
  WritePng(folder, "res/pic.png", 2, 2, {0xFF00FF00});
  const auto xml = folder.write("movie.xml",
                                "<movie frameRate=\"12.000000\" width=\"11000tw\" height=\"8000tw\" compressed=\"1\" saveObjectsFirst=\"0\">"
                                "<objects><image id=\"i\" src=\"pic.png\"/></objects><layers><layer><frame index=\"3\"><show id=\"s\" objectId=\"i\"/>"
                                "</frame></layer></layers></movie>");
  ASSERT_EQ(setIgnoreErrors(movie_, 0), VELLOC_OK);
  // The description names just pic.png, which lies in res, so this must be set before the load.
  ASSERT_EQ(setResourceLocation(movie_, Wide((folder.path() / "res").string()).c_str()), VELLOC_OK);
  ASSERT_EQ(setSchemaLocation(movie_, u"/nowhere/velloc.xsd"), VELLOC_OK);
  ASSERT_EQ(loadXmlFile(movie_, Wide(xml.string()).c_str()), VELLOC_OK) << std::string(Text(getErrorSize, getError).begin(), Text(getErrorSize, getError).end());
  std::int32_t size = 0;
  ASSERT_EQ(getSwfSize(movie_, &size), VELLOC_OK);
  ASSERT_GT(size, 0);
  // getSwf is given no length, so the buffer must have exactly the size just reported.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  ASSERT_EQ(getSwf(movie_, bytes.data()), VELLOC_OK);

  const auto content = kmtutils::swf_content::CreateFromData(bytes);
  ASSERT_TRUE(content);
  // Twenty twips make a pixel: 11000tw / 20 = 550, and 8000tw / 20 = 400.
  EXPECT_EQ(content->GetWidth(), 550.0f);
  EXPECT_EQ(content->GetHeight(), 400.0f);
  EXPECT_EQ(content->GetFrameRate(), 12.0f);
  // Frame indexes start at 0, so a layer whose last frame has index 3 makes four frames.
  EXPECT_EQ(content->GetFrameCount(), 4);
  EXPECT_EQ(content->GetVersion(), 8);
  EXPECT_EQ(ReadBack(folder, velloc::Bytes(bytes.begin(), bytes.end()))["errors"], Json::array());
}

TEST_F(Engine, FailuresLeaveTheirTextAndKeepTheLastMovie)
{
  testsupport::ScratchFolder folder;
  std::int32_t size = 0;
  EXPECT_LT(getSwfSize(movie_, &size), 0) << "nothing compiled yet";
  const auto good = folder.write("good.xml", "<movie/>");
  ASSERT_EQ(loadXmlFile(movie_, Wide(good.string()).c_str()), VELLOC_OK);
  ASSERT_EQ(getSwfSize(movie_, &size), VELLOC_OK);
  const std::int32_t goodSize = size;

  const auto bad = folder.write("bad.xml", "<movie>\n<objects>\n<image id=\"i\"/></objects></movie>");
  EXPECT_LT(loadXmlFile(movie_, Wide(bad.string()).c_str()), 0);
  EXPECT_EQ(Text(getErrorSize, getError), u"line 3, <image>: missing attribute \"src\"");
  ASSERT_EQ(getSwfSize(movie_, &size), VELLOC_OK);
  EXPECT_EQ(size, goodSize);

  // A buffer too small gets what fits and a failing status.
  char16_t small[5] = {u'x', u'x', u'x', u'x', u'x'};
  // Five units hold "line" and its terminator. The x filling shows that the terminator was written
  // by the call.
  EXPECT_LT(getError(movie_, small, 5), 0);
  EXPECT_EQ(std::u16string(small), u"line");

  EXPECT_LT(loadXmlFile(movie_, Wide((folder.path() / "missing.xml").string()).c_str()), 0);
  EXPECT_NE(Text(getErrorSize, getError).find(u"missing file"), std::u16string::npos);
  // A null path and a null handle must each come back as a negative status.
  EXPECT_LT(loadXmlFile(movie_, nullptr), 0);
  EXPECT_LT(getSwfSize(nullptr, &size), 0);
}

TEST_F(Engine, TellsItsVersionAndHidesEverythingElse)
{
  EXPECT_EQ(Text(getVersionSize, getVersion), u"Velloc stand-in engine 1.0");
  // The engine's own C++ and the libraries inside it stay out of the symbol table (names as
  // g++ mangles them).
  EXPECT_EQ(dlsym(library_, "_ZN6velloc14SignedBitCountEl"), nullptr);
  // dlsym also gives null for a misspelt name, so these strings must follow any change to the
  // functions' signatures.
  EXPECT_EQ(dlsym(library_, "_ZN8kmtutils10EncodeUtf8B5cxx11ESt17basic_string_viewIwSt11char_traitsIwEE"), nullptr);
}

}  // namespace
}  // namespace velloc_test
