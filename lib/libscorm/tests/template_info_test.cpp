/*
 * Checks how a template description is read from XML and which inputs are refused. Each case
 * writes its XML into a scratch folder of its own, passes the path to CreateTemplateInfo, and
 * compares either the getters of the result or the message of the exception. Both tests are
 * tables, so a new rule usually needs just another row.
 */
#include "libscorm/template_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libscorm/scorm_exception.h"
#include "testsupport/scratch_folder.h"

namespace {

struct ReadCase {
  const char* name;
  const char* xml;
  const wchar_t* index;
  // Expected paths in document order, with slashes and backslashes kept as written; an empty file
  // element still adds one empty entry.
  std::vector<std::wstring> common;
  std::vector<std::wstring> special;
  const wchar_t* data;
};

TEST(TemplateInfo, ReadsTheDescription)
{
  // Lists accumulate while single values are replaced: in the second case "4" from the second
  // files element joins 1, 2 and 3, whereas in the third b.html replaces a.html.
  const ReadCase cases[] = {
      {"full",
       "<template><files><common><file>res/a.js</file></common><special><file>res\\b.js</file></special>"
       "<indexFile>index.html</indexFile></files><dataDirectory>data</dataDirectory></template>",
       L"index.html", {L"res/a.js"}, {L"res\\b.js"}, L"data"},
      {"lists add up in document order",
       "<template><files><common><file>1</file></common><common><file>2</file><file>3</file></common></files>"
       "<files><special><file>s</file></special><common><file>4</file></common></files></template>",
       L"", {L"1", L"2", L"3", L"4"}, {L"s"}, L""},
      {"later index and data directory win, unknown elements and attributes are skipped",
       "<template x='1'><files><indexFile>a.html</indexFile><other><file>z</file></other>"
       "<indexFile>b.html</indexFile></files><dataDirectory>d1</dataDirectory><extra/>"
       "<dataDirectory>d2</dataDirectory></template>",
       L"b.html", {}, {}, L"d2"},
      {"text is kept as it is", "<template><files><common><file> sp ace </file></common></files></template>", L"",
       {L" sp ace "}, {}, L""},
      {"empty elements", "<template><files><common><file/></common><indexFile/></files></template>", L"", {L""}, {},
       L""},
  };
  for (const ReadCase& c : cases) {
    testsupport::ScratchFolder scratch;
    const auto path = scratch.write("template.xml", c.xml);
    const auto info = libscorm::CreateTemplateInfo(path.wstring());
    EXPECT_EQ(info->GetPath(), path.wstring()) << c.name;
    EXPECT_EQ(info->GetIndexFile(), c.index) << c.name;
    EXPECT_EQ(info->GetCommonFiles(), c.common) << c.name;
    EXPECT_EQ(info->GetSpecialFiles(), c.special) << c.name;
    EXPECT_EQ(info->GetDataDirectory(), c.data) << c.name;
  }
}

TEST(TemplateInfo, RefusesWhatIsNoDescription)
{
  struct Case {
    const char* name;
    const char* xml;  // nullptr: no file at all
    std::wstring expected;  // empty: the "Can not open" text with the path
  };
  const Case cases[] = {
      {"missing file", nullptr, L""},
      {"not well-formed", "<template><files>", L""},
      {"a DOCTYPE", "<!DOCTYPE template [<!ENTITY x 'y'>]><template/>", L""},
      {"root with a capital", "<Template/>", L"Bad xml node Template, must be template"},
      {"folder inside common", "<template><files><common><folder>x</folder></common></files></template>",
       L"Bad xml node folder, must be file"},
      {"other name inside special", "<template><files><special><file>a</file><dir/></special></files></template>",
       L"Bad xml node dir, must be file"},
  };
  for (const Case& c : cases) {
    testsupport::ScratchFolder scratch;
    // Only names the file; for the null case nothing is written there, so the reader meets a path
    // that does not exist.
    const auto path = scratch.path() / "template.xml";
    if (c.xml) scratch.write("template.xml", c.xml);
    // The path is known only at run time, so the table cannot hold this message. The missing,
    // malformed and DOCTYPE cases all share it.
    const std::wstring expected = c.expected.empty() ? L"Can not open template xml: " + path.wstring() : c.expected;
    try {
      libscorm::CreateTemplateInfo(path.wstring());
      // Reached only when the call returns; without it, an accepted bad description would pass
      // unnoticed.
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const libscorm::CScormException& error) {
      // Compares the whole text, so rewording a message in the reader breaks this test.
      EXPECT_EQ(error.GetMessage(), expected) << c.name;
    }
  }
}

}  // namespace
