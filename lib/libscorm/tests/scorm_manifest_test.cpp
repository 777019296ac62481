// SCORM 1.2 and 2004 packages built with the real builders: each package carries the ADL and IMS
// schemas its manifest names, the manifest validates against them, and python3 reads its
// structure back.

#include <gtest/gtest.h>

#include <regex>

#include "kmtutils/unicode.h"
#include "libscorm/manifest_builder.h"
#include "libscorm/scorm_builder12.h"
#include "libscorm/scorm_builder2004.h"
#include "lms_kind_fixture.h"
#include "testsupport/run_program.h"

namespace scormtest {
namespace {

using libscorm::kLmsScorm12;
using libscorm::kLmsScorm2004;


// Adds the SCORM version and edition to the LMS fixture. A test sets titles, keywords or files
// first, then Read builds the package and returns what read_manifest.py found in its manifest.
class ManifestTest : public LmsKindTest {
public:
  // Builds a package of the version and edition and returns the manifest's path.
  fs::path BuildManifest(std::int32_t version, std::int32_t edition = 0)
  {
    // Both values are set on every call, so tests can loop over versions without one build's
    // edition carrying over to the next. Other LMS settings stay as the test left them.
    lms_->SetLmsVersion(version);
    lms_->SetScormEdition(edition);
    // A failed build is recorded with its error text but does not stop the function, so the
    // returned path may then name no file.
    EXPECT_TRUE(BuildKind()) << kmtutils::EncodeUtf8(KindError());
    return Output() / "imsmanifest.xml";
  }

