/*
 * Builds manifests through the model's factories, writes them to scratch folders and compares what
 * is on disk with what the format expects. The helpers stack: MakePassing and Graded feed
 * SmallManifest, and ReferenceManifest extends that one, so a change to the small manifest also
 * changes the reference output. SaveManifest takes a schema text and can end in a validation
 * failure, while WriteManifest takes none and serves where two outputs are only compared. Failures
 * arrive as CException, whose text is checked together with the state of the file left behind.
 */
#include "libblackboard/manifest_writer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <functional>
#include <string>

#include "kmtutils/resources.h"
#include "libblackboard/exception.h"
#include "testsupport/fixtures.h"
#include "testsupport/locale_guard.h"
#include "testsupport/run_program.h"
#include "testsupport/scratch_folder.h"

namespace {

using namespace libblackboard;
using testsupport::ScratchFolder;

// The schema text embedded as a resource. xmllint gets the schema as a file through
// LIBBLACKBOARD_SCHEMA instead, so the two judges read it from different places.
std::string Schema() { return kmtutils::LoadRcdataString(kManifestSchemaResourceId); }

// The model has no class of its own for these two kinds; the writer takes any implementation.
class CSimpleItem : public IItem {
public:
  CSimpleItem(std::wstring id, std::wstring title) : id_(std::move(id)), title_(std::move(title)) {}
  const std::wstring& GetId() const override { return id_; }
  void SetId(const std::wstring& id) override { id_ = id; }
  // Double dispatch: the item tells its kind by the visitor method it calls, so code that holds
  // only an IItem needs no cast.
  void Accept(IItemVisitor& visitor) override { visitor.VisitItem(*this); }
  const std::wstring& GetTitle() const override { return title_; }
  void SetTitle(const std::wstring& title) override { title_ = title; }

private:
  std::wstring id_;
  std::wstring title_;
};

class CPercentageGrade : public IPercentageGrade {
public:
  explicit CPercentageGrade(double value) : value_(value) {}
  void Accept(IGradeVisitor& visitor) override { visitor.VisitPercentageGrade(*this); }
  double GetValue() const override { return value_; }

private:
  double value_;
};

// Passing is deduced from the factory that made the object, so passings by percent and by score
// both fit. The value is set through that type, and the return converts the pointer to the common
// IPassing base.
template <class Passing>
std::shared_ptr<IPassing> MakePassing(double value, std::shared_ptr<Passing> passing)
{
  passing->SetValue(value);
  return passing;
}

std::shared_ptr<IGradedItem> Graded(const std::wstring& id, const std::wstring& title, double weight,
                                    std::shared_ptr<IPassing> passing)
{
  auto item = CreateGradedItem();
  item->SetId(id);
  item->SetTitle(title);
  item->SetWeight(weight);
  // May be null: the row for a graded item without passing hands in nullptr to provoke the
  // writer's own error.
  item->SetPassing(std::move(passing));
  return item;
}

// A valid manifest: a title, a start page of 720 by 540 and one graded item "quiz".
std::shared_ptr<IManifest> SmallManifest()
{
  auto manifest = CreateManifest();
  const auto content = manifest->GetContent();
  content->SetTitle(L"Course");
  content->GetEntry()->SetPath(L"index.html");
  auto dimensions = CreateDimensions();
  dimensions->SetWidth(720);
  dimensions->SetHeight(540);
  content->GetEntry()->SetDimensions(dimensions);
  content->GetItems()->AddItem(Graded(L"quiz", L"Quiz", 1.0, MakePassing(80, CreatePassingPercent())));
  return manifest;
}

// Every element of the format, items of both kinds interleaved, texts that need escaping,
// all three line ends in the description and the three number forms that matter.
std::shared_ptr<IManifest> ReferenceManifest()
{
  // "quiz" is already in the list, so the model ends up as quiz, intro, outro, quiz3, while the
  // expected file has quiz, quiz3, intro, outro.
  auto manifest = SmallManifest();
  const auto content = manifest->GetContent();
  content->SetTitle(L"Pr\u00fcfung <1> & \"2\"");
  content->SetDescription(L"a\r\nb\rc\nd");
  content->GetEntry()->SetPath(L"res/index.html");
  const auto items = content->GetItems();
  items->AddItem(std::make_shared<CSimpleItem>(L"intro", L"Intro"));
  // 100.0 keeps the division in floating point. With integers 100 / 3 would be 33, and the long
  // form 33.3333333333333 would go untested.
  auto quiz3 = Graded(L"quiz3", L"", 100.0 / 3, MakePassing(100.0 / 3, CreatePassingScore()));
  quiz3->SetMaxScore(62.5);
  items->AddItem(std::make_shared<CSimpleItem>(L"outro", L""));
  items->AddItem(quiz3);
  auto total = CreateScoreGrade();
  total->SetValue(100.0 / 3);
  total->SetPassing(MakePassing(62.5, CreatePassingPercent()));
  content->SetTotalGrade(total);
  return manifest;
}

// Graded items first, each kind in insertion order; "maxScore" only where set, "weight" always;
// 1, 62.5 and 100/3 as 1, 62.5 and 33.3333333333333; every line end LF.
TEST(BlackboardWriter, WritesTheReferenceManifest)
{
  ScratchFolder folder;
  const auto path = folder.path() / "tvmanifest.xml";
  SaveManifest(ReferenceManifest(), path.wstring(), Schema());
  const std::string written = ScratchFolder::read(path);
  // Compares the full text, so indentation and attribute order count too; an intended change of
  // the output needs reference.xml changed with it.
  EXPECT_EQ(written, ScratchFolder::read(testsupport::FixturePath("reference.xml")));
  // Checked apart from the fixture, because the comparison above would still pass if both files
  // held a CR.
  EXPECT_EQ(written.find('\r'), std::string::npos);
  // A second opinion from a separate program: exit code 0 means that the document is valid, and
  // --nonet keeps xmllint off the network.
  EXPECT_EQ(testsupport::RunProgram(
                {"/usr/bin/xmllint", "--noout", "--nonet", "--schema", LIBBLACKBOARD_SCHEMA, path.string()}),
            0);
}

TEST(BlackboardWriter, RealsDoNotFollowTheProcessLocale)
{
  ScratchFolder folder;
  const auto plain = folder.path() / "plain.xml";
  // The yardstick has to be written before the locale changes; written afterwards, both files
  // could carry the same commas and still match.
  WriteManifest(ReferenceManifest(), plain.wstring());
  testsupport::LocaleGuard comma(LC_NUMERIC, TESSALY_COMMA_LOCALES);
  // Without a comma locale in force the comparison would prove nothing, so the test stops here.
  ASSERT_TRUE(comma.active());
  // Also the C++ global locale, which a stream made by the serialiser would take.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), std::setlocale(LC_NUMERIC, nullptr),
                                                              std::locale::numeric));
  const auto commas = folder.path() / "comma.xml";
  WriteManifest(ReferenceManifest(), commas.wstring());
  std::locale::global(previous);
  const std::string written = ScratchFolder::read(commas);
  EXPECT_EQ(written, ScratchFolder::read(plain));
  // One real as element text and one as an attribute value; with a decimal comma they would read
  // 33,3333333333333 and 62,5.
  EXPECT_NE(written.find(">33.3333333333333<"), std::string::npos) << written;
  EXPECT_NE(written.find("\"62.5\""), std::string::npos) << written;
}

