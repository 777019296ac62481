/*
 * Checks that loading or saving an XML document does not make the document class follow a
 * reference to another file or a network address. Each test starts a loopback listener, puts its
 * URLs into document text or passes them as paths, and afterwards asks the listener whether it was
 * contacted. The expected outcomes differ by kind: a DOCTYPE must throw, a location hint must load
 * as ordinary data, a URL given to Load must return false, and one given to Save must throw.
 */
#include <gtest/gtest.h>

#include "kmtutils/unicode.h"
#include "testsupport/loopback_listener.h"
#include "testsupport/scratch_folder.h"
#include "xmldoc/xml_document.h"

namespace {

using xmldoc::CXmlDocument;
using xmldoc::CXmlException;
using testsupport::CLoopbackListener;

// Documents that bring a DTD: refused loudly, with nothing read from files or the network.
TEST(XmlSecurity, DocumentsWithADoctypeAreRefused)
{
  // The listener must live until the last check, because its URLs are built into the cases and
  // WasContacted is asked after the loop.
  CLoopbackListener listener;
  testsupport::ScratchFolder folder;
  const auto secretFile = folder.write("secret.txt", "TOP-SECRET");
  const std::wstring secretUrl = L"file://" + kmtutils::DecodeUtf8(secretFile.string());

  // Each level names the one below ten times, so lol1 stands for 10 copies of "lol", lol2 for 100
  // and lol9 for 1,000,000,000, about 3 billion characters. The refusal therefore has to come
  // before any expansion.
  const std::wstring laughs =
      L"<!DOCTYPE lolz [<!ENTITY lol \"lol\">"
      L"<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
      L"<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">"
      L"<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">"
      L"<!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">"
      L"<!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">"
      L"<!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">"
      L"<!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">"
      L"<!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">"
      L"<!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">"
      L"]><lolz>&lol9;</lolz>";
  const std::pair<const char*, std::wstring> cases[] = {
      {"external entity from /etc/passwd",
       L"<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>"},
      {"external entity from a local file", L"<!DOCTYPE a [<!ENTITY x SYSTEM \"" + secretUrl + L"\">]><a>&x;</a>"},
      {"external entity over http", L"<!DOCTYPE a [<!ENTITY x SYSTEM \"" + listener.Url(L"/x") + L"\">]><a>&x;</a>"},
      {"entity from the unanswered port", L"<!DOCTYPE a [<!ENTITY x SYSTEM \"http://127.0.0.1:9/x\">]><a>&x;</a>"},
      {"external DTD over http", L"<!DOCTYPE a SYSTEM \"" + listener.Url(L"/a.dtd") + L"\"><a/>"},
      {"parameter entity over http",
       L"<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + listener.Url(L"/p") + L"\"> %p;]><a/>"},
      {"entity-expansion bomb", laughs},
      {"plain DOCTYPE after a comment", L"<?xml version=\"1.0\"?>\n<!-- c -->\n<!DOCTYPE a><a/>"},
  };
  for (const auto& [what, xml] : cases) {
    SCOPED_TRACE(what);
    // A fresh document for each case, so that HasRootNode below cannot report a tree left by an
    // earlier one.
    auto document = CXmlDocument::Create(false);
    try {
      document->LoadXml(xml);
      ADD_FAILURE() << "no CXmlException";
    } catch (const CXmlException& e) {
      // The message must name the DOCTYPE: a failed fetch or a syntax error would also throw, but
      // for the wrong reason.
      EXPECT_NE(e.GetMessage().find(L"DOCTYPE"), std::wstring::npos) << kmtutils::EncodeUtf8(e.GetMessage());
      // The marker text exists only in the scratch file, so finding it here would prove that the
      // entity was resolved.
      EXPECT_EQ(e.GetMessage().find(L"TOP-SECRET"), std::wstring::npos);
    }
    EXPECT_FALSE(document->HasRootNode());
  }
  EXPECT_FALSE(listener.WasContacted());

  // The same from a file.
  folder.write("doctype.xml", "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>");
  // A DOCTYPE in a file throws, whereas a URL source in LoadRefusesUrls makes Load return false.
  EXPECT_THROW(CXmlDocument::Create(false)->Load(folder.wpath() + L"/doctype.xml"), CXmlException);
}

// Names of schemas or includes inside a document are data, never something to fetch.
TEST(XmlSecurity, LocationsInsideDocumentsAreNeverFetched)
{
  CLoopbackListener listener;
  const std::wstring documents[] = {
      L"<a xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"" +
          listener.Url(L"/a.xsd") + L"\"/>",
      L"<q:a xmlns:q=\"urn:q\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"urn:q " +
          listener.Url(L"/q.xsd") + L"\"/>",
      L"<a xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"" + listener.Url(L"/i.xml") + L"\"/></a>",
  };
  for (const auto& xml : documents) {
    auto document = CXmlDocument::Create(false);
    // Success is required here: refusing these documents would also keep the listener quiet, but
    // they are well formed and have no DOCTYPE.
    EXPECT_TRUE(document->LoadXml(xml)) << kmtutils::EncodeUtf8(xml);
  }
  EXPECT_FALSE(listener.WasContacted());
}

// Load reads local files by path only: URL forms are refused even when they name a file.
TEST(XmlSecurity, LoadRefusesUrls)
{
  CLoopbackListener listener;
  testsupport::ScratchFolder folder;
  const auto file = folder.write("doc.xml", "<a/>");
  const std::wstring fileUrl = L"file://" + kmtutils::DecodeUtf8(file.string());
  // The same file loads by its plain path, so the refusals below come from the URL form and not
  // from a missing or broken file.
  ASSERT_TRUE(CXmlDocument::Create(false)->Load(kmtutils::DecodeUtf8(file.string())));

  const std::wstring sources[] = {fileUrl, listener.Url(L"/doc.xml"), L"ftp://127.0.0.1/doc.xml",
                                  L"FILE:" + kmtutils::DecodeUtf8(file.string())};
  for (const auto& source : sources) {
    auto document = CXmlDocument::Create(false);
    EXPECT_FALSE(document->Load(source)) << kmtutils::EncodeUtf8(source);
    EXPECT_FALSE(document->HasRootNode());
  }
  EXPECT_FALSE(listener.WasContacted());

  // Nor does Save ever treat its target as a URL.
  auto document = CXmlDocument::Create(false);
  document->CreateRootNode(L"a");
  // The document has a root, so the exception cannot be put down to having nothing to write.
  EXPECT_THROW(document->Save(listener.Url(L"/upload.xml")), CXmlException);
  EXPECT_FALSE(listener.WasContacted());
}

}  // namespace
