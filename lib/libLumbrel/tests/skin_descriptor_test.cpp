/*
 * Builds small skin documents from string pieces, hands them to the descriptor parser and checks
 * which are accepted, which values come back and which exception a refusal raises. Validation is
 * driven by the arguments of ParseSkinFile: flags of 0 with the embedded schema judge a file by
 * the schema, while dont_validate leaves only the checks made when the typed tree is built. The
 * two stages throw different exception types, and the tests keep them apart. Documents are written
 * to a scratch folder made for each test, while the member checks read ready fixtures.
 */
#include "libLumbrel/skin_descriptor.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>

#include <sstream>
#include <string>

#include "kmtutils/resources.h"
#include "testsupport/fixtures.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_folder.h"
#include "xerces_platform/dom_parser.h"

namespace {

using testsupport::ScratchFolder;

// Loads the embedded text on each call. The parser gets this text while xmllint reads the file
// named by LIBLUMBREL_SKIN_SCHEMA, so a difference between the two copies that matters to a row
// shows up as two different verdicts.
std::string SkinSchema() { return kmtutils::LoadRcdataString(static_cast<int>(skindescr::kSkinSchemaResourceId)); }

const std::string kCores = R"(<cores><core src="c.swf" swfVersion="7"/></cores>)";
const std::string kModules = R"(<modules><module id="m" src="m.swf" swfVersion="7"/></modules>)";
const std::string kBackground = R"(<background src="b.png"/>)";
const std::string kForeground = R"(<foreground src="f.png"/>)";
const std::string kSlideArea = R"(<slideArea left="0" top="0" width="640" height="480"/>)";
// Has to stay below kBackground and kSlideArea: these strings are constructed at start-up in the
// order they are defined here, and higher up this would join strings not yet constructed.
const std::string kPreview = "<simplePreview>" + kBackground + kSlideArea + "</simplePreview>";
// Rows about an attribute pass a complete set of their own, because Skin replaces this text and
// does not merge with it.
const std::string kAttributes = R"(id="S" name="Skin" factoryName="Factory")";

std::string Skin(const std::string& children, const std::string& attributes = kAttributes,
                 const std::string& ns = "http://www.torvane.com/lumbrel/skin")
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<skin xmlns=\"" + ns + "\" " + attributes + ">" + children +
         "</skin>\n";
}

// These three helpers swap one section and keep the other two valid, so that a refused document
// has its cause in the section given.
std::string WithCores(const std::string& cores) { return Skin(cores + kModules + kPreview); }
std::string WithModules(const std::string& modules) { return Skin(kCores + modules + kPreview); }
std::string WithPreview(const std::string& preview) { return Skin(kCores + kModules + preview); }

// The exception's own description: the runtime's diagnostics, or the names it expected.
template <class Exception>
std::wstring Describe(const Exception& e)
{
  // Goes through operator<< because an XSD parsing exception prints its diagnostics there, with
  // file and line, whereas what() gives only a fixed text.
  std::wostringstream text;
  text << e;
  return text.str();
}

