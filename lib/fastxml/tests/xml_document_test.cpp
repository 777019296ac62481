// Buffering and the file sink: chunked output equals the unbuffered bytes, and every failure
// to open, write or close the file is reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fastxml/xml_document.h"
#include "fastxml/xml_exception.h"
#include "fastxml/xml_node.h"
#include "memory_document.h"
#include "testsupport/scratch_folder.h"

namespace {

using fastxml::CXmlException;
using fastxml::CXmlFileDocument;
using fastxml::CXmlNodeElement;
using fastxml_test::CMemoryDocument;

// About 70 KB of elements with multi-byte characters that straddle chunk edges.
void WriteLargeDocument(fastxml::IXmlDocument& document)
{
  CXmlNodeElement root(L"movie", document);
  for (int i = 0; i < 1200; ++i) {
    CXmlNodeElement item(L"item", root);
    item.SetAttributeInt(L"n", i);
    item.SetAttributeDouble(L"x", i * 0.25);
    item.SetAttributeString(L"text", L"\xE4\x20AC\x1F600 <&> entry");
  }
}

TEST(FastXmlDocument, ChunkedOutputEqualsTheUnbufferedBytes)
{
  CMemoryDocument whole;
  WriteLargeDocument(whole);
  const std::string expected = whole.Text();
  ASSERT_GT(expected.size(), 70000u);
  EXPECT_EQ(whole.flushes, 1);

  for (std::size_t capacity : {1u, 7u, 4096u}) {
    CMemoryDocument chunked(capacity);
    WriteLargeDocument(chunked);
    EXPECT_EQ(chunked.Text(), expected) << capacity;
  }

  testsupport::ScratchFolder folder;
  const auto path = folder.path() / "movie.xml";
  {
    CXmlFileDocument file(path.wstring());
    WriteLargeDocument(file);
    file.Close();
  }
  EXPECT_EQ(testsupport::ScratchFolder::read(path), expected);
}

TEST(FastXmlDocument, KeepsToItsCapacity)
{
  CMemoryDocument document(8);
  document.WriteString("0123456789abcdefghij");
  EXPECT_EQ(document.flushes, 2);
  EXPECT_EQ(document.bytes, "0123456789abcdef");
  document.WriteChar('!');
  EXPECT_EQ(document.Text(), "0123456789abcdefghij!");
}

TEST(FastXmlFileDocument, DestructorWritesWhatIsBuffered)
{
  testsupport::ScratchFolder folder;
  const auto path = folder.write("old.xml", "an older and longer file");
  {
    CXmlFileDocument file(path.wstring());
    CXmlNodeElement root(L"movie", file);
  }
  EXPECT_EQ(testsupport::ScratchFolder::read(path), "<movie/>");
}

TEST(FastXmlFileDocument, ReportsFilesThatCannotBeOpenedOrWritten)
{
  testsupport::ScratchFolder folder;
  EXPECT_THROW(CXmlFileDocument((folder.path() / "missing" / "movie.xml").wstring()), CXmlException);
  EXPECT_THROW(CXmlFileDocument(folder.wpath()), CXmlException);

  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  {
    // A short description fails when it is closed...
    CXmlFileDocument file(L"/dev/full");
    { CXmlNodeElement root(L"movie", file); }
    EXPECT_THROW(file.Close(), CXmlException);
    EXPECT_THROW(file.Close(), CXmlException);
  }
  {
    // ...a long one fails its first chunk; when that write happened inside a destructor the
    // failure sticks to the document and Close reports it.
    CXmlFileDocument file(L"/dev/full");
    try {
      WriteLargeDocument(file);
    } catch (const CXmlException&) {
    }
    EXPECT_THROW(file.Flush(), CXmlException);
    EXPECT_THROW(file.Close(), CXmlException);
  }
}

}  // namespace
