/*
 * Loads folders of skins into collections and checks order, lookup and what a failed load leaves
 * behind, then saves single core and module files and compares the copied bytes or the error text.
 * Neither CSkin nor CSkins is given a schema, so the fixture registers it with a process-wide
 * factory before each test. Collection tests go through CSkins::Load, while most tests about
 * copying build a CSkin straight from its skin.xml. Failed id lookups throw invalid_argument, a
 * bad index out_of_range, and failed saves runtime_error.
 */
#include "libLumbrel/skins.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kmtutils/paths.h"
#include "kmtutils/resources.h"
#include "kmtutils/swf_content.h"
#include "kmtutils/unicode.h"
#include "libLumbrel/schema_factories.h"
#include "libLumbrel/skin_descriptor.h"
#include "testsupport/fixtures.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using libLumbrel::CSkin;
using libLumbrel::CSkins;
using libLumbrel::ISkin;
using testsupport::FixturePath;
using testsupport::ScratchFolder;

// What IndexOf returns for an unknown id: -1 turned into unsigned is the largest value, so it
// cannot be mistaken for a real position.
constexpr unsigned kNone = static_cast<unsigned>(-1);

class Skins : public ::testing::Test {
protected:
  // Runs before each test on the one shared instance, so Register is called again with the same
  // number and namespace and has to accept the repetition.
  void SetUp() override
  {
    libLumbrel::CSkinXMLSchemaFactoryImpl::Instance()->Register(
        1, skindescr::kSkinNamespace,
        kmtutils::LoadRcdataString(static_cast<int>(skindescr::kSkinSchemaResourceId)));
  }

  static std::wstring Fixture(const std::string& name) { return FixturePath(name).wstring(); }

  // Walks the collection by index, so comparing the result checks the order as well as the
  // contents.
  static std::vector<std::wstring> Ids(const CSkins& skins)
  {
    std::vector<std::wstring> ids;
    for (unsigned i = 0; i < skins.Count(); ++i) ids.push_back(skins.Item(i)->GetId());
    return ids;
  }
};

TEST_F(Skins, LoadAddsEachIdOnceInNameOrder)
{
  CSkins skins;
  EXPECT_EQ(skins.IndexOf(L"A"), kNone);
  // Alpha, beta, Bravo, Charlie and a folder without skin.xml: beta and Bravo share id "B",
  // and ignoring case beta comes first.
  EXPECT_EQ(skins.Load(Fixture("skins")), 3);
  // Load returns how many skins it added, not how many descriptors it read: four descriptors give
  // 3, because "B" is already taken when the second of its two skins comes up.
  EXPECT_EQ(Ids(skins), (std::vector<std::wstring>{L"A", L"B", L"C"}));
  // Ordering by character code would put the capital of Bravo before beta, and the other skin
  // would then hold the id.
  EXPECT_EQ(skins.FindSkin(L"B")->GetName(), L"beta");
  EXPECT_EQ(skins.FindSkin(L"B")->GetFactoryName(), L"SimpleFactory");
  EXPECT_EQ(skins.FindSkin(L"A")->GetName(), L"Alpha");
  EXPECT_EQ(skins.IndexOf(L"C"), 2u);
  EXPECT_EQ(skins.IndexOf(L"Z"), kNone);
  // Ids match by exact case, although the loading order ignores case: "C" is at index 2 and "c" is
  // unknown.
  EXPECT_EQ(skins.IndexOf(L"c"), kNone);

  // Kept to show that a pointer from Item still names the same skin after further loads. Those
  // loads add nothing, since each id is already present, with or without the slash at the end of
  // the path.
  ISkin* const alpha = skins.Item(0);
  EXPECT_EQ(skins.Load(Fixture("skins")), 0);
  EXPECT_EQ(skins.Load(Fixture("skins") + L"/"), 0);
  EXPECT_EQ(skins.Count(), 3u);
  // Skins handed out stay where they were.
  EXPECT_EQ(skins.Item(0), alpha);

  CSkins withSlash;
  EXPECT_EQ(withSlash.Load(Fixture("skins") + L"/"), 3);
  EXPECT_EQ(Ids(withSlash), Ids(skins));
  EXPECT_EQ(withSlash.FindSkin(L"B")->GetName(), L"beta");
}