  nlohmann::json Read(std::int32_t version, std::int32_t edition = 0)
  {
    return ReadBack("read_manifest.py", BuildManifest(version, edition));
  }
};

// xmllint's exit status over the manifest text and a driver schema that imports, for each
// namespace of the manifest's schemaLocation, the schema file it names from the package root.
int Validate(const testsupport::ScratchFolder& scratch, const fs::path& package, const nlohmann::json& locations,
             const std::string& manifest)
{
  // A driver is needed because xmllint takes one schema, while the manifest draws on several
  // namespaces. Each pair is a namespace and a file name, and the file is looked up in the
  // package, so a schema that the package lacks cannot be replaced from elsewhere.
  std::string driver = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n";
  for (const auto& pair : locations) {
    driver += "  <xs:import namespace=\"" + pair[0].get<std::string>() + "\" schemaLocation=\"" +
              (package / pair[1].get<std::string>()).string() + "\"/>\n";
  }
  driver += "</xs:schema>\n";
  // The driver and the manifest copy go to the scratch folder and not into the package, which
  // stays as it was built.
  const fs::path schema = scratch.write("driver.xsd", driver);
  const fs::path instance = scratch.write("validated.xml", manifest);
  std::string output;
  // With --nonet a schema cannot be fetched over the network, so the package has to be complete.
  // Status 0 means the manifest is valid; other values cover both an invalid manifest and schemas
  // that do not load.
  return testsupport::RunProgram({"/usr/bin/xmllint", "--nonet", "--noout", "--schema", schema.string(), instance.string()},
                                 &output);
}

// The schema files of one set at the package root, in the order the manifest lists them.
const std::vector<std::string> kSet12 = {"adlcp_rootv1p2.xsd", "ims_xml.xsd", "imscp_rootv1p1p2.xsd", "imsmd_rootv1p2p1.xsd"};
const std::vector<std::string> kSet2004 = {
    "XMLSchema.dtd",           "adlcp_v1p3.xsd",           "adlnav_v1p3.xsd",          "adlseq_v1p3.xsd",
    "datatypes.dtd",           "imscp_v1p1.xsd",           "imsss_v1p0.xsd",           "imsss_v1p0auxresource.xsd",
    "imsss_v1p0control.xsd",   "imsss_v1p0delivery.xsd",   "imsss_v1p0limit.xsd",      "imsss_v1p0objective.xsd",
    "imsss_v1p0random.xsd",    "imsss_v1p0rollup.xsd",     "imsss_v1p0seqrule.xsd",    "imsss_v1p0util.xsd",
    "lom.xsd",                 "xml.xsd"};

// One build for PackageCarriesTheSchemasThatValidateItsManifest, with the schema set it has to
// contain.
struct SchemaCase {
  std::int32_t version;
  std::int32_t edition;
  const char* set;  // the pinned schema folder whose files the package carries
};

// GoogleTest finds this function by the argument's namespace and uses it to describe a failing
// parameter, which would otherwise be printed as raw bytes.
void PrintTo(const SchemaCase& c, std::ostream* os) { *os << "version " << c.version << " edition " << c.edition; }

class ManifestSchemaTest : public ManifestTest, public testing::WithParamInterface<SchemaCase> {};

// The package alone validates its manifest: every schema file the manifest names, and every one
// those name, lies at the root, and xmllint without the network accepts the manifest against
// them and refuses it once the scorm type is broken.
TEST_P(ManifestSchemaTest, PackageCarriesTheSchemasThatValidateItsManifest)
{
  const SchemaCase& c = GetParam();
  // The ampersand and angle brackets make the manifest unreadable as XML unless the title is
  // escaped.
  lms_->SetCourseTitle(L"Safety & <health>");
  lms_->SetLessonTitle(L"Lesson one");
  lms_->SetDescription(L"What to do");
  lms_->SetKeywords(L"fire; exits");
  lms_->SetTimeLimit(5400);
  // Names that need encoding in a URL: a space, a percent sign, a hash and a UTF-8 ü. Each file
  // holds its own name as content.
  for (const char* name : {"a.png", "50% off#1.png", "a b.jpg", "\xc3\xbc.png"}) scratch_.write(std::string("pub/") + name, name);
  settings_.GetMovieFiles().AddFile(W(Published() / "a.png"), L"images\\small");
  for (const char* name : {"50% off#1.png", "a b.jpg", "\xc3\xbc.png"}) settings_.GetMovieFiles().AddFile(W(Published() / name), L"");
  const auto read = Read(c.version, c.edition);
  // Stops here when the reader returned nothing, since the checks below look up keys in the
  // result.
  ASSERT_FALSE(read.empty());
  EXPECT_EQ(read["missing_schema_files"], nlohmann::json::array());
  EXPECT_EQ(read["hrefs_not_in_package"], nlohmann::json::array()) << read["hrefs"];
  // Four files of the template, the schema set, then the four added images and the movie. With 4
  // schema files for SCORM 1.2 that makes 13, and with 18 for 2004 it makes 27.
  EXPECT_EQ(read["hrefs"].size(), 4 + (c.version == kLmsScorm12 ? kSet12 : kSet2004).size() + 5);
  // The set of the version and edition, as pinned.
  const fs::path pinned = SchemaFolder() / c.set;
  // Compares byte by byte, starting from the pinned folder, so a schema file that is missing from
  // the package or differs in it fails under its own name.
  for (const auto& entry : fs::directory_iterator(pinned)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(testsupport::ScratchFolder::read(Output() / name), testsupport::ScratchFolder::read(entry.path())) << name;
  }

  std::string manifest = testsupport::ScratchFolder::read(Output() / "imsmanifest.xml");
  EXPECT_EQ(Validate(scratch_, Output(), read["schema_locations"], manifest), 0) << manifest;
  // The attribute is spelled scormtype in SCORM 1.2 and scormType in 2004, and XML names are
  // case-sensitive.
  const std::string attribute = c.version == kLmsScorm12 ? "adlcp:scormtype=\"sco\"" : "adlcp:scormType=\"sco\"";
  const auto at = manifest.find(attribute);
  ASSERT_NE(at, std::string::npos);
  // The attribute text ends in sco and a quote, so size minus 4 is the position of the s. For
  // SCORM 1.2 the text has 21 characters and the three from offset 17 become SCO.
  manifest.replace(at + attribute.size() - 4, 3, "SCO");
  // The counterpart of the check above: had the scorm type not been validated at all, the broken
  // manifest would pass as well.
  EXPECT_NE(Validate(scratch_, Output(), read["schema_locations"], manifest), 0) << manifest;
}

// For SCORM 1.2 the edition makes no difference. For 2004 only edition 2 takes the 4th edition's
// set; 0, 1 and the unknown 5 take the 3rd edition's.
INSTANTIATE_TEST_SUITE_P(Sets, ManifestSchemaTest,
                         testing::Values(SchemaCase{kLmsScorm12, 0, "scorm12edition"},
                                         SchemaCase{kLmsScorm12, 2, "scorm12edition"},
                                         SchemaCase{kLmsScorm2004, 0, "scorm20043rdedition"},
                                         SchemaCase{kLmsScorm2004, 1, "scorm20043rdedition"},
                                         SchemaCase{kLmsScorm2004, 2, "scorm20044thedition"},
                                         SchemaCase{kLmsScorm2004, 5, "scorm20043rdedition"}),
                         [](const testing::TestParamInfo<SchemaCase>& info) {
                           // GoogleTest needs a distinct name of letters and digits for each case,
                           // and version plus edition gives one, such as Scorm2004Edition5.
                           const SchemaCase& c = info.param;
                           return std::string(c.version == kLmsScorm12 ? "Scorm12" : "Scorm2004") + "Edition" +
                                  std::to_string(c.edition);
                         });

TEST(ManifestUrlPath, EachSegmentIsPercentEncoded)
{
  // Separators are kept and backslashes become slashes, while the text between them is encoded
  // byte by byte as UTF-8, so ü gives %C3%BC. A percent sign becomes %25, and letters, digits and
  // - . _ ~ stay as they are.
  const struct {
    const wchar_t* path;
    const wchar_t* url;
  } cases[] = {
      {L"data\\movie.swf", L"data/movie.swf"},
      {L"data/50% off#1.png", L"data/50%25%20off%231.png"},
      {L"a b.jpg", L"a%20b.jpg"},
      {L"\u00fc.png", L"%C3%BC.png"},
      {L"x?y&z=1;2+3", L"x%3Fy%26z%3D1%3B2%2B3"},
      {L"Az09-._~", L"Az09-._~"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(libscorm::CManifestXmlBuilder::ToUrlPath(c.path), c.url);
}

TEST_F(ManifestTest, RootDeclaresEveryNamespaceOnceInOrder)
{
  // The whole start tag is compared as text, so the order of the attributes and of the pairs in
  // schemaLocation counts. ID stands for the identifier, which is not fixed.
  const struct {
    std::int32_t version;
    const char* tag;
  } cases[] = {
      {kLmsScorm12,
       "<manifest identifier=\"ID\" xmlns=\"http://www.imsproject.org/xsd/imscp_rootv1p1p2\" "
       "xmlns:adlcp=\"http://www.adlnet.org/xsd/adlcp_rootv1p2\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
       "xmlns:lom=\"http://www.imsglobal.org/xsd/imsmd_rootv1p2p1\" "
       "xsi:schemaLocation=\"http://www.imsproject.org/xsd/imscp_rootv1p1p2 imscp_rootv1p1p2.xsd "
       "http://www.imsglobal.org/xsd/imsmd_rootv1p2p1 imsmd_rootv1p2p1.xsd "
       "http://www.adlnet.org/xsd/adlcp_rootv1p2 adlcp_rootv1p2.xsd\">"},
      {kLmsScorm2004,
       "<manifest identifier=\"ID\" xmlns=\"http://www.imsglobal.org/xsd/imscp_v1p1\" "
       "xmlns:imsss=\"http://www.imsglobal.org/xsd/imsss\" xmlns:adlcp=\"http://www.adlnet.org/xsd/adlcp_v1p3\" "
       "xmlns:adlseq=\"http://www.adlnet.org/xsd/adlseq_v1p3\" xmlns:adlnav=\"http://www.adlnet.org/xsd/adlnav_v1p3\" "
       "xmlns:lom=\"http://ltsc.ieee.org/xsd/LOM\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
       "xsi:schemaLocation=\"http://www.imsglobal.org/xsd/imscp_v1p1 imscp_v1p1.xsd "
       "http://www.imsglobal.org/xsd/imsss imsss_v1p0.xsd http://www.adlnet.org/xsd/adlcp_v1p3 adlcp_v1p3.xsd "
       "http://www.adlnet.org/xsd/adlseq_v1p3 adlseq_v1p3.xsd http://www.adlnet.org/xsd/adlnav_v1p3 adlnav_v1p3.xsd "
       "http://ltsc.ieee.org/xsd/LOM lom.xsd\">"},
  };
  // A letter followed by twelve letters or digits, 13 characters in all. The leading letter
  // matters because an XML ID may not begin with a digit.
  const std::regex identifier("^[A-Za-z][A-Za-z0-9]{12}$");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    const auto read = Read(c.version);
    const std::string id = read.value("identifier", "");
    EXPECT_TRUE(std::regex_match(id, identifier)) << id;
    std::string tag = read.value("start_tag", "");
    // Puts ID in place of the actual identifier, so that the rest of the tag can be compared
    // exactly.
    const auto at = tag.find(id);
    ASSERT_NE(at, std::string::npos);
    tag.replace(at, id.size(), "ID");
    EXPECT_EQ(tag, c.tag);
    // No element of the body declares a namespace again.
    const std::string text = testsupport::ScratchFolder::read(Output() / "imsmanifest.xml");
    // The search begins at the > that closes the manifest's start tag, so the declarations in that
    // tag are not counted.
    EXPECT_EQ(text.find("xmlns", text.find('>', text.find("<manifest"))), std::string::npos);
  }
}

TEST_F(ManifestTest, SchemaVersionMetaMetadataAndOrganization)
{
  // Editions 0 and 5 of SCORM 2004 share the schema version CAM 1.3, but only edition 0 writes the
  // meta-metadata. SCORM 1.2 ignores the edition and has no sequencing element.
  const struct {
    std::int32_t version;
    std::int32_t edition;
    const char* schemaVersion;
    bool metaMetadata;
    std::vector<std::string> organization;
  } cases[] = {
      {kLmsScorm2004, 0, "CAM 1.3", true, {"title", "item", "sequencing"}},
      {kLmsScorm2004, 1, "2004 3rd Edition", false, {"title", "item", "sequencing"}},
      {kLmsScorm2004, 2, "2004 4th Edition", false, {"title", "item", "sequencing"}},
      {kLmsScorm2004, 5, "CAM 1.3", false, {"title", "item", "sequencing"}},
      {kLmsScorm12, 0, "1.2", false, {"title", "item"}},
      {kLmsScorm12, 1, "1.2", false, {"title", "item"}},
      {kLmsScorm12, 2, "1.2", false, {"title", "item"}},
  };
  lms_->SetCourseTitle(L"Course");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + "/" + std::to_string(c.edition));
    const auto read = Read(c.version, c.edition);
    EXPECT_EQ(read.value("schemaversion", ""), c.schemaVersion);
    // The fallback is the opposite of the expected value, so a key missing from the reader's
    // result fails the check and does not pass by chance.
    EXPECT_EQ(read.value("meta_metadata", !c.metaMetadata), c.metaMetadata);
    if (c.metaMetadata) {
      EXPECT_EQ(read["metadata_schemas"], nlohmann::json({"LOMv1.0", "SCORM_CAM_v1.3"}));
    }
    EXPECT_EQ(read["organization_children"].get<std::vector<std::string>>(), c.organization);
    EXPECT_EQ(read.value("organization_title", ""), "Course");
    // An empty lesson title is still written.
    EXPECT_EQ(read["item_title"], "");
  }
}

TEST_F(ManifestTest, KeywordsAndEmptyGeneral)
{
  for (const std::int32_t version : {kLmsScorm12, kLmsScorm2004}) {
    SCOPED_TRACE(version);
    // Split at semicolons, trimmed, and stripped of empty parts: the text between the two adjacent
    // semicolons gives no keyword, and the space after exam is removed.
    lms_->SetKeywords(L"quiz; test ;; exam ");
    EXPECT_EQ(Read(version)["keywords"], nlohmann::json({"quiz", "test", "exam"}));

    // No title, description or keyword: an empty general element.
    lms_->SetKeywords(L" ; ");
    const auto empty = Read(version);
    // The fallback of -1 tells a missing general element from one that is there without children.
    EXPECT_EQ(empty.value("general_children", -1), 0);
    EXPECT_EQ(empty["keywords"], nlohmann::json::array());
  }
}

TEST_F(ManifestTest, TypicalLearningTime)
{
  // SCORM 1.2 writes hours, minutes and seconds with at least two digits each, and 360000 seconds
  // give 100 hours, neither cut nor wrapped into days. SCORM 2004 writes a duration that keeps its
  // zero parts, so 0 becomes PT0H0M0S and 3661 becomes PT1H1M1S.
  const struct {
    std::int32_t version;
    std::uint32_t seconds;
    const char* text;
  } cases[] = {
      {kLmsScorm12, 5400, "01:30:00"},    {kLmsScorm2004, 5400, "PT1H30M0S"}, {kLmsScorm12, 360000, "100:00:00"},
      {kLmsScorm2004, 0, "PT0H0M0S"},     {kLmsScorm12, 0, "00:00:00"},       {kLmsScorm2004, 3661, "PT1H1M1S"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    lms_->SetTimeLimit(c.seconds);
    EXPECT_EQ(Read(c.version).value("learning_time", ""), c.text);
  }
}

TEST_F(ManifestTest, FilesListedWithUrlPathsBelowTheDataDirectory)
{
  scratch_.write("pub/a.png", "png");
  settings_.GetMovieFiles().AddFile(W(Published() / "a.png"), L"images\\small");
  const auto read = Read(kLmsScorm2004);
  EXPECT_EQ(read.value("resource_href", ""), "index.html");
  // The full order of the manifest's file list: the template's files with the start page first,
  // then the schema files, then the added files, and the movie last. The folder given as
  // images\small appears below data with slashes.
  std::vector<std::string> hrefs = {"index.html", "res/lms.js", "res/player.js", "res/common.js"};
  hrefs.insert(hrefs.end(), kSet2004.begin(), kSet2004.end());
  hrefs.insert(hrefs.end(), {"data/images/small/a.png", "data/movie.swf"});
  EXPECT_EQ(read["hrefs"], nlohmann::json(hrefs));
  EXPECT_TRUE(fs::exists(Output() / "data/images/small/a.png"));
}

TEST_F(ManifestTest, TemplateWithoutDataDirectoryListsTheMovieAtTheRoot)
{
  // Replaces only the description. It has no dataDirectory element and writes its paths with
  // backslashes, which the manifest and the output folder must both show as slashes.
  auto archive = DefaultArchive();
  archive["template.xml"] =
      "<template><files><indexFile>index.html</indexFile><common><file>res\\c2.js</file></common>"
      "<special><file>res\\lms.js</file></special></files></template>";
  // Stored under the template name that the SCORM 1.2 build reads, so it takes the place of the
  // program's own template.
  WriteArchive(archive, "scorm12.tpl");
  const auto read = Read(kLmsScorm12);
  // The common file is in the package but not in the manifest; a template without schema files
  // gets the program's own.
  std::vector<std::string> hrefs = {"index.html", "res/lms.js"};
  hrefs.insert(hrefs.end(), kSet12.begin(), kSet12.end());
  // Without a data directory the movie has no folder in front of it and still comes last.
  hrefs.push_back("movie.swf");
  EXPECT_EQ(read["hrefs"], nlohmann::json(hrefs));
  EXPECT_EQ(read["missing_schema_files"], nlohmann::json::array());
  EXPECT_TRUE(fs::exists(Output() / "res/c2.js"));
  EXPECT_TRUE(fs::exists(Output() / "movie.swf"));
}

TEST_F(ManifestTest, UnwritableManifestFailsClearlyAndLeavesTheOutput)
{
  // This file carries no marker, yet the error expected below is the one about the manifest. The
  // manifest is therefore written before the output folder is examined or changed.
  scratch_.write("out/earlier.txt", "the user's");
  auto archive = DefaultArchive();
  archive["imsmanifest.xml/in-the-way"] = "";  // a folder where the manifest goes
  WriteArchive(archive, "scorm2004.tpl");
  lms_->SetLmsVersion(kLmsScorm2004);
  EXPECT_FALSE(BuildKind());
  // rfind with position 0 tests whether the text starts with the message; the path after it is not
  // compared.
  EXPECT_EQ(KindError().rfind(L"Can not write manifest ", 0), 0u) << kmtutils::EncodeUtf8(KindError());
  EXPECT_EQ(ReadTree(Output()), (Tree{{"earlier.txt", "the user's"}}));
  EXPECT_TRUE(TemporaryLeftovers().empty());
}

}  // namespace
}  // namespace scormtest
