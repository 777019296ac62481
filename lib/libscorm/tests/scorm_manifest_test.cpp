// SCORM 1.2 and 2004 packages built with the real builders: the manifests validate against the
// ADL and IMS schemas, and python3 reads their structure back.

#include <gtest/gtest.h>

#include <regex>

#include "kmtutils/unicode.h"
#include "libscorm/scorm_builder12.h"
#include "libscorm/scorm_builder2004.h"
#include "lms_kind_fixture.h"
#include "testsupport/run_program.h"

namespace scormtest {
namespace {

using libscorm::kLmsScorm12;
using libscorm::kLmsScorm2004;

std::wstring W(const fs::path& path) { return kmtutils::DecodeUtf8(path.string()); }

class ManifestTest : public LmsKindTest {
public:
  // Builds a package of the version and edition and returns the manifest's path.
  fs::path BuildManifest(std::int32_t version, std::int32_t edition = 0)
  {
    lms_->SetLmsVersion(version);
    lms_->SetScormEdition(edition);
    EXPECT_TRUE(BuildKind()) << kmtutils::EncodeUtf8(KindError());
    return Output() / "imsmanifest.xml";
  }

  nlohmann::json Read(std::int32_t version, std::int32_t edition = 0)
  {
    return ReadBack("read_manifest.py", BuildManifest(version, edition));
  }
};

// Schema sets and the namespaces their driver imports, with each namespace's schema file.
struct SchemaSet {
  const char* folder;
  std::vector<std::pair<const char*, const char*>> imports;
};

const SchemaSet kScorm12 = {"scorm12edition",
                            {{"http://www.imsproject.org/xsd/imscp_rootv1p1p2", "imscp_rootv1p1p2.xsd"},
                             {"http://www.imsglobal.org/xsd/imsmd_rootv1p2p1", "imsmd_rootv1p2p1.xsd"},
                             {"http://www.adlnet.org/xsd/adlcp_rootv1p2", "adlcp_rootv1p2.xsd"}}};
const std::vector<std::pair<const char*, const char*>> k2004Imports = {
    {"http://www.imsglobal.org/xsd/imscp_v1p1", "imscp_v1p1.xsd"},
    {"http://www.imsglobal.org/xsd/imsss", "imsss_v1p0.xsd"},
    {"http://www.adlnet.org/xsd/adlcp_v1p3", "adlcp_v1p3.xsd"},
    {"http://www.adlnet.org/xsd/adlseq_v1p3", "adlseq_v1p3.xsd"},
    {"http://www.adlnet.org/xsd/adlnav_v1p3", "adlnav_v1p3.xsd"}};
const SchemaSet k3rd = {"scorm20043rdedition", k2004Imports};
const SchemaSet k4th = {"scorm20044thedition", k2004Imports};

// xmllint's exit status over the manifest text and a driver schema that imports the set.
int Validate(const testsupport::ScratchFolder& scratch, const SchemaSet& set, const std::string& manifest)
{
  const fs::path folder = SchemaFolder() / set.folder;
  std::string driver = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n";
  for (const auto& [uri, file] : set.imports) {
    driver += std::string("  <xs:import namespace=\"") + uri + "\" schemaLocation=\"" + (folder / file).string() + "\"/>\n";
  }
  driver += "</xs:schema>\n";
  const fs::path schema = scratch.write(std::string("driver-") + set.folder + ".xsd", driver);
  const fs::path instance = scratch.write("validated.xml", manifest);
  std::string output;
  return testsupport::RunProgram({"/usr/bin/xmllint", "--nonet", "--noout", "--schema", schema.string(), instance.string()},
                                 &output);
}

std::string WithoutLom(std::string manifest)
{
  const auto begin = manifest.find("<lom:lom");
  const auto end = manifest.find("</lom:lom>");
  EXPECT_NE(begin, std::string::npos);
  EXPECT_NE(end, std::string::npos);
  if (begin != std::string::npos && end != std::string::npos) manifest.erase(begin, end + 10 - begin);
  return manifest;
}

struct SchemaCase {
  std::int32_t version;
  std::int32_t edition;
  const SchemaSet* set;
  bool withoutLom;  // 3rd edition CP demands a LOM grammar the set lacks
};

void PrintTo(const SchemaCase& c, std::ostream* os)
{
  *os << "version " << c.version << " edition " << c.edition << " against " << c.set->folder << (c.withoutLom ? " without LOM" : "");
}

class ManifestSchemaTest : public ManifestTest, public testing::WithParamInterface<SchemaCase> {};

TEST_P(ManifestSchemaTest, ValidatesAndABrokenScormTypeFails)
{
  const SchemaCase& c = GetParam();
  lms_->SetCourseTitle(L"Safety & <health>");
  lms_->SetLessonTitle(L"Lesson one");
  lms_->SetDescription(L"What to do");
  lms_->SetKeywords(L"fire; exits");
  scratch_.write("pub/a.png", "png");
  settings_.GetMovieFiles().AddFile(W(Published() / "a.png"), L"images\\small");
  std::string manifest = testsupport::ScratchFolder::read(BuildManifest(c.version, c.edition));
  if (c.withoutLom) manifest = WithoutLom(manifest);
  EXPECT_EQ(Validate(scratch_, *c.set, manifest), 0) << manifest;

  const std::string attribute = c.version == kLmsScorm12 ? "adlcp:scormtype=\"sco\"" : "adlcp:scormType=\"sco\"";
  const auto at = manifest.find(attribute);
  ASSERT_NE(at, std::string::npos);
  manifest.replace(at + attribute.size() - 4, 3, "SCO");
  EXPECT_NE(Validate(scratch_, *c.set, manifest), 0) << manifest;
}

INSTANTIATE_TEST_SUITE_P(Sets, ManifestSchemaTest,
                         testing::Values(SchemaCase{kLmsScorm12, 0, &kScorm12, false},
                                         SchemaCase{kLmsScorm12, 2, &kScorm12, false},
                                         SchemaCase{kLmsScorm2004, 0, &k4th, false},
                                         SchemaCase{kLmsScorm2004, 1, &k4th, false},
                                         SchemaCase{kLmsScorm2004, 2, &k4th, false},
                                         SchemaCase{kLmsScorm2004, 5, &k4th, false},
                                         SchemaCase{kLmsScorm2004, 0, &k3rd, true},
                                         SchemaCase{kLmsScorm2004, 1, &k3rd, true},
                                         SchemaCase{kLmsScorm2004, 2, &k3rd, true},
                                         SchemaCase{kLmsScorm2004, 5, &k3rd, true}),
                         [](const testing::TestParamInfo<SchemaCase>& info) {
                           const SchemaCase& c = info.param;
                           return std::string(c.version == kLmsScorm12 ? "Scorm12" : "Scorm2004") + "Edition" +
                                  std::to_string(c.edition) + "Against" + (c.set == &k3rd ? "3rd" : c.set == &k4th ? "4th" : "12");
                         });

TEST_F(ManifestTest, RootDeclaresEveryNamespaceOnceInOrder)
{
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
  const std::regex identifier("^[A-Za-z][A-Za-z0-9]{12}$");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    const auto read = Read(c.version);
    const std::string id = read.value("identifier", "");
    EXPECT_TRUE(std::regex_match(id, identifier)) << id;
    std::string tag = read.value("start_tag", "");
    const auto at = tag.find(id);
    ASSERT_NE(at, std::string::npos);
    tag.replace(at, id.size(), "ID");
    EXPECT_EQ(tag, c.tag);
    // No element of the body declares a namespace again.
    const std::string text = testsupport::ScratchFolder::read(Output() / "imsmanifest.xml");
    EXPECT_EQ(text.find("xmlns", text.find('>', text.find("<manifest"))), std::string::npos);
  }
}

TEST_F(ManifestTest, SchemaVersionMetaMetadataAndOrganization)
{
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
    lms_->SetKeywords(L"quiz; test ;; exam ");
    EXPECT_EQ(Read(version)["keywords"], nlohmann::json({"quiz", "test", "exam"}));

    // No title, description or keyword: an empty general element.
    lms_->SetKeywords(L" ; ");
    const auto empty = Read(version);
    EXPECT_EQ(empty.value("general_children", -1), 0);
    EXPECT_EQ(empty["keywords"], nlohmann::json::array());
  }
}