// The pieces of a skin loaded through a relative path are found from anywhere later.
TEST_F(Skins, PiecePathsAreAbsolute)
{
  CSkins skins;
  const fs::path relative = fs::relative(FixturePath("skins"));
  ASSERT_TRUE(relative.is_relative());
  ASSERT_EQ(skins.Load(relative.wstring()), 3);
  // FindSkin returns the ISkin interface; the module lookups used below are called on CSkin, hence
  // the cast.
  const auto* alpha = dynamic_cast<const CSkin*>(skins.FindSkin(L"A"));
  ASSERT_NE(alpha, nullptr);
  // The relative path can climb through ".." parts, so the expected path is folded into the same
  // plain form that GetFilePath gives.
  const auto absolute = [&](const char* name) { return fs::absolute(relative / "Alpha" / name).lexically_normal(); };
  EXPECT_EQ(alpha->FindCoreModule(8).GetFilePath(), absolute("core8.swf").wstring());
  // An empty module id picks the first module of the version. Its source is "./m/../m1.swf", and
  // the path returned has the dots folded away.
  EXPECT_EQ(alpha->FindSkinModule(7, L"").GetFilePath(), absolute("m1.swf").wstring());
}

TEST_F(Skins, LookupsOutsideTheCollectionFail)
{
  CSkins skins;
  ASSERT_EQ(skins.Load(Fixture("skins")), 3);
  try {
    skins.FindSkin(L"b");
    ADD_FAILURE() << "an id in another case matched";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "there is no skin with the specified skin id");
  }
  // Three skins have the indexes 0 to 2, so 3 is the first one outside.
  EXPECT_THROW(skins.Item(3), std::out_of_range);

  CSkins none;
  // A folder without skins and a folder that does not exist both count as nothing to add: Load
  // returns 0 and does not throw.
  EXPECT_EQ(none.Load(Fixture("skins/empty")), 0);
  EXPECT_EQ(none.Load(Fixture("no such folder")), 0);
  EXPECT_EQ(none.Count(), 0u);
  EXPECT_FALSE(CSkins::AddSkinFolder(Fixture("skins/empty")));
  EXPECT_THROW(none.FindSkin(L"A"), std::invalid_argument);
}

TEST_F(Skins, AnInvalidDescriptorLeavesTheCollectionAsItWas)
{
  CSkins skins;
  ASSERT_EQ(skins.Load(Fixture("skins")), 3);
  // a-good comes first and would be added, then b-broken fails.
  EXPECT_THROW(skins.Load(Fixture("skins-bad")), xml_schema::parsing);
  EXPECT_EQ(Ids(skins), (std::vector<std::wstring>{L"A", L"B", L"C"}));
  // A Load that added skins as it read them would leave the first one here. The collection may
  // change only once the whole folder has been read.
  EXPECT_EQ(skins.IndexOf(L"G"), kNone);

  CSkins fresh;
  EXPECT_THROW(fresh.Load(Fixture("skins-bad")), xml_schema::parsing);
  EXPECT_EQ(fresh.Count(), 0u);
  // A failed Load does not spoil the object: the next one works as on a new collection.
  EXPECT_EQ(fresh.Load(Fixture("skins")), 3);
}

TEST_F(Skins, NoSchemaFileIsWritten)
{
  const fs::path temp = kmtutils::GetTempFolder();
  // The error_code forms keep a folder that cannot be listed from throwing; the list then ends
  // early.
  const auto schemaFiles = [&] {
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(temp, error), end; !error && it != end; it.increment(error))
      if (it->path().extension() == ".xsd") found.push_back(it->path());
    return found;
  };
  // Taken before the skin is built but after SetUp has registered the schema, so the comparison
  // covers only what constructing the skin leaves behind.
  const auto before = schemaFiles();
  CSkin skin(Fixture("skins/Alpha/skin.xml"));
  EXPECT_EQ(skin.GetId(), L"A");
  EXPECT_EQ(schemaFiles(), before);
}

