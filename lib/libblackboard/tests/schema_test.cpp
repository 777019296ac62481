/*
 * Checks which manifests the schema accepts, by running small hand-written documents through
 * ValidateManifest and, in the first test, through xmllint as well. Pieces holds a complete valid
 * manifest cut into strings, Document glues them together, and a row built from them overrides
 * just the pieces it is about, with Graded and Entry making common replacements. As the rest of
 * such a document stays valid, a rejection points to the piece that was changed. The second test
 * covers input for which validation cannot even be carried out, such as a missing file or an
 * unusable schema.
 */
#include <gtest/gtest.h>

#include <string>

#include "kmtutils/resources.h"
#include "libblackboard/exception.h"
#include "libblackboard/manifest_writer.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_folder.h"

namespace {

using testsupport::ScratchFolder;

// The pieces of a manifest; each row of the table changes one or two of them.
struct Pieces {
  // The attribute pieces bring their own leading space, because Document appends them straight to
  // the text before; an empty string therefore leaves the attribute out altogether.
  std::string version = R"( version="1.1")";
  std::string title = R"( title="Course")";
  std::string entry = R"(<entry path="index.html"><dimensions width="720" height="540"/></entry>)";
  // Adjacent literals join into one string. The default mixes both item kinds and both kinds of
  // passing, and includes a weight of 0 and an empty simple item title, so the row "every element"
  // already covers these as valid.
  std::string items = R"(<items>)"
                      R"(<gradedItem id="quiz" title="Quiz" maxScore="10" weight="1"><passingPercent>80</passingPercent></gradedItem>)"
                      R"(<simpleItem id="intro" title=""/>)"
                      R"(<gradedItem id="quiz3" weight="0"><passingScore>2.5</passingScore></gradedItem>)"
                      R"(<simpleItem id="outro"/>)"
                      R"(</items>)";
  // Unlike its neighbours this is not a raw string, so the \n is a real line break in the
  // document.
  std::string description = "<description>a\nb</description>";
  std::string totalGrade = R"(<totalGrade><score maxScore="100"><passingScore>50</passingScore></score></totalGrade>)";
  // The content's children from last to first.
  bool reversed = false;
};

std::string Document(const Pieces& p)
{
  // Both orders hold the same four children. A piece set to an empty string simply drops out, so
  // leaving out a child needs no flag.
  const std::string children =
      p.reversed ? p.totalGrade + p.description + p.items + p.entry : p.entry + p.items + p.description + p.totalGrade;
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<manifest xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xsi:noNamespaceSchemaLocation=\"tvmanifest.xsd\"" +
         p.version + "><content" + p.title + ">" + children + "</content></manifest>\n";
}

// Returns a whole items element with one graded item, to replace Pieces::items. The attributes
// need a leading space, or they would run into the id.
std::string Graded(const std::string& attributes, const std::string& passing)
{
  return "<items><gradedItem id=\"quiz\"" + attributes + ">" + passing + "</gradedItem></items>";
}

// Takes text instead of numbers, so that a row can pass values the format forbids, such as -1, or
// 4294967295, which is 2^32 - 1 and too large for a 32-bit int.
std::string Entry(const std::string& width, const std::string& height)
{
  return R"(<entry path="index.html"><dimensions width=")" + width + R"(" height=")" + height + R"("/></entry>)";
}

// Each row is judged twice: by the validating parse the writer uses, over the embedded schema
// text, and by Debian's xmllint over the schema file.
TEST(BlackboardSchema, ValidatesLikeTheFormatSays)
{
  struct Row {
    const char* what;
    std::string xml;
    bool valid;
  };
  // A valid passing for rows that test something else about the graded item; without it they would
  // be rejected for the missing passing instead.
  const std::string percent80 = "<passingPercent>80</passingPercent>";
  // Designated initialisers replace the named members, in declaration order, and leave the others
  // at their defaults. Where the description moves in front of the entry, its own piece is
  // emptied, or the document would hold two descriptions. The percent limits are tried from both
  // sides: 0 and 100 pass, -1 and 100.5 fail.
  const Row rows[] = {
      {"every element", Document({}), true},
      {"content children in reverse order", Document({.reversed = true}), true},
      {"description before entry",
       Document({.entry = "<description>d</description>" + Pieces{}.entry, .description = ""}), true},
      {"percentage total grade",
       Document({.totalGrade = R"(<totalGrade><percentage passingPercent="62.5"/></totalGrade>)"}), true},
      {"score grade passing by percent",
       Document({.totalGrade = R"(<totalGrade><score maxScore="0"><passingPercent>0</passingPercent></score></totalGrade>)"}),
       true},
      {"only the entry, without dimensions",
       Document({.entry = R"(<entry path="index.html"/>)", .items = "", .description = "", .totalGrade = ""}), true},
      {"no version", Document({.version = ""}), true},
      {"version 2", Document({.version = R"( version="2")"}), true},
      {"version 1x1: the dot is any character", Document({.version = R"( version="1x1")"}), true},
      {"largest width", Document({.entry = Entry("4294967295", "1")}), true},
      {"percent 100 and 0", Document({.items = Graded("", "<passingPercent>100</passingPercent>"),
                                      .totalGrade = R"(<totalGrade><percentage passingPercent="0"/></totalGrade>)"}),
       true},
      {"empty item title", Document({.items = Graded(R"( title="")", percent80)}), true},

      {"version x", Document({.version = R"( version="x")"}), false},
      {"version 1.", Document({.version = R"( version="1.")"}), false},
      {"empty content title", Document({.title = R"( title="")"}), false},
      {"no content title", Document({.title = ""}), false},
      {"empty path", Document({.entry = R"(<entry path=""/>)"}), false},
      {"no entry", Document({.entry = ""}), false},
      {"entry twice", Document({.entry = Pieces{}.entry + Pieces{}.entry}), false},
      {"empty graded item id", Document({.items = R"(<items><gradedItem id=""><passingScore>1</passingScore></gradedItem></items>)"}),
       false},
      {"empty simple item id", Document({.items = R"(<items><simpleItem id=""/></items>)"}), false},
      {"width 0", Document({.entry = Entry("0", "540")}), false},
      {"height 0", Document({.entry = Entry("720", "0")}), false},
      {"negative width", Document({.entry = Entry("-1", "540")}), false},
      {"percent 100.5", Document({.items = Graded("", "<passingPercent>100.5</passingPercent>")}), false},
      {"percent -1", Document({.items = Graded("", "<passingPercent>-1</passingPercent>")}), false},
      {"percentage grade of 101",
       Document({.totalGrade = R"(<totalGrade><percentage passingPercent="101"/></totalGrade>)"}), false},
      {"negative passing score", Document({.items = Graded("", "<passingScore>-0.5</passingScore>")}), false},
      {"negative maximum score", Document({.items = Graded(R"( maxScore="-1")", percent80)}), false},
      {"negative weight", Document({.items = Graded(R"( weight="-1")", percent80)}), false},
      {"weight not a number", Document({.items = Graded(R"( weight="heavy")", percent80)}), false},
      {"negative score grade",
       Document({.totalGrade = R"(<totalGrade><score maxScore="-1"><passingScore>0</passingScore></score></totalGrade>)"}),
       false},
      {"graded item without passing", Document({.items = Graded("", "")}), false},
      {"graded item with two passings",
       Document({.items = Graded("", percent80 + "<passingScore>1</passingScore>")}), false},
      {"score grade without passing",
       Document({.totalGrade = R"(<totalGrade><score maxScore="100"/></totalGrade>)"}), false},
      {"empty total grade", Document({.totalGrade = "<totalGrade/>"}), false},
      {"empty items", Document({.items = "<items/>"}), false},
      {"unknown child", Document({.description = "<extra/>"}), false},
      {"root in a namespace",
       "<manifest xmlns=\"urn:other\"><content title=\"C\"><entry path=\"i\"/></content></manifest>", false},
  };

  ScratchFolder folder;
  const std::string schema = kmtutils::LoadRcdataString(libblackboard::kManifestSchemaResourceId);
  // Ends the test if the resource comes back empty, before a row is judged against it.
  ASSERT_FALSE(schema.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const auto path = folder.write("tvmanifest.xml", row.xml);
    // ValidateManifest returns no verdict but throws for a bad document, so this stays true unless
    // the catch below is reached.
    bool valid = true;
    try {
      libblackboard::ValidateManifest(path.wstring(), schema);
    } catch (const libblackboard::CException& e) {
      EXPECT_STREQ(e.what(), "xml validation failed");
      valid = false;
    }
    // Not fatal, so xmllint is still asked about this row and the later rows still run when the
    // verdict is wrong.
    EXPECT_EQ(valid, row.valid);
    const int verdict = testsupport::RunProgram(
        {"/usr/bin/xmllint", "--noout", "--nonet", "--schema", LIBBLACKBOARD_SCHEMA, path.string()});
    // Only zero or non-zero is compared. xmllint uses different non-zero codes for different
    // failures, so the code goes into the message.
    EXPECT_EQ(verdict == 0, row.valid) << "xmllint exit code " << verdict;
  }
}

TEST(BlackboardSchema, ValidationFailsForWhatCannotBeRead)
{
  ScratchFolder folder;
  const std::string schema = kmtutils::LoadRcdataString(libblackboard::kManifestSchemaResourceId);
  // Each row brings its own schema text, so that either the document or the schema can be the
  // broken half.
  struct Row {
    const char* what;
    std::wstring path;
    std::string schema;
  };
  // The same default document that the first test expects to be valid. It is also paired with the
  // truncated schema below, where only the schema can be at fault.
  const auto good = folder.write("good.xml", Document({}));
  // Cut off inside the content tag, so parsing fails before there is a complete document to
  // validate.
  const auto broken = folder.write("broken.xml", "<manifest><content");
  const auto doctype = folder.write("doctype.xml", "<!DOCTYPE manifest [<!ENTITY e \"x\">]>" + Document({}));
  const Row rows[] = {
      {"missing file", (folder.path() / "missing.xml").wstring(), schema},
      {"not well-formed", broken.wstring(), schema},
      {"a DOCTYPE", doctype.wstring(), schema},
      {"a schema text that does not load", good.wstring(), "<xs:schema"},
  };
  // The good file passes: the rows fail for their own reason.
  EXPECT_NO_THROW(libblackboard::ValidateManifest(good.wstring(), schema));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    try {
      libblackboard::ValidateManifest(row.path, row.schema);
      // Reached only when nothing was thrown; not fatal, so the remaining rows are still tried.
      ADD_FAILURE() << "validated";
    } catch (const libblackboard::CException& e) {
      // The same text as for a schema violation: what() does not tell a caller whether the file
      // was unreadable or invalid.
      EXPECT_STREQ(e.what(), "xml validation failed");
    }
  }
}

}  // namespace
