/*
 * Runs CQuizClipboard against a scripted movie, a fake system clipboard and a scratch data folder,
 * and checks the files on disk together with the calls the movie received. A copy puts the
 * resource files into a folder of their own below the clipboard folder and the XML text onto the
 * clipboard. A paste reads that text, asks the movie for its resource map and for new ids, brings
 * the files into the work folder and sends the movie the questions with a renaming. Later tests
 * cover refused names, unreadable copies, content type reports and the removal of old copy
 * folders.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <ostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include <kmtutils/clipboard.h>
#include <libflashplayer/flash_player.h>
#include <libflashplayer/flash_types.h>
#include <libflashplayer/scripted_movie.h>
#include <testsupport/environment_guard.h>
#include <testsupport/scratch_folder.h>
#include <ui/fake_clipboard.h>

#include "mainframe/quiz_clipboard.h"

namespace mainframe {
namespace {

namespace fs = std::filesystem;
using libflashplayer::CExternalInterfaceCall;
using libflashplayer::CScriptedMovie;
using Files = std::map<std::string, std::string>;

// Every file below the folder, by path relative to it, with its bytes.
Files FilesBelow(const fs::path& folder)
{
  Files files;
  std::error_code error;
  // The error_code overloads do not throw, so a folder that does not exist gives an empty map.
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // Only regular files are listed, so an empty folder does not show here; tests that care about
    // those use SubFolders.
    if (it->is_regular_file())
      files[fs::relative(it->path(), folder).string()] = testsupport::ScratchFolder::read(it->path());
  }
  return files;
}

// Lists direct children only. The order of a directory listing is unspecified, so callers compare
// the names themselves only where at most one folder is expected.
std::vector<std::string> SubFolders(const fs::path& folder)
{
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_directory())
      names.push_back(it->path().filename().string());
  }
  return names;
}

boost::shared_ptr<libflashplayer::IFlashType> Text(const std::wstring& text)
{
  return boost::shared_ptr<libflashplayer::IFlashType>(new libflashplayer::CStringType(text));
}

// Gives each test its own data folder, clipboard and movie. A test can make several CQuizClipboard
// objects, which then share that clipboard and movie just as two open quizzes would share the
// system clipboard.
class QuizClipboardTest : public ::testing::Test {
protected:
  QuizClipboardTest()
  {
    // Hands out the queued ids from the front, one for each request. When the queue is empty the
    // answer is an empty string, so a test that queues too few ids sees entries dropped rather
    // than a crash.
    movie->OnCall(L"GenerateResourceId", [this](CScriptedMovie& m, const CExternalInterfaceCall&) {
      std::wstring id;
      if (!ids.empty()) {
        id = ids.front();
        ids.pop_front();
      }
      m.Answer(L"GenerateResourceId", libflashplayer::CFlashType(Text(id)));
    });
  }

  // The work folder is set before Initialize. All clipboards made here talk to the same player, so
  // calls from a copying and a pasting instance end up in one record.
  std::unique_ptr<CQuizClipboard> MakeClipboard(const fs::path& work)
  {
    auto clipboard = std::make_unique<CQuizClipboard>();
    clipboard->SetWorkFolder(work.wstring());
    clipboard->Initialize(nullptr, player);
    return clipboard;
  }

  // What the open quiz lists, as the movie answers "GetResourcesMap".
  void SetQuizResources(const ResourceMap& resources)
  {
    auto object = boost::shared_ptr<libflashplayer::IObjectType>(new libflashplayer::CObjectType);
    for (const auto& [id, file] : resources)
      object->Set(id, Text(file));
    movie->Answer(L"GetResourcesMap", libflashplayer::CFlashType(object));
  }

  // Returns the calls in the order they were recorded. The pointers still belong to the movie's
  // record, so use them only while the movie keeps it.
  std::vector<const CExternalInterfaceCall*> CallsOf(const std::wstring& name) const
  {
    std::vector<const CExternalInterfaceCall*> calls;
    for (const auto& record : movie->Record().calls) {
      if (record.call && record.call->GetFunctionName() == name)
        calls.push_back(record.call.get());
    }
    return calls;
  }

  // The renaming the movie got with the last "PasteQuestions", as "pasted>id|src" in key order;
  // every value must be an object of exactly the strings "id" and "src".
  std::string LastPasteRenaming() const
  {
    // The text "(no paste)" keeps a paste that was not sent apart from one sent with an empty
    // renaming, which gives an empty string.
    const auto calls = CallsOf(L"PasteQuestions");
    if (calls.empty())
      return "(no paste)";
    const CExternalInterfaceCall& call = *calls.back();
    EXPECT_EQ(call.GetArgumentCount(), 2u);
    const libflashplayer::IObjectType& renaming = call.GetObjectArgument(1);
    std::wstring text;
    for (std::size_t i = 0; i < renaming.GetCount(); ++i) {
      const std::wstring key = renaming.GetAt(i);
      const auto* entry = dynamic_cast<const libflashplayer::IObjectType*>(renaming.Get(key).get());
      // The order of these checks matters: a value that is not an object makes the cast null, and
      // the count and names are tested before the entries are fetched and dereferenced.
      if (!entry || entry->GetCount() != 2 || entry->GetAt(0) != L"id" || entry->GetAt(1) != L"src" ||
          entry->Get(L"id")->GetTypeName() != L"string" || entry->Get(L"src")->GetTypeName() != L"string")
        return "(bad entry " + std::string(key.begin(), key.end()) + ")";
      text += (text.empty() ? L"" : L";") + key + L">" + entry->Get(L"id")->ToString() + L"|" +
              entry->Get(L"src")->ToString();
    }
    // Copies character by character, which is right only for ASCII; the ids and names in these
    // tests keep to that.
    return std::string(text.begin(), text.end());
  }

  // The declaration order of these members matters. The folder must exist before the paths built
  // from it, XDG_DATA_HOME must be set before a clipboard is made, and the fake must be there
  // before it is installed. Destruction runs backwards, so the fake is uninstalled before it goes
  // and the environment is restored before the scratch folder is released.
  testsupport::ScratchFolder scratch;
  fs::path appData = scratch.path() / "appdata";
  testsupport::EnvironmentGuard xdg{"XDG_DATA_HOME", appData.c_str()};
  fs::path clipboardFolder = appData / "Torvane" / "Examora Clipboard";
  ui::CFakeClipboard fake;
  ui::CScopedInstall<ui::IClipboard> install{fake};
  std::shared_ptr<CScriptedMovie> movie = CScriptedMovie::Create();
  std::shared_ptr<libflashplayer::IFlashPlayer> player = std::make_shared<libflashplayer::CFlashPlayer>(movie);
  std::deque<std::wstring> ids;
};

TEST_F(QuizClipboardTest, CopyPutsQuestionsAndFilesWhereAnotherQuizPastesThem)
{
  scratch.write("source/img1.png", "PNG-one");
  scratch.write("source/snd.mp3", "MP3");
  auto source = MakeClipboard(scratch.path() / "source");
  // No copy has been made yet, so this shows that setting up the clipboard already creates the
  // folder, open to its owner alone.
  struct stat info {};
  ASSERT_EQ(::stat(clipboardFolder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // The text already contains an entity. It must come back from the paste exactly like this,
  // neither escaped a second time nor unescaped.
  source->CopyQuestions(L"<q>x &amp; y</q>", {{L"img1", L"img1.png"}, {L"s", L"snd.mp3"}});
  const auto complete = CallsOf(L"QuestionsCopyComplete");
  ASSERT_EQ(complete.size(), 1u);
  EXPECT_TRUE(complete[0]->GetBooleanArgument(0));
  const auto types = CallsOf(L"ClipboardContentTypeChanged");
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types[0]->GetStringArgument(0), L"questions");
  const auto copies = SubFolders(clipboardFolder);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(FilesBelow(clipboardFolder / copies[0]), (Files{{"img1.png", "PNG-one"}, {"snd.mp3", "MP3"}}));

  // Ids are used in the key order of the resource map: img1 takes r7 and s takes r8. The new file
  // name is the id with the old extension, so snd.mp3 becomes r8.mp3.
  ids = {L"r7", L"r8"};
  scratch.write("target/keep.png", "other");
  SetQuizResources({{L"k", L"keep.png"}});
  auto target = MakeClipboard(scratch.path() / "target");
  target->PasteQuestions();
  const auto pastes = CallsOf(L"PasteQuestions");
  ASSERT_EQ(pastes.size(), 1u);
  EXPECT_EQ(pastes[0]->GetStringArgument(0), L"<q>x &amp; y</q>");
  EXPECT_EQ(LastPasteRenaming(), "img1>r7|r7.png;s>r8|r8.mp3");
  EXPECT_EQ(FilesBelow(scratch.path() / "target"),
            (Files{{"keep.png", "other"}, {"r7.png", "PNG-one"}, {"r8.mp3", "MP3"}}));
}

TEST_F(QuizClipboardTest, EachCopyHasItsOwnFolderAndTheLastOneStays)
{
  scratch.write("work/a.png", "A");
  auto clipboard = MakeClipboard(scratch.path() / "work");
  clipboard->CopyQuestions(L"<q/>", {{L"a", L"a.png"}});
  const auto first = SubFolders(clipboardFolder);
  // A copy without resources still gets a folder, an empty one. That is why one subfolder is
  // expected below although no files are left.
  clipboard->CopyQuestions(L"<q/>", {});
  const auto second = SubFolders(clipboardFolder);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(first[0], second[0]);
  EXPECT_TRUE(FilesBelow(clipboardFolder).empty());
  const auto complete = CallsOf(L"QuestionsCopyComplete");
  ASSERT_EQ(complete.size(), 2u);
  EXPECT_TRUE(complete[1]->GetBooleanArgument(0));
}

TEST_F(QuizClipboardTest, FailedCopyReportsFalseAndLeavesTheEarlierCopy)
{
  scratch.write("work/a.png", "A");
  auto clipboard = MakeClipboard(scratch.path() / "work");
  clipboard->CopyQuestions(L"<first/>", {{L"a", L"a.png"}});
  const Files before = FilesBelow(clipboardFolder);

  struct Case {
    const char* name;
    ResourceMap resources;
  };
  // The first case lists a good file before the missing one, so the copy fails after part of it
  // could be done, and that part must not stay behind. The other names would leave the work folder
  // or enter a subfolder of it.
  const std::vector<Case> cases = {
      {"missing file", {{L"a", L"a.png"}, {L"m", L"missing.png"}}},
      {"quiz map leaving the work folder", {{L"x", L"../../x"}}},
      {"absolute name", {{L"x", L"/etc/passwd"}}},
      {"name with a folder", {{L"x", L"sub/a.png"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clipboard->CopyQuestions(L"<second/>", c.resources);
    const auto complete = CallsOf(L"QuestionsCopyComplete");
    EXPECT_FALSE(complete.back()->GetBooleanArgument(0));
    EXPECT_EQ(FilesBelow(clipboardFolder), before);
    EXPECT_EQ(SubFolders(clipboardFolder).size(), 1u);
    std::wstring text;
    // Reads the clipboard directly. The text of the first copy must still be there, in its escaped
    // form, since its files are also still on disk.
    kmtutils::CClipboard reader;
    ASSERT_TRUE(reader.GetText(clipboard->GetFormat(), text));
    EXPECT_NE(text.find(L"&lt;first/&gt;"), std::wstring::npos);
  }
}

struct PasteCase {
  const char* name;
  Files copied;                // copied files, by name, in the copying quiz's work folder
  ResourceMap copiedMap;       // the copy's resource map
  Files quizFiles;             // the pasting quiz's work folder before
  ResourceMap quizMap;         // what its movie lists
  std::deque<std::wstring> ids;  // what the movie generates, in order
  std::string renaming;        // what "PasteQuestions" gets
  Files quizFilesAfter;
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

// Combines the shared fixture with a parameter, so the paste cases use the same movie, clipboard
// and folders as the plain tests.
class PasteTest : public QuizClipboardTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteTest, BringsFilesIntoTheOpenQuiz)
{
  const PasteCase& c = GetParam();
  for (const auto& [name, bytes] : c.copied)
    scratch.write("source/" + name, bytes);
  // Needed for cases with no quiz files, where nothing else in this test would create the folder.
  fs::create_directories(scratch.path() / "target");
  for (const auto& [name, bytes] : c.quizFiles)
    scratch.write("target/" + name, bytes);
  // This clipboard object is gone at the end of the statement, so the paste below has to work from
  // the clipboard text and the copied files alone.
  MakeClipboard(scratch.path() / "source")->CopyQuestions(L"<q/>", c.copiedMap);
  ASSERT_TRUE(CallsOf(L"QuestionsCopyComplete").at(0)->GetBooleanArgument(0));

  SetQuizResources(c.quizMap);
  ids = c.ids;
  MakeClipboard(scratch.path() / "target")->PasteQuestions();
  EXPECT_EQ(LastPasteRenaming(), c.renaming);
  EXPECT_EQ(FilesBelow(scratch.path() / "target"), c.quizFilesAfter);
}

// A file counts as already present only if bytes and extension both match; then p maps to the
// quiz's own e.png and no file is added. An image with an equation must match in both files. A new
// equation takes its name from the image and its id from the queue: with N and M queued, p becomes
// N with N.png and q becomes M with N.eq. An entry is dropped when its new id is empty, taken or
// refused, or when its target file exists, and existing files keep their bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasteTest,
    ::testing::Values(
        PasteCase{"IdenticalImageMapsToTheQuizOwn", {{"a.png", "PNG-1"}}, {{L"p", L"a.png"}},
                  {{"e.png", "PNG-1"}}, {{L"e", L"e.png"}}, {L"n"}, "p>e|e.png", {{"e.png", "PNG-1"}}},
        PasteCase{"SameSizeOtherBytesIsNew", {{"a.png", "PNG-1"}}, {{L"p", L"a.png"}}, {{"e.png", "PNG-2"}},
                  {{L"e", L"e.png"}}, {L"n"}, "p>n|n.png", {{"e.png", "PNG-2"}, {"n.png", "PNG-1"}}},
        PasteCase{"SameBytesOtherExtensionIsNew", {{"a.png", "PNG-1"}}, {{L"p", L"a.png"}},
                  {{"e.jpg", "PNG-1"}}, {{L"e", L"e.jpg"}}, {L"n"}, "p>n|n.png",
                  {{"e.jpg", "PNG-1"}, {"n.png", "PNG-1"}}},
        PasteCase{"EquationTravelsWithItsImage", {{"x.png", "IMG"}, {"x.eq", "EQ"}},
                  {{L"p", L"x.png"}, {L"q", L"x.eq"}}, {}, {}, {L"N", L"M"}, "p>N|N.png;q>M|N.eq",
                  {{"N.png", "IMG"}, {"N.eq", "EQ"}}},
        PasteCase{"IdenticalEquationImageMapsBoth", {{"x.png", "IMG"}, {"x.eq", "EQ"}},
                  {{L"p", L"x.png"}, {L"q", L"x.eq"}}, {{"e.png", "IMG"}, {"e.eq", "EQ"}},
                  {{L"e", L"e.png"}, {L"f", L"e.eq"}}, {L"N"}, "p>e|e.png;q>f|e.eq",
                  {{"e.png", "IMG"}, {"e.eq", "EQ"}}},
        PasteCase{"OtherEquationSourceMakesItNew", {{"x.png", "IMG"}, {"x.eq", "EQ"}},
                  {{L"p", L"x.png"}, {L"q", L"x.eq"}}, {{"e.png", "IMG"}, {"e.eq", "EQ2"}},
                  {{L"e", L"e.png"}, {L"f", L"e.eq"}}, {L"N", L"M"}, "p>N|N.png;q>M|N.eq",
                  {{"e.png", "IMG"}, {"e.eq", "EQ2"}, {"N.png", "IMG"}, {"N.eq", "EQ"}}},
        PasteCase{"QuizImageWithoutSourceMakesItNew", {{"x.png", "IMG"}, {"x.eq", "EQ"}},
                  {{L"p", L"x.png"}, {L"q", L"x.eq"}}, {{"e.png", "IMG"}}, {{L"e", L"e.png"}}, {L"N", L"M"},
                  "p>N|N.png;q>M|N.eq", {{"e.png", "IMG"}, {"N.png", "IMG"}, {"N.eq", "EQ"}}},
        PasteCase{"LoneEquationIsIgnored", {{"y.eq", "EQ"}}, {{L"q", L"y.eq"}}, {}, {}, {L"N"}, "", {}},
        PasteCase{"EmptyIdDropsTheEntry", {{"a.png", "A"}, {"b.png", "B"}}, {{L"p", L"a.png"}, {L"r", L"b.png"}},
                  {}, {}, {L"", L"n"}, "r>n|n.png", {{"n.png", "B"}}},
        PasteCase{"IdOfTheQuizDropsTheEntry", {{"a.png", "A"}}, {{L"p", L"a.png"}}, {{"k.jpg", "K"}},
                  {{L"n", L"k.jpg"}}, {L"n"}, "", {{"k.jpg", "K"}}},
        PasteCase{"IdGivenTwiceDropsTheSecond", {{"a.png", "A"}, {"b.png", "B"}},
                  {{L"p", L"a.png"}, {L"r", L"b.png"}}, {}, {}, {L"n", L"n"}, "p>n|n.png", {{"n.png", "A"}}},
        PasteCase{"ExistingTargetDropsTheEntry", {{"a.png", "A"}}, {{L"p", L"a.png"}}, {{"n.png", "theirs"}}, {},
                  {L"n"}, "", {{"n.png", "theirs"}}},
        PasteCase{"ExistingEquationTargetDropsBoth", {{"x.png", "IMG"}, {"x.eq", "EQ"}},
                  {{L"p", L"x.png"}, {L"q", L"x.eq"}}, {{"N.eq", "theirs"}}, {}, {L"N", L"M"}, "",
                  {{"N.eq", "theirs"}}},
        PasteCase{"HostileGeneratedIdIsRefused", {{"a.png", "A"}}, {{L"p", L"a.png"}}, {}, {}, {L"../x"}, "",
                  {}}),
    [](const ::testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

TEST_F(QuizClipboardTest, HostileNamesOnTheClipboardAreDropped)
{
  // The clipboard is started before the files below are written, because starting one clears out
  // folders that do not belong to the current copy.
  auto clipboard = MakeClipboard(scratch.path() / "work");
  fs::create_directories(scratch.path() / "work");
  // Files a careless paste would reach.
  scratch.write("appdata/Torvane/a.png", "outside");
  // Several of the refused names point at files that really exist: from the clipboard folder,
  // a/b.png leads here and ../a.png to the one above. If such a name were followed, a new file
  // would appear in the work folder.
  scratch.write("appdata/Torvane/Examora Clipboard/a/b.png", "nested");
  scratch.write("appdata/Torvane/Examora Clipboard/ok.png", "OK");
  scratch.write("appdata/Torvane/Examora Clipboard/a.abcdefghi", "long");
  scratch.write("appdata/Torvane/Examora Clipboard/a.p g", "space");
  const std::wstring xml =
      L"<copyQuestions><questions>q</questions><resources>"
      L"<resource id=\"h1\" file=\"../a.png\"/><resource id=\"h2\" file=\"..\\a.png\"/>"
      L"<resource id=\"h3\" file=\"a/b.png\"/><resource id=\"h4\" file=\"/etc/passwd\"/>"
      L"<resource id=\"h5\" file=\"a.abcdefghi\"/><resource id=\"h6\" file=\"a.p g\"/>"
      L"<resource id=\"ok\" file=\"ok.png\"/></resources></copyQuestions>";
  kmtutils::CClipboard writer;
  ASSERT_TRUE(writer.SetText(clipboard->GetFormat(), xml, true));
  // The snapshot covers the whole scratch folder, so the final comparison also catches a file
  // written outside the work folder or a source that was moved.
  const Files before = FilesBelow(scratch.path());
  // There is one id for each of the seven entries, yet ok.png must get n1. Refused names are
  // therefore sorted out before an id is requested.
  ids = {L"n1", L"n2", L"n3", L"n4", L"n5", L"n6", L"n7"};
  clipboard->PasteQuestions();
  EXPECT_EQ(LastPasteRenaming(), "ok>n1|n1.png");
  Files expected = before;
  expected["work/n1.png"] = "OK";
  EXPECT_EQ(FilesBelow(scratch.path()), expected);
}

TEST_F(QuizClipboardTest, WorkFolderThatCannotBeWrittenDropsTheEntries)
{
  scratch.write("source/a.png", "A");
  MakeClipboard(scratch.path() / "source")->CopyQuestions(L"<q/>", {{L"p", L"a.png"}});
  // A regular file sits where a parent folder is needed, so the work folder below it cannot be
  // created. The questions are still pasted, with an empty renaming.
  scratch.write("blocked", "a file, not a folder");
  ids = {L"n"};
  MakeClipboard(scratch.path() / "blocked" / "work")->PasteQuestions();
  EXPECT_EQ(LastPasteRenaming(), "");
}

TEST_F(QuizClipboardTest, NothingIsPastedWithoutAReadableCopy)
{
  // The texts fail for different reasons: a wrong root, missing questions, missing resources and
  // no XML at all.
  const std::vector<std::wstring> texts = {
      L"<other><questions>q</questions><resources/></other>",
      L"<copyQuestions><resources/></copyQuestions>",
      L"<copyQuestions><questions>q</questions></copyQuestions>",
      L"not xml",
  };
  auto clipboard = MakeClipboard(scratch.path() / "work");
  // This first paste runs before any text has been put on the clipboard.
  clipboard->PasteQuestions();
  for (const std::wstring& text : texts) {
    kmtutils::CClipboard writer;
    ASSERT_TRUE(writer.SetText(clipboard->GetFormat(), text, true));
    clipboard->PasteQuestions();
  }
  EXPECT_TRUE(CallsOf(L"PasteQuestions").empty());
  // The movie is not even asked for its resources, so the copy has to be read successfully before
  // the quiz is involved.
  EXPECT_TRUE(CallsOf(L"GetResourcesMap").empty());
}

TEST_F(QuizClipboardTest, ContentTypeFollowsWhatTheClipboardHolds)
{
  scratch.write("work/a.png", "A");
  auto clipboard = MakeClipboard(scratch.path() / "work");
  kmtutils::CClipboard other;
  const unsigned image = 8;  // a bitmap another program copied
  struct Step {
    const char* name;
    std::function<void()> change;
    std::wstring type;
  };
  const std::vector<Step> steps = {
      {"empty", [] {}, L"unknown"},
      {"text", [&] { ASSERT_TRUE(other.SetText(ui::CF_UNICODETEXT, L"hello", true)); }, L"text"},
      {"image", [&] { ASSERT_TRUE(other.SetText(image, L"pixels", true)); }, L"unknown"},
      {"questions", [&] { clipboard->CopyQuestions(L"<q/>", {{L"a", L"a.png"}}); }, L"questions"},
      {"text again", [&] { ASSERT_TRUE(other.SetText(ui::CF_UNICODETEXT, L"hello", true)); }, L"text"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // The change comes first, because the report describes what the clipboard holds at the moment
    // of the call. A failed ASSERT inside one of these lambdas leaves only the lambda, and the
    // loop goes on.
    step.change();
    clipboard->ClipboardContentTypeChanged();
    // Only the latest report counts here, since CopyQuestions sends one of its own before the
    // explicit call.
    EXPECT_EQ(CallsOf(L"ClipboardContentTypeChanged").back()->GetStringArgument(0), step.type);
  }
}

TEST_F(QuizClipboardTest, AnotherInstanceKeepsOnlyTheCopyOnTheClipboard)
{
  scratch.write("work/a.png", "A");
  auto first = MakeClipboard(scratch.path() / "work");
  first->CopyQuestions(L"<q/>", {{L"a", L"a.png"}});
  const auto copies = SubFolders(clipboardFolder);
  ASSERT_EQ(copies.size(), 1u);
  // A folder left over from a copy the clipboard no longer names; starting an instance is expected
  // to remove it.
  scratch.write("appdata/Torvane/Examora Clipboard/copy-dead/old.png", "old");

  // While another program holds the clipboard open the copy cannot be read: nothing goes.
  fake.FailNextOpens(2);
  MakeClipboard(scratch.path() / "work2");
  EXPECT_EQ(SubFolders(clipboardFolder).size(), 2u);

  // Now the clipboard can be read, so the folder it names stays and copy-dead goes.
  auto second = MakeClipboard(scratch.path() / "work2");
  EXPECT_EQ(SubFolders(clipboardFolder), copies);
  EXPECT_EQ(FilesBelow(clipboardFolder), (Files{{copies[0] + "/a.png", "A"}}));
  // Shutting down must not take the copy along: its folder has to last as long as the clipboard
  // text refers to it.
  second->Shutdown();
  EXPECT_EQ(SubFolders(clipboardFolder), copies);

  kmtutils::CClipboard other;
  // With plain text on the clipboard no copy is current any more, so the next start removes the
  // first instance's folder as well as the leftover one. The clipboard folder itself remains.
  ASSERT_TRUE(other.SetText(ui::CF_UNICODETEXT, L"replaced", true));
  scratch.write("appdata/Torvane/Examora Clipboard/copy-dead/old.png", "old");
  auto third = MakeClipboard(scratch.path() / "work3");
  EXPECT_TRUE(SubFolders(clipboardFolder).empty());
  EXPECT_TRUE(FilesBelow(clipboardFolder).empty());
  EXPECT_TRUE(fs::is_directory(clipboardFolder));
}

TEST_F(QuizClipboardTest, CopyWithoutAFolderAttributeReadsTheFolderItself)
{
  auto clipboard = MakeClipboard(scratch.path() / "work");
  fs::create_directories(scratch.path() / "work");
  scratch.write("appdata/Torvane/Examora Clipboard/img.png", "IMG");
  kmtutils::CClipboard writer;
  // Without a third argument the writer leaves out the folder attribute, and the paste then looks
  // for img.png directly in the clipboard folder.
  ASSERT_TRUE(writer.SetText(clipboard->GetFormat(), WriteCopyQuestionsXml(L"q", {{L"p", L"img.png"}}), true));
  ids = {L"n"};
  clipboard->PasteQuestions();
  EXPECT_EQ(LastPasteRenaming(), "p>n|n.png");
  EXPECT_EQ(FilesBelow(scratch.path() / "work"), (Files{{"n.png", "IMG"}}));
}

TEST_F(QuizClipboardTest, MovieAnswers)
{
  auto clipboard = MakeClipboard(scratch.path() / "work");
  EXPECT_EQ(clipboard->GenerateResourceId(), L"");  // nothing queued: the movie answers null
  ids = {L"abc"};
  EXPECT_EQ(clipboard->GenerateResourceId(), L"abc");

  auto object = boost::shared_ptr<libflashplayer::IObjectType>(new libflashplayer::CObjectType);
  object->Set(L"b", Text(L"b.png"));
  object->Set(L"a", Text(L"a.jpg"));
  // An entry without a key or with an empty file name is left out of the result. The number 7
  // further down is kept, converted to the text "7".
  object->Set(L"", Text(L"nokey.png"));
  object->Set(L"e", Text(L""));
  object->Set(L"n", boost::shared_ptr<libflashplayer::IFlashType>(new libflashplayer::CNumericType(7)));
  movie->Answer(L"GetResourcesMap", libflashplayer::CFlashType(object));
  ResourceMap resources{{L"stale", L"x"}};
  EXPECT_TRUE(clipboard->GetResourcesMap(resources));
  EXPECT_EQ(resources, (ResourceMap{{L"a", L"a.jpg"}, {L"b", L"b.png"}, {L"n", L"7"}}));

  // A failed call must also empty the map, so that the entries of the previous answer are not
  // mistaken for the quiz's current ones.
  movie->Fail(L"GetResourcesMap");
  EXPECT_FALSE(clipboard->GetResourcesMap(resources));
  EXPECT_TRUE(resources.empty());

  clipboard->QuestionsCopyComplete(false);
  EXPECT_FALSE(CallsOf(L"QuestionsCopyComplete").back()->GetBooleanArgument(0));
  clipboard->Shutdown();
  // The count is taken after Shutdown, so calls made by the shutdown itself would not affect the
  // comparison.
  const std::size_t calls = movie->Record().calls.size();
  clipboard->QuestionsCopyComplete(true);
  EXPECT_EQ(movie->Record().calls.size(), calls);  // no player after shutdown
}

}  // namespace
}  // namespace mainframe