// Each row is judged twice: by the binding's validating parse and by Debian's xmllint over
// the schema file, so the embedded schema is the one the table describes.
TEST(SkinDescriptor, ValidatesLikeTheSchemaSays)
{
  struct Row {
    const char* what;
    std::string xml;
    bool valid;
  };
  // Rows in pairs mark the limits: swfVersion 6 and 10 are refused while 7 and 9 pass, for cores
  // and modules alike. Sections may come in a different order, but a missing or repeated one is
  // refused. Repeated versions and even a repeated module id "m" are valid, so code that looks up
  // pieces has to cope with duplicates. A left of -1 is refused, yet a width of -1 passes.
  const Row rows[] = {
      {"schema order", Skin(kCores + kModules + kPreview), true},
      {"skin children in another order", Skin(kPreview + kModules + kCores), true},
      {"preview children in another order",
       WithPreview("<simplePreview>" + kSlideArea + kForeground + kBackground + "</simplePreview>"), true},
      {"empty factoryName", Skin(kCores + kModules + kPreview, R"(id="S" name="Skin" factoryName="")"), true},
      {"empty id", Skin(kCores + kModules + kPreview, R"(id="" name="Skin" factoryName="")"), false},
      {"empty name", Skin(kCores + kModules + kPreview, R"(id="S" name="" factoryName="")"), false},
      {"no factoryName", Skin(kCores + kModules + kPreview, R"(id="S" name="Skin")"), false},
      {"core of version 6", WithCores(R"(<cores><core src="c.swf" swfVersion="6"/></cores>)"), false},
      {"core of version 10", WithCores(R"(<cores><core src="c.swf" swfVersion="10"/></cores>)"), false},
      {"module of version 6", WithModules(R"(<modules><module id="m" src="m.swf" swfVersion="6"/></modules>)"), false},
      {"module of version 10", WithModules(R"(<modules><module id="m" src="m.swf" swfVersion="10"/></modules>)"),
       false},
      {"versions 7 and 9",
       Skin(R"(<cores><core src="c.swf" swfVersion="7"/><core src="d.swf" swfVersion="9"/></cores>)"
            R"(<modules><module id="m" src="m.swf" swfVersion="9"/><module id="n" src="n.swf" swfVersion="7"/></modules>)" +
            kPreview),
       true},
      {"two cores and two modules of one version",
       Skin(R"(<cores><core src="c.swf" swfVersion="8"/><core src="d.swf" swfVersion="8"/></cores>)"
            R"(<modules><module id="m" src="m.swf" swfVersion="8"/><module id="m" src="n.swf" swfVersion="8"/></modules>)" +
            kPreview),
       true},
      {"preview without foreground", WithPreview(kPreview), true},
      {"preview without background", WithPreview("<simplePreview>" + kSlideArea + "</simplePreview>"), false},
      {"preview without slideArea", WithPreview("<simplePreview>" + kBackground + kForeground + "</simplePreview>"),
       false},
      {"two backgrounds", WithPreview("<simplePreview>" + kBackground + kBackground + kSlideArea + "</simplePreview>"),
       false},
      {"cores without core", WithCores("<cores/>"), false},
      {"modules without module", WithModules("<modules/>"), false},
      {"no modules", Skin(kCores + kPreview), false},
      {"modules twice", Skin(kCores + kModules + kModules + kPreview), false},
      {"empty src", WithCores(R"(<cores><core src="" swfVersion="7"/></cores>)"), false},
      {"negative left",
       WithPreview("<simplePreview>" + kBackground + R"(<slideArea left="-1" top="0" width="1" height="1"/>)" +
                   "</simplePreview>"),
       false},
      {"negative width allowed",
       WithPreview("<simplePreview>" + kBackground + R"(<slideArea left="0" top="0" width="-1" height="1"/>)" +
                   "</simplePreview>"),
       true},
      {"absolute not a boolean",
       WithPreview("<simplePreview>" + kBackground +
                   R"(<slideArea left="0" top="0" width="1" height="1" absolute="yes"/>)" + "</simplePreview>"),
       false},
      {"unknown child", Skin(kCores + kModules + kPreview + "<extra/>"), false},
      {"root in no namespace", Skin(kCores + kModules + kPreview, kAttributes, ""), false},
      {"root in another namespace", Skin(kCores + kModules + kPreview, kAttributes, "urn:other"), false},
  };

  ScratchFolder folder;
  const std::string schema = SkinSchema();
  // Stops before the rows, as those that expect a refusal could otherwise pass merely for want of
  // a schema.
  ASSERT_FALSE(schema.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The same name is overwritten for each row, so both judges read the same bytes.
    const auto path = folder.write("skin.xml", row.xml);
    // Stays false when the parser throws, which makes xml_schema::parsing an ordinary verdict
    // here. An exception of another type is not caught and fails the test.
    bool parsed = false;
    try {
      const auto skin = skindescr::ParseSkinFile(path.wstring(), 0, schema);
      parsed = skin != nullptr;
    } catch (const xml_schema::parsing& e) {
      EXPECT_FALSE(e.diagnostics().empty());
    }
    EXPECT_EQ(parsed, row.valid);
    // xmllint exits with 0 only when the document validates. Other codes count as a refusal, and
    // the code is printed because it tells an invalid document from a schema that did not compile.
    const int verdict =
        testsupport::RunProgram({"/usr/bin/xmllint", "--noout", "--schema", LIBLUMBREL_SKIN_SCHEMA, path.string()});
    EXPECT_EQ(verdict == 0, row.valid) << "xmllint exit code " << verdict;
  }
}