// What a save copies, or the error it gives; each destination already exists.
TEST_F(Skins, SavesTheChosenPiece)
{
  // A row sets either source or error and leaves the other null; the assertions in both branches
  // use that to catch a save that ends the wrong way. For a core, moduleId is not used.
  struct Row {
    const char* what;
    const char* skin;
    bool core;
    unsigned version;
    std::wstring moduleId;
    const char* source;  // the fixture copied, or null for an error
    const char* error;
  };
  // Duplicates resolve in opposite directions: the first module of a version wins, but the later
  // of two cores does. Module ids are case-sensitive, so "Classic" does not find "classic". A
  // piece that is declared but has no file gives another message than one that is not declared.
  const Row rows[] = {
      {"first module of the version", "Alpha", false, 7, L"", "skins/Alpha/m1.swf", nullptr},
      {"module by id", "Alpha", false, 7, L"modern", "skins/Alpha/m2.swf", nullptr},
      {"module of version 9", "Alpha", false, 9, L"nine", "skins/Alpha/m9.swf", nullptr},
      {"core", "Alpha", true, 7, L"", "skins/Alpha/core7.swf", nullptr},
      {"the later of two cores", "Alpha", true, 8, L"", "skins/Alpha/core8.swf", nullptr},
      {"version without modules", "Alpha", false, 8, L"", nullptr, "skin modules for given swf version doesn't exists"},
      {"unknown module id", "Alpha", false, 7, L"Classic", nullptr, "skin module with given id doesn't exists"},
      {"version without core", "Alpha", true, 9, L"", nullptr, "core for given swf version doesn't exists"},
      {"missing module file", "Alpha", false, 9, L"ghost", nullptr, "skin module file doesn't exist"},
      {"missing core file", "Charlie", true, 7, L"", nullptr, "skin core file doesn't exist"},
      {"core of another skin", "Charlie", true, 9, L"", "skins/Charlie/core9.swf", nullptr},
  };

  ScratchFolder out;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const CSkin skin(Fixture(std::string("skins/") + row.skin + "/skin.xml"));
    // Written anew for each row, so a success has to replace old content and a failure has to
    // leave that content in place.
    const auto destination = out.write("piece.swf", "an older file");
    try {
      if (row.core)
        skin.SaveCoreModule(destination.wstring(), row.version);
      else
        skin.SaveSkinModule(destination.wstring(), row.version, row.moduleId);
      // Reached only when the save returned. It also stops the test before the null source of an
      // error row is used as a path.
      ASSERT_NE(row.source, nullptr) << "saved";
      EXPECT_EQ(ScratchFolder::read(destination), ScratchFolder::read(FixturePath(row.source)));
      const kmtutils::swf_content saved(destination.wstring());
      const kmtutils::swf_content source(FixturePath(row.source).wstring());
      EXPECT_TRUE(saved.IsValid());
      EXPECT_EQ(saved.GetFrameRate(), source.GetFrameRate());
    } catch (const std::runtime_error& e) {
      ASSERT_NE(row.error, nullptr) << e.what();
      EXPECT_STREQ(e.what(), row.error);
      EXPECT_EQ(ScratchFolder::read(destination), "an older file");
    }
  }
}

TEST_F(Skins, ACopyThatFailsKeepsTheDestination)
{
  ScratchFolder folder;
  const auto skinXml = folder.write(
      "S/skin.xml",
      R"(<skin xmlns="http://www.torvane.com/lumbrel/skin" id="S" name="S" factoryName="">)"
      R"(<cores><core src="folder.swf" swfVersion="7"/></cores>)"
      R"(<modules><module id="m" src="m.swf" swfVersion="7"/></modules>)"
      R"(<simplePreview><background src="b.png"/><slideArea left="0" top="0" width="1" height="1"/></simplePreview>)"
      R"(</skin>)");
  // The core's source exists under its declared name but is a folder, so the lookup finds
  // something and the failure comes from the copying step.
  fs::create_directory(folder.path() / "S" / "folder.swf");
  fs::copy_file(FixturePath("skins/Alpha/m1.swf"), folder.path() / "S" / "m.swf");
  const CSkin skin(skinXml.wstring());

  struct Row {
    const char* what;
    bool core;
    fs::path destination;
    bool existing;
  };
  const Row rows[] = {
      {"a folder as source", true, folder.path() / "out" / "core.swf", true},
      {"a destination folder that does not exist", false, folder.path() / "missing" / "m.swf", false},
      {"a folder as destination", false, folder.path() / "out", false},
  };
  fs::create_directory(folder.path() / "out");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // ScratchFolder::write takes a path relative to its own root, so the absolute destination is
    // converted back first.
    if (row.existing) folder.write(fs::relative(row.destination, folder.path()).string(), "kept");
    try {
      if (row.core)
        skin.SaveCoreModule(row.destination.wstring(), 7);
      else
        skin.SaveSkinModule(row.destination.wstring(), 7, L"m");
      ADD_FAILURE() << "saved";
    } catch (const std::runtime_error& e) {
      // std::filesystem::filesystem_error is a runtime_error too and would be caught here as well;
      // comparing the text makes sure that the save reports its own message.
      EXPECT_STREQ(e.what(), "cannot copy file");
    }
    if (row.existing) {
      EXPECT_EQ(ScratchFolder::read(row.destination), "kept");
    }
  }
  EXPECT_TRUE(fs::is_directory(folder.path() / "out"));
  EXPECT_FALSE(fs::exists(folder.path() / "missing"));
}

