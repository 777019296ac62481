/*
 * Checks that the Xerces in this process opens no network connections. A loopback listener
 * supplies the URLs, so an attempt to connect would be noticed. The refusal is tested first on the
 * net accessor itself, then through a parser told to load an external DTD, and lastly the process
 * is searched for shared libraries.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLNetAccessor.hpp>
#include <xercesc/util/XMLURL.hpp>

#include <memory>
#include <string>

#include "testsupport/loopback_listener.h"

namespace {

using namespace xercesc;

std::u16string Utf16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

TEST(OfflineXerces, TheNetAccessorRefusesEveryUrlWithoutConnecting)
{
  testsupport::CLoopbackListener listener;
  // XMLPlatformUtils::Initialize sets this global, so it must have run before the test does.
  ASSERT_NE(XMLPlatformUtils::fgNetAccessor, nullptr);
  for (const std::string path : {"/schema.xsd", "/a?b=1"}) {
    const std::u16string url = Utf16(listener.Url(path));
    XMLURL parsed(url.c_str());
    std::unique_ptr<BinInputStream> stream;
    EXPECT_THROW(stream.reset(XMLPlatformUtils::fgNetAccessor->makeNew(parsed)), MalformedURLException) << path;
  }
  EXPECT_FALSE(listener.WasContacted());
}

// A parser with every fetch allowed still cannot reach the network: the external DTD fails
// as an error of the parse.
TEST(OfflineXerces, AnExternalDtdOverHttpIsAParseErrorAndNoConnection)
{
  testsupport::CLoopbackListener listener;
  const std::string document = "<?xml version=\"1.0\"?><!DOCTYPE a SYSTEM \"" + listener.Url("/a.dtd") + "\"><a/>";
  XercesDOMParser parser;
  parser.setLoadExternalDTD(true);
  parser.setDisableDefaultEntityResolution(false);
  // The source reads the string's buffer without copying it, so document must outlive the parse.
  MemBufInputSource source(reinterpret_cast<const XMLByte*>(document.data()), document.size(), "doc");
  bool failed = false;
  try {
    parser.parse(source);
    // A failed fetch may be counted as a parse error or arrive as an exception; either satisfies
    // the test.
    failed = parser.getErrorCount() > 0;
  } catch (const XMLException&) {
    failed = true;
  }
  EXPECT_TRUE(failed);
  EXPECT_FALSE(listener.WasContacted());
}

TEST(OfflineXerces, NeitherTheSharedXercesNorItsTransferLibraryIsLoaded)
{
  for (const char* library : {"libxerces-c-3.2.so", "libcurl-gnutls.so.4"}) {
    // RTLD_NOLOAD loads nothing: it yields a handle only if the library is already in the process,
    // and that handle holds a reference to release.
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(handle, nullptr) << library;
    if (handle)
      dlclose(handle);
  }
}

}  // namespace