TEST(SkinDescriptor, ReadsTheMembers)
{
  const auto alpha =
      skindescr::ParseSkinFile(testsupport::FixturePath("skins/Alpha/skin.xml").wstring(), 0, SkinSchema());
  EXPECT_EQ(alpha->id(), L"A");
  EXPECT_EQ(alpha->name(), L"Alpha");
  EXPECT_EQ(alpha->factoryName(), L"");
  const auto& modules = alpha->modules().module();
  ASSERT_EQ(modules.size(), 4u);
  EXPECT_EQ(modules[0].id(), L"classic");
  // The source comes back as written, dots included; the tree does no path resolving, which is
  // left to the code that looks up the file.
  EXPECT_EQ(modules[0].src(), L"./m/../m1.swf");
  EXPECT_EQ(modules[3].swfVersion(), 9u);
  ASSERT_EQ(alpha->cores().core().size(), 3u);
  EXPECT_EQ(alpha->cores().core()[2].src(), L"core8.swf");
  EXPECT_EQ(alpha->cores().core()[2].swfVersion(), 8u);
  const auto& preview = alpha->simplePreview();
  EXPECT_EQ(preview.background().src(), L"back.png");
  EXPECT_FALSE(preview.foreground().present());
  // Exact comparison of doubles is fine here because 10 and 300 have exact binary forms.
  EXPECT_EQ(preview.slideArea().left(), 10.0);
  EXPECT_EQ(preview.slideArea().height(), 300.0);
  // Left out, `absolute` takes its default.
  EXPECT_TRUE(preview.slideArea().absolute());

  const auto bravo =
      skindescr::ParseSkinFile(testsupport::FixturePath("skins/Bravo/skin.xml").wstring(), 0, SkinSchema());
  EXPECT_EQ(bravo->factoryName(), L"SimpleFactory");
  // An assertion rather than an expectation, since the next line dereferences the optional element
  // and may not do so when it is absent.
  ASSERT_TRUE(bravo->simplePreview().foreground().present());
  EXPECT_EQ(bravo->simplePreview().foreground()->src(), L"front.png");
  EXPECT_FALSE(bravo->simplePreview().slideArea().absolute());

  // The DOM is gone when the tree comes back, whatever the flags asked for.
  const auto kept = skindescr::ParseSkinFile(testsupport::FixturePath("skins/Bravo/skin.xml").wstring(),
                                             xml_schema::flags::keep_dom, SkinSchema());
  EXPECT_EQ(kept->_node(), nullptr);
  // Reading a member after the DOM has gone shows that the tree holds its own values.
  EXPECT_EQ(kept->modules().module()[0].src(), L"core7.swf");
}

// Without validation the binding itself still refuses what it cannot build.
TEST(SkinDescriptor, TheBindingRefusesWhatItCannotBuild)
{
  const std::string noNamespace = Skin(kCores + kModules + kPreview, kAttributes, "");
  xerces_platform::CSecureDomParser parser;
  const auto document = parser.Parse(noNamespace);
  // This parser is given no schema, so the document without a namespace gets through as
  // well-formed XML and the refusal below can only come from ParseSkin.
  ASSERT_TRUE(document);
  try {
    skindescr::ParseSkin(*document);
    ADD_FAILURE() << "a skin in no namespace was bound";
  } catch (const xml_schema::unexpected_element& e) {
    // Both local names are "skin"; only the namespaces tell the encountered element from the
    // expected one.
    EXPECT_EQ(e.encountered_name(), L"skin");
    EXPECT_EQ(e.encountered_namespace(), L"");
    EXPECT_EQ(e.expected_name(), L"skin");
    EXPECT_EQ(e.expected_namespace(), skindescr::kSkinNamespace);
  }

  ScratchFolder folder;
  const auto withoutModules = folder.write("a.xml", Skin(kCores + kPreview));
  try {
    // With dont_validate the missing child gets past the parser and is noticed while the tree is
    // built, hence expected_element. With flags of 0 the same content gives xml_schema::parsing,
    // as the "no modules" row shows.
    skindescr::ParseSkinFile(withoutModules.wstring(), xml_schema::flags::dont_validate, "");
    ADD_FAILURE() << "a skin without modules was bound";
  } catch (const xml_schema::expected_element& e) {
    EXPECT_EQ(e.name(), L"modules");
    EXPECT_EQ(e.namespace_(), skindescr::kSkinNamespace);
  }
  const auto withoutName = folder.write("b.xml", Skin(kCores + kModules + kPreview, R"(id="S" factoryName="")"));
  try {
    skindescr::ParseSkinFile(withoutName.wstring(), xml_schema::flags::dont_validate, "");
    ADD_FAILURE() << "a skin without a name was bound";
  } catch (const xml_schema::expected_attribute& e) {
    EXPECT_EQ(e.name(), L"name");
    // Attributes of the skin are unqualified, so the namespace reported is empty, unlike that of
    // the missing element above.
    EXPECT_EQ(e.namespace_(), L"");
  }
}