// Only files of the skin's own folder are ever copied, however src or a link points.
TEST_F(Skins, ModuleSourcesStayInsideTheSkinFolder)
{
  ScratchFolder folder;
  const fs::path skinFolder = folder.path() / "S";
  const fs::path outside = folder.path() / "A" / "core7.swf";
  fs::create_directories(skinFolder);
  fs::create_directories(outside.parent_path());
  fs::copy_file(FixturePath("skins/Alpha/core7.swf"), outside);
  fs::copy_file(FixturePath("skins/Alpha/m1.swf"), skinFolder / "m1.swf");
  // A relative link target is resolved from the folder that holds the link, so this one leads from
  // S to the file in A.
  fs::create_symlink("../A/core7.swf", skinFolder / "out.swf");
  fs::create_symlink(outside, skinFolder / "absolute-link.swf");
  fs::create_symlink("m1.swf", skinFolder / "in.swf");
  // With this link "sub/core7.swf" has no ".." and looks as if it were inside the skin folder.
  // Only resolving links shows that it is not.
  fs::create_symlink("../A", skinFolder / "sub");

  struct Row {
    const char* id;
    std::string src;
    bool copied;
  };
  // Dots are folded as text first: "./m/../m1.swf" works although there is no folder m, and
  // "x/../../A/core7.swf" becomes "../A/core7.swf", which leaves the folder. Backslashes count as
  // separators. An absolute source is refused even when it names a file inside the folder.
  const Row rows[] = {
      {"dotted", "./m/../m1.swf", true},
      {"backslashes", ".\\m1.swf", true},
      {"link inside", "in.swf", true},
      {"parent", "../A/core7.swf", false},
      {"deep parent", "x/../../A/core7.swf", false},
      {"absolute", "/etc/hostname", false},
      {"absolute into the folder", (skinFolder / "m1.swf").string(), false},
      {"link out", "out.swf", false},
      {"absolute link", "absolute-link.swf", false},
      {"linked folder", "sub/core7.swf", false},
  };
  // The modules share one descriptor and version 7, so the id alone selects the row under test.
  std::string modules;
  for (const Row& row : rows)
    modules += std::string("<module id=\"") + row.id + "\" src=\"" + row.src + "\" swfVersion=\"7\"/>";
  const auto skinXml = folder.write(
      "S/skin.xml", R"(<skin xmlns="http://www.torvane.com/lumbrel/skin" id="S" name="S" factoryName="">)"
                    R"(<cores><core src="../A/core7.swf" swfVersion="7"/></cores><modules>)" +
                        modules +
                        R"(</modules><simplePreview><background src="b.png"/>)"
                        R"(<slideArea left="0" top="0" width="1" height="1"/></simplePreview></skin>)");
  // Building the skin succeeds despite the sources that point outside; they are turned down only
  // when a piece is looked up or saved.
  const CSkin skin(skinXml.wstring());
  const std::string m1 = ScratchFolder::read(skinFolder / "m1.swf");
  const fs::path destination = folder.path() / "piece.swf";

  EXPECT_EQ(skin.FindSkinModule(7, L"dotted").GetFilePath(), (skinFolder / "m1.swf").wstring());
  // A refused source gives an empty path instead of an exception, and the save then reports it
  // like a missing file.
  EXPECT_EQ(skin.FindSkinModule(7, L"parent").GetFilePath(), L"");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    // Removed first, so that the copy of an earlier row can neither pass for this row's result nor
    // hide that a refused save created a file.
    fs::remove(destination);
    const std::wstring id = kmtutils::DecodeUtf8(row.id);
    if (row.copied) {
      skin.SaveSkinModule(destination.wstring(), 7, id);
      EXPECT_EQ(ScratchFolder::read(destination), m1);
    } else {
      try {
        skin.SaveSkinModule(destination.wstring(), 7, id);
        ADD_FAILURE() << "copied";
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "skin module file doesn't exist");
      }
      EXPECT_FALSE(fs::exists(destination));
    }
  }
  try {
    // The core's source also leads to A, so the same rule is checked on the other save method.
    skin.SaveCoreModule(destination.wstring(), 7);
    ADD_FAILURE() << "copied";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "skin core file doesn't exist");
  }
}

}  // namespace