TEST_F(ManifestTest, TypicalLearningTime)
{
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
  EXPECT_EQ(read["hrefs"], nlohmann::json({"index.html", "res/lms.js", "res/player.js", "res/common.js",
                                           "data/images/small/a.png", "data/movie.swf"}));
  EXPECT_TRUE(fs::exists(Output() / "data/images/small/a.png"));
}

TEST_F(ManifestTest, TemplateWithoutDataDirectoryListsTheMovieAtTheRoot)
{
  auto archive = DefaultArchive();
  archive["template.xml"] =
      "<template><files><indexFile>index.html</indexFile><common><file>res\\c2.js</file></common>"
      "<special><file>res\\lms.js</file></special></files></template>";
  WriteArchive(archive, "scorm12.tpl");
  const auto read = Read(kLmsScorm12);
  // The common file is in the package but not in the manifest.
  EXPECT_EQ(read["hrefs"], nlohmann::json({"index.html", "res/lms.js", "movie.swf"}));
  EXPECT_TRUE(fs::exists(Output() / "res/c2.js"));
  EXPECT_TRUE(fs::exists(Output() / "movie.swf"));
}

TEST_F(ManifestTest, UnwritableManifestFailsClearlyAndLeavesTheOutput)
{
  scratch_.write("out/earlier.txt", "the user's");
  auto archive = DefaultArchive();
  archive["imsmanifest.xml/in-the-way"] = "";  // a folder where the manifest goes
  WriteArchive(archive, "scorm2004.tpl");
  lms_->SetLmsVersion(kLmsScorm2004);
  EXPECT_FALSE(BuildKind());
  EXPECT_EQ(KindError().rfind(L"Can not write manifest ", 0), 0u) << kmtutils::EncodeUtf8(KindError());
  EXPECT_EQ(ReadTree(Output()), (Tree{{"earlier.txt", "the user's"}}));
  EXPECT_TRUE(TemporaryLeftovers().empty());
}

}  // namespace
}  // namespace scormtest
