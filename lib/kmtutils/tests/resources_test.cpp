/*
 * Checks reading resources embedded in the test program, by type, id and language. The general
 * loader throws when nothing fits, while the RCDATA helpers report failure through their result:
 * false, or an empty string. Saving to a file and the data buffer class are checked on the same
 * resources. The expected bytes depend on what the build embeds, so tests and build list must
 * change together.
 */
#include "kmtutils/resources.h"

#include <gtest/gtest.h>

#include "kmtutils/error.h"
#include "kmtutils/file_data.h"
#include "testsupport/scratch_folder.h"

namespace {

using kmtutils::GetProgramModule;
using kmtutils::LoadResourceData;
using kmtutils::RT_RCDATA;

// The test binary embeds (see lib/kmtutils/CMakeLists.txt):
//   RCDATA 900 in 1033 "English bytes" and in 1031 "Deutsche Bytes"; RCDATA 901 empty;
//   RCDATA 903 the bytes 0..255; PNG 902 only in 1031; RCDATA 904 through a static library.
std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Holds each byte value once, so a reader that stops at a zero or converts line ends gives a
// different result.
std::vector<unsigned char> AllBytes()
{
  std::vector<unsigned char> bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<unsigned char>(i));
  return bytes;
}

// Built from a pair of iterators because the first byte is zero, and a C string would end there.
std::string AllBytesText()
{
  const auto bytes = AllBytes();
  return std::string(bytes.begin(), bytes.end());
}

TEST(Resources, LoadResourceDataFallsBackToUsEnglish)
{
  struct Case {
    kmtutils::ResourceName type;
    int id;
    kmtutils::LANGID language;
    std::vector<unsigned char> bytes;
  };
  // An exact language match wins, and 1033 is tried when there is none. An empty resource counts
  // as found and gives no bytes, unlike a missing one, which throws.
  const Case cases[] = {
      {RT_RCDATA, 900, 1033, Bytes("English bytes")},
      {RT_RCDATA, 900, 1031, Bytes("Deutsche Bytes")},
      {RT_RCDATA, 900, 1036, Bytes("English bytes")},  // French is missing
      {RT_RCDATA, 901, 1031, {}},
      {RT_RCDATA, 903, 1033, AllBytes()},
      {L"PNG", 902, 1031, Bytes("Deutsche Bytes")},
      {L"png", 902, 1031, Bytes("Deutsche Bytes")},   // type names ignore case
      {10, 900, 1033, Bytes("English bytes")},         // RCDATA by number
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LoadResourceData(GetProgramModule(), c.type, c.id, c.language), c.bytes) << c.id << "/" << c.language;
  }
}

TEST(Resources, LoadResourceDataThrowsForMissingResources)
{
  struct Case {
    kmtutils::ResourceName type;
    int id;
    kmtutils::LANGID language;
  };
  const Case cases[] = {
      {RT_RCDATA, 999, 1033},
      {L"PNG", 902, 1036},      // only German exists, and no English to fall back to
      {L"GIF", 900, 1033},      // the id exists under another type
  };
  for (const auto& c : cases) {
    // Caught by hand rather than with EXPECT_THROW because the message is compared as well.
    try {
      LoadResourceData(GetProgramModule(), c.type, c.id, c.language);
      // Reached only when the call returns normally.
      ADD_FAILURE() << "no exception for " << c.id << "/" << c.language;
    } catch (const kmtutils::error& e) {
      EXPECT_EQ(e.message(), L"Cannot find resource");
    }
  }
}

TEST(Resources, ResourcesOfAStaticLibraryAreLinkedIn)
{
  // Nothing in the test refers to that library's object; only its linker option keeps it.
  EXPECT_EQ(kmtutils::LoadRcdataString(904), "From a static library");
  // A null module stands for the running program here.
  EXPECT_EQ(LoadResourceData(nullptr, RT_RCDATA, 904, 1031), Bytes("From a static library"));
}

TEST(Resources, RcdataReadersGiveBytesOrNothing)
{
  // Old contents are put in first, so the checks show that they are replaced or cleared.
  std::vector<unsigned char> bytes{1, 2, 3};
  EXPECT_TRUE(kmtutils::LoadRcdataResource(903, bytes));
  EXPECT_EQ(bytes, AllBytes());
  // An empty resource and a missing one both leave the vector empty; only the returned bool tells
  // them apart.
  EXPECT_TRUE(kmtutils::LoadRcdataResource(901, bytes));
  EXPECT_TRUE(bytes.empty());
  bytes = {1, 2, 3};
  EXPECT_FALSE(kmtutils::LoadRcdataResource(999, bytes));
  EXPECT_TRUE(bytes.empty());

  EXPECT_EQ(kmtutils::LoadRcdataString(900), "English bytes");  // English before other languages
  EXPECT_EQ(kmtutils::LoadRcdataString(903), AllBytesText());  // zeros kept
  // The string form has no such flag, so a missing resource looks the same as an empty one.
  EXPECT_EQ(kmtutils::LoadRcdataString(999), "");
}

TEST(Resources, SaveRcdataResourceWritesOrLeavesTheFileAlone)
{
  testsupport::ScratchFolder scratch;
  const auto target = scratch.write("movie.swf", "old contents");
  // The file exists already, and its old contents are replaced completely.
  EXPECT_TRUE(kmtutils::SaveRcdataResource(903, target.wstring()));
  EXPECT_EQ(testsupport::ScratchFolder::read(target), AllBytesText());

  const auto kept = scratch.write("kept.swf", "old contents");
  // The resource has to be found before the file is opened for writing, or the old contents would
  // be lost.
  EXPECT_FALSE(kmtutils::SaveRcdataResource(999, kept.wstring()));
  EXPECT_EQ(testsupport::ScratchFolder::read(kept), "old contents");

  // Missing folders are not created; the call just returns false.
  EXPECT_FALSE(kmtutils::SaveRcdataResource(900, (scratch.path() / "no folder" / "x.swf").wstring()));
  EXPECT_TRUE(kmtutils::SaveRcdataResource(901, (scratch.path() / "empty.bin").wstring()));
  EXPECT_EQ(testsupport::ScratchFolder::read(scratch.path() / "empty.bin"), "");
}

TEST(Resources, DataBufferFromAResource)
{
  const kmtutils::CDataBuffer german(GetProgramModule(), RT_RCDATA, 900, 1031);
  EXPECT_EQ(german.GetData(), Bytes("Deutsche Bytes"));
  // The size is the 14 bytes of the text, with no terminating zero counted.
  EXPECT_EQ(german.GetSize(), 14u);
  // A missing resource makes the constructor throw, so no empty buffer is left to be mistaken for
  // data.
  EXPECT_THROW(kmtutils::CDataBuffer(GetProgramModule(), RT_RCDATA, 999, 1033), kmtutils::error);
}

}  // namespace