TEST(SkinDescriptor, BadInputGivesParsingWithItsDiagnostic)
{
  ScratchFolder folder;
  struct Case {
    const char* what;
    std::string xml;
    std::wstring diagnostic;
  };
  const Case cases[] = {
      {"not well-formed", Skin(kCores + kModules + kPreview) + "<junk", L"skin.xml:3:"},
      {"a DOCTYPE", "<!DOCTYPE skin [<!ENTITY x \"y\">]>\n" + Skin(kCores + kModules + kPreview),
       L"a DOCTYPE is not allowed"},
      {"invalid", WithCores("<cores/>"), L"skin.xml:2:"},
      {"empty file", "", L"skin.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = folder.write("skin.xml", c.xml);
    try {
      skindescr::ParseSkinFile(path.wstring(), 0, SkinSchema());
      ADD_FAILURE() << "parsed";
    } catch (const xml_schema::parsing& e) {
      // Looks for a part of the text, because the whole of it also holds the scratch folder's
      // path.
      EXPECT_NE(Describe(e).find(c.diagnostic), std::wstring::npos) << Describe(e);
    }
  }

  // A file that cannot be read, and a schema text that does not load.
  EXPECT_THROW(skindescr::ParseSkinFile((folder.path() / "missing.xml").wstring(), 0, SkinSchema()),
               xml_schema::parsing);
  const auto valid = folder.write("valid.xml", Skin(kCores + kModules + kPreview));
  // The same valid.xml is refused with a broken schema text and accepted with the real one on the
  // next line, so the failure belongs to the schema and not to the document.
  EXPECT_THROW(skindescr::ParseSkinFile(valid.wstring(), 0, "<xsd:schema"), xml_schema::parsing);
  EXPECT_NO_THROW(skindescr::ParseSkinFile(valid.wstring(), 0, SkinSchema()));
}

// The document's own schemaLocation neither chooses the grammar nor is fetched: a skin that
// names a lenient schema elsewhere is still held to the one given.
TEST(SkinDescriptor, TheDocumentsSchemaLocationIsIgnored)
{
  ScratchFolder folder;
  // Has the skin namespace as its target and lets any children and attributes through, so a parser
  // that followed the hint would accept the document below.
  const auto lenient = folder.write("lenient.xsd", R"(<?xml version="1.0"?>
<xsd:schema xmlns:xsd="http://www.w3.org/2001/XMLSchema" targetNamespace="http://www.torvane.com/lumbrel/skin">
  <xsd:element name="skin"><xsd:complexType><xsd:sequence><xsd:any processContents="skip" minOccurs="0"
    maxOccurs="unbounded"/></xsd:sequence><xsd:anyAttribute processContents="skip"/></xsd:complexType></xsd:element>
</xsd:schema>)");
  // schemaLocation holds a pair, the namespace and then the file, parted by a space. The space at
  // the end keeps this text apart from kAttributes.
  const std::string location = "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                               "xsi:schemaLocation=\"http://www.torvane.com/lumbrel/skin " +
                               lenient.string() + "\" ";
  // An empty cores element on its own breaks the given schema in several ways but satisfies the
  // lenient one, so the exception shows which of them was applied.
  const auto path = folder.write("skin.xml", Skin("<cores/>", location + kAttributes));
  EXPECT_THROW(skindescr::ParseSkinFile(path.wstring(), 0, SkinSchema()), xml_schema::parsing);
}

}  // namespace