TEST(BlackboardWriter, LeavesOutWhatTheModelDoesNotHave)
{
  ScratchFolder folder;
  const auto path = folder.path() / "tvmanifest.xml";
  auto manifest = CreateManifest();
  manifest->GetContent()->SetTitle(L"Course");
  manifest->GetContent()->GetEntry()->SetPath(L"index.html");
  SaveManifest(manifest, path.wstring(), Schema());
  const std::string written = ScratchFolder::read(path);
  // The whole file is spelled out, so an empty items, description, dimensions or totalGrade
  // element would fail the test just as a wrong indent would.
  EXPECT_EQ(written,
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
            "<manifest version=\"1.1\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xsi:noNamespaceSchemaLocation=\"tvmanifest.xsd\">\n"
            "  <content title=\"Course\">\n"
            "    <entry path=\"index.html\"/>\n"
            "  </content>\n"
            "</manifest>\n");
}

TEST(BlackboardWriter, WritesAPercentageGradeAsAnAttribute)
{
  ScratchFolder folder;
  const auto path = folder.path() / "tvmanifest.xml";
  auto manifest = SmallManifest();
  manifest->GetContent()->SetTotalGrade(std::make_shared<CPercentageGrade>(1.0));
  SaveManifest(manifest, path.wstring(), Schema());
  // Looks for a fragment only, since the small manifest also writes its dimensions and its item.
  // Indentation is two spaces per level: totalGrade at depth two gets 4, percentage at depth three
  // gets 6.
  EXPECT_NE(ScratchFolder::read(path).find("<totalGrade>\n      <percentage passingPercent=\"1\"/>\n    </totalGrade>"),
            std::string::npos)
      << ScratchFolder::read(path);
}

