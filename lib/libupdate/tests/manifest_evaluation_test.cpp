/*
 * Feeds update manifests to CUpdateQuery::EvaluateManifest and compares the status, version,
 * address and notes it leaves in the result. One table serves two tests: the first evaluates every
 * row, the second has xmllint check the rows marked schemaOrder against the schema, so that the
 * samples stay real documents. A last test covers the result's own reset.
 */
#include <gtest/gtest.h>

#include <libupdate/update_query.h>
#include <testsupport/run_program.h>
#include <testsupport/scratch_folder.h>

#include <string>

namespace {

using libupdate::CCheckUpdatesResult;

// The notes are HTML escaped inside XML. Reading the element undoes the escaping, so &lt;p&gt; is
// expected back as a plain tag.
const std::string kMinor =
    R"(<minorUpdate product="abc" version="6.2.2.5" releaseDate="2026-01-02" downloadUrl="https://dl.example.test/setup.exe">)"
    R"(<releaseNotes>&lt;p&gt;minor&lt;/p&gt;</releaseNotes></minorUpdate>)";
const std::string kMajor =
    R"(<majorUpdate product="abc" version="7.0.0.1" releaseDate="2026-02-03" informationUrl="https://www.example.test/7">)"
    R"(<releaseNotes>&lt;p&gt;major&lt;/p&gt;</releaseNotes></majorUpdate>)";
// With no informationUrl there is nowhere to send the user, so this major update is skipped
// without making the manifest a failure.
const std::string kMajorWithoutPage = R"(<majorUpdate product="abc" version="7.0.0.1" releaseDate="2026-02-03"/>)";
// A version without a dot has no part to cut off: the whole 7 is compared with the remembered
// major version.
const std::string kMajorSeven =
    R"(<majorUpdate product="abc" version="7" releaseDate="2026-02-03" informationUrl="https://www.example.test/7"/>)";

std::string Manifest(const std::string& children) { return "<availableUpdates>" + children + "</availableUpdates>"; }

// What the result must hold afterwards. Status 1 is a minor update, 2 no update, 3 a major update
// and 5 a failure; with 2 and 5 the other fields are empty.
struct Expected {
  int status;
  const wchar_t* version;
  const wchar_t* url;
  const char* notes;
};
const Expected kMinorOffer{1, L"6.2.2.5", L"https://dl.example.test/setup.exe", "<p>minor</p>"};
const Expected kMajorOffer{3, L"7.0.0.1", L"https://www.example.test/7", "<p>major</p>"};
const Expected kNothing{2, L"", L"", ""};
const Expected kFailed{5, L"", L"", ""};

struct Case {
  const char* name;
  std::string body;
  bool runningVersionDiffers;
  const wchar_t* majorVersion;
  Expected expected;
  bool schemaOrder;  // also a valid document by the schema
};

const Case kCases[] = {
    {"minor only", Manifest(kMinor), false, L"", kMinorOffer, true},
    {"no update", Manifest(""), false, L"", kNothing, true},
    {"major, another version runs", Manifest(kMinor + kMajor), true, L"7", kMajorOffer, true},
    {"major, another major remembered", Manifest(kMajor), false, L"6", kMajorOffer, true},
    {"major suppressed beside a minor", Manifest(kMinor + kMajor), false, L"7", kMinorOffer, true},
    {"major suppressed alone", Manifest(kMajor), false, L"7", kNothing, true},
    {"major without information page", Manifest(kMajorWithoutPage), true, L"", kNothing, true},
    {"major without page beside a minor", Manifest(kMinor + kMajorWithoutPage), true, L"", kMinorOffer, true},
    {"version without a dot is its own major", Manifest(kMajorSeven), false, L"7", kNothing, true},
    {"version without a dot offered", Manifest(kMajorSeven), false, L"6", {3, L"7", L"https://www.example.test/7", ""}, true},
    {"children reversed, unknown and repeated elements",
     "<availableUpdates><news/>" + kMajor +
         R"(<majorUpdate product="x" version="9.0" releaseDate="2026-01-01" informationUrl="https://no/"/>)" +
         R"(<minorUpdate product="abc" version="6.2.2.5" releaseDate="2026-01-02" downloadUrl="https://dl.example.test/setup.exe" extra="1">)"
         R"(<mirror/><releaseNotes>&lt;p&gt;minor&lt;/p&gt;</releaseNotes><releaseNotes>second</releaseNotes></minorUpdate>)"
         R"(<minorUpdate product="x" version="0.1" releaseDate="2026-01-01" downloadUrl="https://no/"/></availableUpdates>)",
     false, L"7", kMinorOffer, false},
    {"xsi:type of the declared type",
     R"(<availableUpdates xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
     R"(<minorUpdate xsi:type="CT_MinorUpdate" product="abc" version="6.2.2.5" releaseDate="2026-01-02" downloadUrl="https://dl.example.test/setup.exe">)"
     R"(<releaseNotes>&lt;p&gt;minor&lt;/p&gt;</releaseNotes></minorUpdate></availableUpdates>)",
     false, L"", kMinorOffer, true},
    {"xsi:type of an unrelated type",
     R"(<availableUpdates xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
     R"(<minorUpdate xsi:type="CT_AvailableUpdates" product="abc" version="1" releaseDate="2026-01-02" downloadUrl="https://d/"/></availableUpdates>)",
     false, L"", kFailed, false},
    {"encoding from the declaration",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><availableUpdates><minorUpdate product=\"abc\" version=\"6.3\" "
     "releaseDate=\"2026-01-02\" downloadUrl=\"https://d/caf\xe9\"><releaseNotes>caf\xe9</releaseNotes></minorUpdate>"
     "</availableUpdates>",
     false, L"", {1, L"6.3", L"https://d/caf\u00e9", "caf\xc3\xa9"}, false},
    {"minor without downloadUrl",
     Manifest(R"(<minorUpdate product="abc" version="6.2.2.5" releaseDate="2026-01-02"/>)"), false, L"", kFailed, false},
    {"minor without downloadUrl beside an offered major",
     Manifest(R"(<minorUpdate product="abc" version="6.2.2.5" releaseDate="2026-01-02"/>)" + kMajor), true, L"", kFailed,
     false},
    {"major without releaseDate",
     Manifest(R"(<majorUpdate product="abc" version="7.0" informationUrl="https://i/"/>)"), true, L"", kFailed, false},
    {"empty body", "", false, L"", kFailed, false},
    {"not well-formed", "<availableUpdates>", false, L"", kFailed, false},
    {"another root", "<updates>" + kMinor + "</updates>", false, L"", kFailed, false},
    {"root in a namespace", R"(<availableUpdates xmlns="urn:updates"/>)", false, L"", kFailed, false},
    {"a DOCTYPE", "<!DOCTYPE availableUpdates>" + Manifest(kMinor), false, L"", kFailed, false},
    {"an entity declaration",
     R"(<!DOCTYPE availableUpdates [<!ENTITY n "x">]><availableUpdates><minorUpdate product="&n;" version="1" releaseDate="2026-01-02" downloadUrl="https://d/"/></availableUpdates>)",
     false, L"", kFailed, false},
};

// One query object serves all rows, so a row must not depend on what the one before left in it.
TEST(EvaluateManifest, Table)
{
  libupdate::CUpdateQuery query;
  for (const Case& c : kCases) {
    CCheckUpdatesResult result;
    // What an earlier check left behind never shows through.
    result.SetStatus(1);
    result.SetVersion(L"old");
    result.SetUrl(L"https://old/");
    result.SetReleaseNotes("old");
    result.SetResponse(L"kept");
    // Evaluation writes four of the five fields. The response belongs to the caller and must come
    // through unchanged, on failures too.
    query.EvaluateManifest(c.body, result, c.runningVersionDiffers, c.majorVersion);
    EXPECT_EQ(result.GetStatus(), c.expected.status) << c.name;
    EXPECT_EQ(result.GetVersion(), c.expected.version) << c.name;
    EXPECT_EQ(result.GetUrl(), c.expected.url) << c.name;
    EXPECT_EQ(result.GetReleaseNotes(), c.expected.notes) << c.name;
    EXPECT_EQ(result.GetResponse(), L"kept") << c.name;
  }
}

// The schema's path is compiled in as LIBUPDATE_SCHEMA, and xmllint has to be installed under
// /usr/bin. Its exit code is 0 only for a valid document.
TEST(EvaluateManifest, ManifestsInSchemaOrderAreValid)
{
  testsupport::ScratchFolder folder;
  int checked = 0;
  for (const Case& c : kCases) {
    // Unmarked rows are left out: some are broken on purpose, others use an order or extra
    // elements that only the reader accepts.
    if (!c.schemaOrder) continue;
    const auto file = folder.write("manifest.xml", c.body);
    EXPECT_EQ(testsupport::RunProgram({"/usr/bin/xmllint", "--noout", "--schema", LIBUPDATE_SCHEMA, file.string()}), 0)
        << c.name;
    ++checked;
  }
  // Keeps the test from passing with nothing checked. Eleven rows carry the mark, so a few may go
  // before this fails.
  EXPECT_GE(checked, 8);
  // The schema is strict where the reader is lenient.
  const auto reversed = folder.write("reversed.xml", Manifest(kMajor + kMinor));
  // The loop has already shown that the tool and the schema work, so a nonzero code here means
  // that the order was refused.
  EXPECT_NE(testsupport::RunProgram({"/usr/bin/xmllint", "--noout", "--schema", LIBUPDATE_SCHEMA, reversed.string()}), 0);
}

// A new result and a reset one are alike: status 4, not checked, which differs from 2, checked and
// nothing found.
TEST(CheckUpdatesResult, ResetEmptiesEverything)
{
  CCheckUpdatesResult result;
  EXPECT_EQ(result.GetStatus(), 4);
  result.SetStatus(3);
  result.SetVersion(L"7");
  result.SetUrl(L"u");
  result.SetReleaseNotes("n");
  result.SetResponse(L"r");
  result.Reset();
  EXPECT_EQ(result.GetStatus(), 4);
  EXPECT_EQ(result.GetVersion(), L"");
  EXPECT_EQ(result.GetUrl(), L"");
  EXPECT_EQ(result.GetReleaseNotes(), "");
  EXPECT_EQ(result.GetResponse(), L"");
}

}  // namespace