TEST(BlackboardWriter, ReportsEachFailureWithItsText)
{
  // The state of the file tells when a failure came. A missing passing leaves it empty, as the
  // writer gives up with the file opened but nothing in it; a schema violation is found only after
  // the full manifest has been written.
  struct Row {
    const char* what;
    std::function<void(IManifest&)> change;
    bool validate;
    std::string text;
    // -1: no file; 0: an empty file; 1: a file with the manifest.
    int file;
  };
  const Row rows[] = {
      {"graded item without passing",
       [](IManifest& m) { m.GetContent()->GetItems()->AddItem(Graded(L"quiz2", L"", 1, nullptr)); }, true,
       "passing for graded item not set", 0},
      {"score grade without passing", [](IManifest& m) { m.GetContent()->SetTotalGrade(CreateScoreGrade()); }, true,
       "passing for score grade not set", 0},
      {"width 0", [](IManifest& m) { m.GetContent()->GetEntry()->GetDimensions()->SetWidth(0); }, true,
       "xml validation failed", 1},
      {"empty content title", [](IManifest& m) { m.GetContent()->SetTitle(L""); }, true, "xml validation failed", 1},
      {"empty item id",
       [](IManifest& m) {
         m.GetContent()->GetItems()->AddItem(Graded(L"", L"", 1, MakePassing(1, CreatePassingScore())));
       },
       true, "xml validation failed", 1},
      {"negative weight",
       [](IManifest& m) {
         m.GetContent()->GetItems()->AddItem(Graded(L"w", L"", -1, MakePassing(1, CreatePassingScore())));
       },
       true, "xml validation failed", 1},
      {"percent above 100",
       [](IManifest& m) {
         m.GetContent()->GetItems()->AddItem(Graded(L"p", L"", 1, MakePassing(100.5, CreatePassingPercent())));
       },
       true, "xml validation failed", 1},
      {"width 0 without a schema", [](IManifest& m) { m.GetContent()->GetEntry()->GetDimensions()->SetWidth(0); },
       false, "", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ScratchFolder folder;
    const auto path = folder.path() / "tvmanifest.xml";
    // An earlier file is replaced whatever happens next.
    folder.write("tvmanifest.xml", "old");
    // Built anew for each row, because change edits the manifest in place and would otherwise
    // carry one row's defect into the next.
    auto manifest = SmallManifest();
    row.change(*manifest);
    std::string text;
    try {
      // The last row repeats the width of 0 without a schema and expects no exception: that limit
      // belongs to the schema, not to the writer.
      SaveManifest(manifest, path.wstring(), row.validate ? Schema() : std::string());
    } catch (const CException& e) {
      text = e.what();
    }
    EXPECT_EQ(text, row.text);
    // Fatal, because file_size below throws for a path that does not exist.
    ASSERT_TRUE(std::filesystem::exists(path));
    if (row.file == 0)
      EXPECT_EQ(std::filesystem::file_size(path), 0u);
    else
      EXPECT_NE(ScratchFolder::read(path).find("<manifest"), std::string::npos);
  }
}

TEST(BlackboardWriter, NamesTheFileItCannotOpen)
{
  ScratchFolder folder;
  const auto path = folder.path() / "missing" / "tvmanifest.xml";
  try {
    SaveManifest(SmallManifest(), path.wstring(), Schema());
    FAIL() << "wrote into a missing folder";
  } catch (const CException& e) {
    EXPECT_EQ(e.GetText(), L"open file for xml writing: " + path.wstring());
  }
  // The writer must not create the missing folder by itself.
  EXPECT_FALSE(std::filesystem::exists(path.parent_path()));
}

}  // namespace
