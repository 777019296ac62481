/*
 * Checks how quiz archives are opened, retitled, saved and read for their preview image, both
 * through CQuiz and through CCore, which holds the current quiz. The archives are put together
 * from raw ZIP entries, written to a scratch folder and opened by path; results are then compared
 * with file bytes, archive members and the contents of the temporary base. The fixture points that
 * shared base into the scratch folder before a test body runs, so leftover work folders can be
 * counted, and restores it afterwards. Tables of named rows drive the opening, skin and title
 * tests. Two tests act as an ordinary user, because folder permissions do not stop root.
 */
#include "libLumbrel/quiz.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "kmtutils/archive.h"
#include "libLumbrel/core.h"
#include "libLumbrel/quiz_archive.h"
#include "libLumbrel/skins.h"
#include "libLumbrel/temp_base_folder.h"
#include "libquizdom/quiz.h"
#include "quizxml/quiz.h"
#include "testsupport/ordinary_user.h"
#include "testsupport/raw_zip.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using libLumbrel::CCore;
using libLumbrel::CQuiz;
using testsupport::ScratchFolder;

std::wstring W(const fs::path& path) { return path.wstring(); }

// Both arguments are pasted in unescaped, so a caller passes text that is already XML, or
// deliberately broken XML. QuizXml("title=\"T\"") gives one quiz element with that attribute and
// nothing between its tags.
std::string QuizXml(const std::string& attributes, const std::string& body = "")
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" " +
         attributes + ">" + body + "</quiz>";
}

// The attributes are pasted in as they stand. An empty string still gives a well-formed element,
// one that names no preview.
std::string PropertiesXml(const std::string& attributes)
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<quizProperties xmlns=\"http://www.torvane.com/lumbrel/props\" " +
         attributes + "/>";
}

// The result is meant as the body argument of QuizXml. The id is not escaped.
std::string SkinSettings(const std::string& skinId)
{
  return "<settings><skin_v6 skinId=\"" + skinId + "\"/></settings>";
}

// Every quiz file and temporary folder of a test lies in one scratch folder: the temporary
// base is moved there for the test's length.
class PublishingQuiz : public ::testing::Test {
protected:
  // The base folder is one value shared by the whole process, reached through a reference.
  // Assigning it here is late enough for saved_ to hold the old value, since member initialisers
  // run before the constructor body.
  PublishingQuiz() { libLumbrel::TempBaseFolder() = W(base()); }
  // This body runs before the members are destroyed, so the shared base no longer points into the
  // scratch folder by the time scratch_ goes.
  ~PublishingQuiz() override { libLumbrel::TempBaseFolder() = saved_; }

  // Only the path is made here, not the folder. It appears once opened code creates something in
  // it, which is why BaseEntries allows for its absence.
  fs::path base() const { return scratch_.path() / "base"; }

  // The name may hold a folder, as in "sub/q.quiz". Writing the same name again replaces the
  // earlier archive, which the tests that loop over cases rely on.
  fs::path WriteQuiz(const std::string& name, const std::vector<testsupport::CRawZipEntry>& entries) const
  {
    return scratch_.write(name, testsupport::BuildRawZip(entries));
  }

  // Files below the scratch folder whose extension is ".xsd".
  std::vector<fs::path> SchemaFiles() const
  {
    // The walk starts at the scratch folder and not at the base, so it finds a schema file written
    // beside the quiz as well as one inside a work folder.
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(scratch_.path()))
      if (entry.path().extension() == ".xsd") found.push_back(entry.path());
    return found;
  }

  // Entries directly below the temporary base.
  std::vector<fs::path> BaseEntries() const
  {
    std::vector<fs::path> found;
    // Iterating over a missing folder would throw. A base that was never created counts as empty,
    // which is what the tests of failed opens want to see.
    if (fs::exists(base()))
      for (const auto& entry : fs::directory_iterator(base())) found.push_back(entry.path());
    return found;
  }

  // This is mode 0755: the owner may do everything, others may read and enter but not write.
  static constexpr auto kOpenPerms = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec;

  // Opens the scratch folder to the ordinary user of RunAsOrdinaryUser and makes a temporary
  // base that the user owns; empty when it cannot be handed over.
  fs::path OpenScratchWithChildBase() const
  {
    // Without read and enter rights on the scratch folder itself, the ordinary user could reach
    // nothing below it, whatever the modes further down.
    fs::permissions(scratch_.path(), kOpenPerms);
    const fs::path childBase = scratch_.path() / "childbase";
    fs::create_directory(childBase);
    fs::permissions(childBase, fs::perms::owner_all);
    // Only root can give a folder away, and only root needs to: without root, the process already
    // owns the folder it has just made. The caller asserts that the returned path is not empty
    // before going on.
    if (::geteuid() == 0 && ::chown(childBase.c_str(), 65534, 65534) != 0) return {};
    return childBase;
  }

  ScratchFolder scratch_;
  // Must keep its initialiser, because the constructor body overwrites the shared value straight
  // after the members are set up.
  std::wstring saved_ = libLumbrel::TempBaseFolder();
};

// The text of the exception nested in `e`, empty when none is.
std::string NestedText(const std::exception& e)
{
  // An exception that carries nothing nested makes rethrow_if_nested return normally, and control
  // falls through to the empty string at the end. The parsing handler has to stand before the one
  // for std::exception, its base class, or its diagnostics would never be read.
  try {
    std::rethrow_if_nested(e);
  } catch (const xml_schema::parsing& parsing) {
    // The diagnostics are wide text; their ASCII is enough to recognise them.
    std::string text = "parsing:";
    // All messages are joined behind the prefix "parsing:", so a test can tell a parser error by
    // the start of the text and search the rest for a word. Characters from 128 up become question
    // marks.
    for (const auto& d : parsing.diagnostics())
      for (const wchar_t ch : d.message()) text += ch < 128 ? static_cast<char>(ch) : '?';
    return text;
  } catch (const std::exception& nested) {
    return nested.what();
  }
  return {};
}

// One row of the opening test. The error field picks the branch: title, type and preview are
// compared only when it is empty, so failing rows carry L"" and 0 there as fillers.
struct OpeningCase {
  const char* name;
  std::optional<std::string> quizXml;        // no index member when absent
  std::optional<std::string> propertiesXml;  // no "properties.xml" when absent
  const char* error;                         // empty: the quiz opens
  const char* nestedContains;                // for errors: text of the nested diagnostic
  const wchar_t* title;
  std::int32_t type;
  const wchar_t* preview;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in failure
// messages instead of dumping the bytes of the struct.
void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.name; }

const OpeningCase kOpeningCases[] = {
    {"Valid", QuizXml("title=\"First quiz\""), PropertiesXml("previewSrc=\"shot.png\""), "", "", L"First quiz", 1,
     L"shot.png"},
    {"Survey", QuizXml("title=\"Poll\" type=\"survey\""), std::nullopt, "", "", L"Poll", 2, L""},
    {"FormFeedOpensAfterCleaning", QuizXml("title=\"A\fB\""), std::nullopt, "", "", L"AB", 1, L""},
    {"StillInvalidAfterCleaning", QuizXml("title=\"x\" colour=\"red\""), std::nullopt, "quiz parsing error",
     "colour", L"", 0, L""},
    {"NotWellFormed", std::string("<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\">"), std::nullopt,
     "quiz parsing error", "", L"", 0, L""},
    {"DoctypeRefused",
     std::string("<!DOCTYPE quiz [<!ENTITY e \"x\">]>"
                 "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" title=\"&e;\"/>"),
     std::nullopt, "quiz parsing error", "", L"", 0, L""},
    {"OtherDocumentElement", std::string("<survey xmlns=\"http://www.torvane.com/lumbrel/quiz/1\"/>"), std::nullopt,
     "quiz parsing error", "", L"", 0, L""},
    {"LoaderErrorPassesUnchanged",
     QuizXml("", "<settings><skin><texts><staticText fontId=\"nofont\">x</staticText></texts></skin></settings>"),
     std::nullopt, "An asset was not found", "", L"", 0, L""},
    {"NoIndex", std::nullopt, std::nullopt, "no index file", "", L"", 0, L""},
    {"PropertiesMissing", QuizXml("title=\"T\""), std::nullopt, "", "", L"T", 1, L""},
    {"PropertiesInvalid", QuizXml("title=\"T\""), PropertiesXml("previewSrc=\"a.png\" size=\"3\""), "", "", L"T", 1,
     L""},
    {"PropertiesNotXml", QuizXml("title=\"T\""), std::string("not xml at all"), "", "", L"T", 1, L""},
    {"PropertiesWithoutPreview", QuizXml("title=\"T\""), PropertiesXml(""), "", "", L"T", 1, L""},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second copy of
// testing::Test beside the one PublishingQuiz already has.
class Opening : public PublishingQuiz, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(Opening, OpensOrFailsAsTheFileDeserves)
{
  const OpeningCase& c = GetParam();
  std::vector<testsupport::CRawZipEntry> entries;
  // An absent optional leaves the member out of the archive altogether, which is a different case
  // from a member that is present but unreadable.
  if (c.quizXml) entries.push_back({"quiz.xml", *c.quizXml});
  if (c.propertiesXml) entries.push_back({"properties.xml", *c.propertiesXml});
  entries.push_back({"shot.png", "PNG bytes"});
  const fs::path path = WriteQuiz("q.quiz", entries);
  const std::string before = ScratchFolder::read(path);

  // Looks at the first character: an empty error string starts with the terminating zero and
  // selects the branch where the quiz must open.
  if (*c.error) {
    try {
      CQuiz quiz(W(path), false);
      FAIL() << "opened";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
      // Errors of other kinds, such as "no index file", are compared by their own text alone.
      if (std::string(c.error) == "quiz parsing error") {
        // The parser's own diagnostic travels nested in the error.
        EXPECT_EQ(NestedText(e).rfind("parsing:", 0), 0u) << NestedText(e);
        // An empty nestedContains is found at position 0 of any text, so only the row that names
        // "colour" asks for a particular diagnostic.
        EXPECT_NE(NestedText(e).find(c.nestedContains), std::string::npos) << NestedText(e);
      }
    }
    // The work folder went with the failed quiz.
    EXPECT_TRUE(BaseEntries().empty());
  } else {
    // The quiz lives only inside this branch. Its destructor has run before the checks at the end
    // of the test, which therefore prove that the work folder is removed with it.
    CQuiz quiz(W(path), false);
    EXPECT_EQ(quiz.GetTitle(), c.title);
    EXPECT_EQ(quiz.GetQuizType(), c.type);
    EXPECT_EQ(quiz.GetPreviewSrc(), c.preview);
    // The flag has to follow the preview name: true for "shot.png", false for an empty one.
    EXPECT_EQ(quiz.HasScreenshot(), *c.preview != L'\0');
    EXPECT_EQ(quiz.GetPath(), W(path));
    // The work folder is "tvx<n>.tmp" with the extracted index in it.
    const auto entriesBelowBase = BaseEntries();
    // Asserted, not merely expected, because the lines below index the first element.
    ASSERT_EQ(entriesBelowBase.size(), 1u);
    const std::string folder = entriesBelowBase[0].filename().string();
    EXPECT_EQ(folder.rfind("tvx", 0), 0u) << folder;
    EXPECT_EQ(folder.substr(folder.size() - 4), ".tmp") << folder;
    EXPECT_TRUE(fs::exists(entriesBelowBase[0] / "quiz.xml"));
    // Looked at while the quiz is still open as well as after it is gone, since a schema file
    // inside the work folder would vanish along with that folder.
    EXPECT_TRUE(SchemaFiles().empty());
  }
  // Opening never changes the quiz file and never writes a schema file.
  EXPECT_EQ(ScratchFolder::read(path), before);
  EXPECT_TRUE(SchemaFiles().empty());
  EXPECT_TRUE(BaseEntries().empty());
}

// GoogleTest accepts only letters, digits and underscores in a generated test name and wants each
// to be unique, so the name field of a new row has to obey that.
INSTANTIATE_TEST_SUITE_P(PublishingQuiz, Opening, ::testing::ValuesIn(kOpeningCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Skins that are only their ids.
class CIdSkin : public libLumbrel::ISkin {
public:
  explicit CIdSkin(std::wstring id) : id_(std::move(id)) {}
  std::wstring GetId() const override { return id_; }
  std::wstring GetName() const override { return id_; }
  std::wstring GetFactoryName() const override { return {}; }
  // Choosing a skin needs no module, so both save calls do nothing.
  void SaveCoreModule(const std::wstring&, unsigned) const override {}
  void SaveSkinModule(const std::wstring&, unsigned, const std::wstring&) const override {}

private:
  std::wstring id_;
};

// Owns its skins. The pointers that Item hands out stay valid only as long as this object lives.
class CIdSkins : public libLumbrel::ISkins {
public:
  explicit CIdSkins(const std::vector<std::wstring>& ids)
  {
    for (const auto& id : ids) skins_.push_back(std::make_unique<CIdSkin>(id));
  }
  unsigned Count() const override { return static_cast<unsigned>(skins_.size()); }
  // Finds nothing, whatever the id. The one way to a skin here is Item, so the expected indexes in
  // the table can be met only by a search that goes through the items.
  libLumbrel::ISkin* FindSkin(const std::wstring&) const override { return nullptr; }
  // An index past the end throws std::out_of_range. That is a logic_error, so the handler for
  // runtime_error in the skin test would not mistake it for the expected complaint.
  libLumbrel::ISkin* Item(unsigned index) const override { return skins_.at(index).get(); }
  int Load(const std::wstring&) override { return 0; }

private:
  std::vector<std::unique_ptr<CIdSkin>> skins_;
};

struct SkinCase {
  const char* name;
  std::string quizSkinId;
  std::vector<std::wstring> skins;
  // Position in skins of the element that must be returned.
  int expectedIndex;  // -1: "must be loaded at least one skin"
};

void PrintTo(const SkinCase& c, std::ostream* os) { *os << c.name; }

// An id that matches nothing falls back to index 0, and so does one that differs in case: "b"
// against A and B gives 0, not 1. With two skins called B the earlier one wins, index 1 of A, B,
// B. Only an empty list is an error.
const SkinCase kSkinCases[] = {
    {"NamedSkin", "B", {L"A", L"B"}, 1},
    {"NamedSkinFirst", "A", {L"A", L"B"}, 0},
    {"UnknownSkinGivesFirst", "C", {L"A", L"B"}, 0},
    {"NoSkinGivesFirst", "", {L"A", L"B"}, 0},
    {"IdsCompareExactly", "b", {L"A", L"B"}, 0},
    {"FirstOfTwoEqualIds", "B", {L"A", L"B", L"B"}, 1},
    {"NoSkins", "B", {}, -1},
};

class QuizSkin : public PublishingQuiz, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(QuizSkin, IsTheNamedSkinOrTheFirst)
{
  const SkinCase& c = GetParam();
  // An empty id leaves out the settings element entirely instead of writing an empty skinId
  // attribute.
  const std::string body = c.quizSkinId.empty() ? "" : SkinSettings(c.quizSkinId);
  const fs::path path = WriteQuiz("q.quiz", {{"quiz.xml", QuizXml("title=\"S\"", body)}});
  const CQuiz quiz(W(path), false);
  const CIdSkins skins(c.skins);
  if (c.expectedIndex < 0) {
    try {
      quiz.FindQuizSkin(skins);
      FAIL() << "found a skin";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "must be loaded at least one skin");
    }
  } else {
    // Compares addresses, not ids. In the row with two equal ids, indexes 1 and 2 could not be
    // told apart by their text.
    EXPECT_EQ(&quiz.FindQuizSkin(skins), skins.Item(static_cast<unsigned>(c.expectedIndex)));
  }
}

INSTANTIATE_TEST_SUITE_P(PublishingQuiz, QuizSkin, ::testing::ValuesIn(kSkinCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs the call and gives the text of the std::exception it throws, "" when it returns.
template <class Call>
std::string ErrorOf(Call call)
{
  // Something thrown that does not derive from std::exception is not caught here and goes on to
  // the test framework.
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

// Kibibytes of this process's resident memory: now, and at its peak ("VmHWM").
std::uint64_t StatusKiB(const std::string& key)
{
  std::ifstream status("/proc/self/status");
  // The colon is part of the match, so a key fits only the line of exactly that name. After it,
  // stoull skips the blanks, reads the digits and stops before the unit. A key that is not listed
  // gives 0.
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key + ":", 0) == 0) return std::stoull(line.substr(key.size() + 1));
  return 0;
}

// Text that deflates about 60 to 1: a little noise in each run of zeros.
std::string LowRatioText(std::size_t size)
{
  // The filler is spaces. Each block of 16384 characters starts with 256 pseudo-random letters,
  // which hold the compression ratio well below 250 to 1, so that this text meets the size limit
  // and not the ratio limit.
  std::string text(size, ' ');
  // The fixed start value makes the text the same on every run.
  std::uint32_t state = 7;
  for (std::size_t at = 0; at < size; at += 16384)
    for (std::size_t i = at; i < std::min(size, at + 256); ++i) {
      // Unsigned arithmetic wraps modulo 2^32, and the letter comes from the top eight bits. The
      // first step turns 7 into 3429651764; shifted right by 24 that is 204, and 204 % 26 is 22,
      // the letter w.
      state = state * 1103515245u + 12345u;
      text[i] = static_cast<char>('a' + (state >> 24) % 26);
    }
  return text;
}

TEST_F(PublishingQuiz, ArchiveBombsAreRefusedByNameWithinBoundedMemory)
{
  constexpr std::size_t kMiB = 1024 * 1024;
  const std::string index = QuizXml("title=\"T\"");
  // Each size is picked to trip one check alone. 65 MiB passes the limit of 67108864 bytes, which
  // is 64 MiB, at a modest ratio. 60 MiB of spaces stays under that limit but packs far tighter
  // than 250 to 1. The third argument of 1000 makes an entry that declares less than its 20 MiB. A
  // properties.xml that fails to parse is forgiven, but one that is a bomb stops the opening.
  const struct {
    const char* name;
    std::vector<testsupport::CRawZipEntry> entries;
    const char* error;
  } cases[] = {
      {"index inflates past its limit",
       {testsupport::DeflatedEntry("quiz.xml", LowRatioText(65 * kMiB))},
       "failed to unzip file: \"quiz.xml\": larger than the limit of 67108864 bytes"},
      {"index declares less than it holds",
       {testsupport::DeflatedEntry("quiz.xml", std::string(20 * kMiB, ' '), 1000)},
       "failed to unzip file: \"quiz.xml\": damaged data"},
      {"index is a ratio bomb",
       {testsupport::DeflatedEntry("quiz.xml", std::string(60 * kMiB, ' '))},
       "failed to unzip file: \"quiz.xml\": compressed more than 250 to 1"},
      {"properties are a ratio bomb",
       {{"quiz.xml", index}, testsupport::DeflatedEntry("properties.xml", std::string(60 * kMiB, ' '))},
       "failed to unzip file: \"properties.xml\": compressed more than 250 to 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = WriteQuiz("bomb.quiz", c.entries);
    // The peak is measured from here: the archive above was built and freed already.
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    // The baseline is taken after the peak has been reset, so memory that the test itself used for
    // building archives does not count against the opening.
    const std::uint64_t before = StatusKiB("VmRSS");
    EXPECT_EQ(ErrorOf([&] { CQuiz quiz(W(path), false); }), c.error);
    const std::uint64_t peak = StatusKiB("VmHWM");
    // The values are unsigned, so the smaller of the two is subtracted: a peak of 5000 against a
    // start of 6000 gives 0 instead of wrapping to a huge number. The bound is 102400 KiB, or 100
    // MiB, room for one buffer at the 64 MiB limit but not for two.
    EXPECT_LT(peak - std::min(peak, before), 100u * 1024) << "KiB above the start";
    EXPECT_TRUE(BaseEntries().empty());
  }
}

TEST_F(PublishingQuiz, EmptyQuizIsAGradedQuizWithoutFileOrWorkFolder)
{
  CQuiz quiz;
  EXPECT_EQ(quiz.GetPath(), L"");
  EXPECT_EQ(quiz.GetTitle(), L"");
  EXPECT_EQ(quiz.GetQuizType(), libLumbrel::kQuizTypeGraded);
  EXPECT_FALSE(quiz.HasScreenshot());
  // The archive counts as open although the quiz has no path, and its index file can be asked for.
  EXPECT_TRUE(quiz.GetArchive().IsOpen());
  EXPECT_NO_THROW(quiz.GetArchive().GetIndexFile());
  EXPECT_EQ(quiz.GetQuizDocument().GetQuestions().GetCount(), 0u);
  const CIdSkins skins({L"A"});
  EXPECT_EQ(quiz.FindQuizSkin(skins).GetId(), L"A");
  // With no preview set this returns quietly. An exception would end the test as a failure.
  quiz.ExtractScreenshot(W(scratch_.path() / "shot.png"));
  EXPECT_FALSE(fs::exists(scratch_.path() / "shot.png"));
  EXPECT_TRUE(BaseEntries().empty());
}

TEST_F(PublishingQuiz, PathIsMadeAbsolute)
{
  const fs::path path = WriteQuiz("sub/q.quiz", {{"quiz.xml", QuizXml("title=\"Rel\"")}});
  const fs::path saved = fs::current_path();
  fs::current_path(scratch_.path());
  // The optional lets the quiz be built while the current folder is changed and be examined after
  // it has been restored.
  std::optional<CQuiz> quiz;
  // The current folder belongs to the whole process. This macro catches whatever the constructor
  // throws, so the line that restores the folder is reached in any case, and the assertion that
  // may leave the test comes only after it.
  EXPECT_NO_THROW(quiz.emplace(L"./sub/../sub/q.quiz", false));
  fs::current_path(saved);
  ASSERT_TRUE(quiz);
  EXPECT_EQ(quiz->GetPath(), W(path));
  EXPECT_EQ(quiz->GetTitle(), L"Rel");
}

TEST_F(PublishingQuiz, TitleAndPreviewChangeNoFile)
{
  const fs::path path =
      WriteQuiz("q.quiz", {{"quiz.xml", QuizXml("title=\"Old\"")}, {"properties.xml", PropertiesXml("previewSrc=\"a.png\"")}});
  const std::string before = ScratchFolder::read(path);
  CQuiz quiz(W(path), false);
  quiz.SetTitle(L"New");
  quiz.SetPreviewSrc(L"");
  EXPECT_EQ(quiz.GetTitle(), L"New");
  // The title set on the quiz has to reach its document too, or the two would disagree about it.
  EXPECT_EQ(quiz.GetQuizDocument().GetTitle(), L"New");
  EXPECT_FALSE(quiz.HasScreenshot());
  quiz.SetPreviewSrc(L"b.png");
  EXPECT_EQ(quiz.GetPreviewSrc(), L"b.png");
  EXPECT_TRUE(quiz.HasScreenshot());
  // The setters work in memory; it takes a call of Save to touch the file.
  EXPECT_EQ(ScratchFolder::read(path), before);
}

TEST_F(PublishingQuiz, SaveCopiesTheFileAndMovesTheQuizThere)
{
  const fs::path path = WriteQuiz("q.quiz", {{"quiz.xml", QuizXml("title=\"Saved\"")}});
  const std::string bytes = ScratchFolder::read(path);
  CQuiz quiz(W(path), false);
  // The title it already holds changes nothing in the file.
  quiz.SetTitle(L"Saved");

  // An empty path is the quiz's own file: nothing is copied.
  quiz.Save(L"");
  EXPECT_EQ(quiz.GetPath(), W(path));
  EXPECT_EQ(ScratchFolder::read(path), bytes);

  // The archive file is copied unchanged, and the quiz works on the copy from then on.
  const fs::path copy = scratch_.path() / "copy.quiz";
  quiz.Save(W(copy));
  // With the title unchanged, Save makes a copy equal byte for byte, with no repacking of the
  // archive.
  EXPECT_EQ(ScratchFolder::read(copy), bytes);
  EXPECT_EQ(quiz.GetPath(), W(copy));
  EXPECT_EQ(quiz.GetArchive().GetPath(), W(copy));
  // After the move the empty path means the copy, not the file first opened.
  quiz.Save(L"");
  EXPECT_EQ(quiz.GetPath(), W(copy));

  // A copy that cannot be made is an error, and the quiz stays where it was.
  const fs::path blocked = scratch_.write("file", "x") / "q.quiz";
  // The target lies below "file", which is a regular file and not a folder. Such a path cannot be
  // created by anyone, so the case also fails for root, whom permissions would not stop.
  EXPECT_EQ(ErrorOf([&] { quiz.Save(W(blocked)); }), "can't copy quiz file");
  EXPECT_EQ(quiz.GetPath(), W(copy));
  EXPECT_EQ(quiz.GetArchive().GetPath(), W(copy));
}

// A new title reaches the file: only the index's title attribute changes, the other members
// keep their bytes, and the reopened quiz shows the title.
struct TitleCase {
  const char* name;
  // The complete bytes of quiz.xml, declaration and byte order mark included, so that encodings
  // other than UTF-8 can be tried.
  std::string indexBefore;
  std::wstring title;
  std::string indexAfter;
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

// Left without its closing bracket so that rows can add attributes. It has to be defined above the
// table: objects in one source file are initialised in the order of their definitions, and the
// rows are built from it.
const std::string kRootOpen = "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\"";
const std::string kQuizBody = "<settings><skin_v6 skinId=\"s\"/></settings></quiz>";

// The rows trace how the title is spliced in. The new value is always in double quotes, so a
// single quote inside it stays as it is. Newline and tab become &#10; and &#9;, because a parser
// turns raw ones in an attribute into spaces. A missing title is inserted right after "<quiz", and
// the same spot in the empty index is reached by skipping those 5 characters. In the ISO-8859-1
// index, characters beyond ASCII become numbers: ü is &#252;, U+1F600 is &#128512;.
const TitleCase kTitleCases[] = {
    {"Markup", QuizXml("title=\"Old\" type=\"survey\""), L"A <b>&amp; \"x\" 'y'</b>",
     QuizXml("title=\"A &lt;b&gt;&amp;amp; &quot;x&quot; 'y'&lt;/b&gt;\" type=\"survey\"")},
    {"NonAscii", QuizXml("title=\"Old\""), L"Prüfung – 試験 \U0001F600",
     QuizXml("title=\"Pr\xC3\xBC" "fung \xE2\x80\x93 \xE8\xA9\xA6\xE9\xA8\x93 \xF0\x9F\x98\x80\"")},
    {"Empty", QuizXml("title=\"Old\""), L"", QuizXml("title=\"\"")},
    {"LinesKept", QuizXml("title=\"Old\""), L"one\ntwo\tthree", QuizXml("title=\"one&#10;two&#9;three\"")},
    {"SingleQuotedAfterOthers", kRootOpen + "\n   type='graded' title = 'Old &amp; odd'>" + kQuizBody, L"New",
     kRootOpen + "\n   type='graded' title = \"New\">" + kQuizBody},
    {"NoTitleYet", "\xEF\xBB\xBF<!-- made by hand -->\n" + kRootOpen + ">" + kQuizBody, L"First",
     "\xEF\xBB\xBF<!-- made by hand -->\n<quiz title=\"First\" xmlns=\"http://www.torvane.com/lumbrel/quiz/1\">" +
         kQuizBody},
    {"Latin1Index",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + kRootOpen + " title=\"Caf\xE9\">" + kQuizBody,
     L"Prüfung \U0001F600",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + kRootOpen + " title=\"Pr&#252;fung &#128512;\">" + kQuizBody},
    {"EmptyElement", std::string(libLumbrel::kEmptyQuizIndex), L"Blank",
     std::string("<quiz title=\"Blank\"") + (libLumbrel::kEmptyQuizIndex + 5)},
};

class QuizTitleSave : public PublishingQuiz, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(QuizTitleSave, TheFileCarriesTheNewTitleAndNothingElseChanges)
{
  const TitleCase& c = GetParam();
  // The image holds carriage returns, line feeds and control bytes, so any treatment of members as
  // text would show in the comparison.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, '\x03');
  const std::string properties = PropertiesXml("previewSrc=\"pics/shot.png\"");
  for (const bool samePath : {true, false}) {
    SCOPED_TRACE(samePath ? "same path" : "new path");
    // Each pass has a folder to itself, so the listing at its end shows only what that pass left
    // there.
    const fs::path path = WriteQuiz(samePath ? "same/q.quiz" : "other/q.quiz",
                                    {{"quiz.xml", c.indexBefore}, {"properties.xml", properties}, {"pics/shot.png", png}});
    const std::string before = ScratchFolder::read(path);
    const fs::path target = samePath ? path : scratch_.path() / "other" / "renamed.quiz";
    {
      // The inner block ends the quiz before the target is read, so the checks see the file as it
      // stands once the destructor has run.
      CQuiz quiz(W(path), false);
      quiz.SetTitle(c.title);
      quiz.Save(samePath ? L"" : W(target));
      EXPECT_EQ(quiz.GetPath(), W(target));
      EXPECT_EQ(quiz.GetArchive().GetPath(), W(target));
      EXPECT_EQ(quiz.GetTitle(), c.title);
    }
    if (!samePath) {
      EXPECT_EQ(ScratchFolder::read(path), before) << "the source file is left alone";
    }

    std::string index, shot, props;
    ASSERT_TRUE(kmtutils::ReadFileFromZip(W(target), L"quiz.xml", index));
    // Compared as whole bytes, which catches a changed quote, blank or declaration anywhere
    // outside the title.
    EXPECT_EQ(index, c.indexAfter);
    ASSERT_TRUE(kmtutils::ReadFileFromZip(W(target), L"pics/shot.png", shot));
    EXPECT_EQ(shot, png);
    ASSERT_TRUE(kmtutils::ReadFileFromZip(W(target), L"properties.xml", props));
    EXPECT_EQ(props, properties);

    // Opened again, as the automation client or the editor would open it.
    CQuiz reopened(W(target), false);
    EXPECT_EQ(reopened.GetTitle(), c.title);
    EXPECT_EQ(reopened.GetPreviewSrc(), L"pics/shot.png");
    // Nothing is left behind in the target's folder.
    std::vector<fs::path> inFolder;
    for (const auto& entry : fs::directory_iterator(target.parent_path())) inFolder.push_back(entry.path().filename());
    // A directory iterator gives names in no particular order, so they are sorted before being
    // compared with the list.
    std::sort(inFolder.begin(), inFolder.end());
    // Saving to the same path must leave q.quiz alone; saving elsewhere adds just renamed.quiz. A
    // temporary file left over from the rewriting would be one name too many.
    const std::vector<fs::path> expected =
        samePath ? std::vector<fs::path>{"q.quiz"} : std::vector<fs::path>{"q.quiz", "renamed.quiz"};
    EXPECT_EQ(inFolder, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Titles, QuizTitleSave, ::testing::ValuesIn(kTitleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PublishingQuiz, ATitleTheIndexCannotTakeInPlaceIsAnErrorAndChangesNothing)
{
  // A UTF-16 index opens, but its title cannot be replaced byte for byte.
  std::string utf16 = "\xFF\xFE";
  // Each ASCII character is followed by a zero byte, which makes it little-endian UTF-16 to match
  // the mark FF FE: '<' becomes 3C 00.
  for (const char c : "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + kRootOpen + " title=\"Old\"/>")
    utf16 += std::string{c, '\0'};
  const fs::path path = WriteQuiz("q.quiz", {{"quiz.xml", utf16}});
  const std::string before = ScratchFolder::read(path);
  CQuiz quiz(W(path), false);
  // Shows that the index was decoded properly, so the errors below come from saving and not from
  // opening.
  ASSERT_EQ(quiz.GetTitle(), L"Old");
  quiz.SetTitle(L"New");
  const fs::path copy = scratch_.path() / "copy.quiz";
  // Both ways of saving have to fail, onto the quiz's own file and onto a new one, and neither may
  // leave a changed or half-made file.
  EXPECT_EQ(ErrorOf([&] { quiz.Save(L""); }), "can't save quiz file");
  EXPECT_EQ(ErrorOf([&] { quiz.Save(W(copy)); }), "can't save quiz file");
  EXPECT_EQ(ScratchFolder::read(path), before);
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_EQ(quiz.GetPath(), W(path));
}

TEST_F(PublishingQuiz, ATitledQuizThatCannotBeWrittenKeepsTheOldFile)
{
  const fs::path path = WriteQuiz("locked/q.quiz", {{"quiz.xml", QuizXml("title=\"Old\"")}, {"a.bin", "data"}});
  const std::string before = ScratchFolder::read(path);
  // Opened before the folder is closed, so that only the saving runs under the tighter
  // permissions.
  CQuiz quiz(W(path), false);
  quiz.SetTitle(L"New");
  // The quiz's folder is closed to writing, as it binds an ordinary user; the temporary base
  // belongs to that user.
  const fs::path childBase = OpenScratchWithChildBase();
  ASSERT_FALSE(childBase.empty());
  fs::permissions(path.parent_path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // The file itself is writable: only a save that writes in place could change it.
  fs::permissions(path, kOpenPerms | fs::perms::others_write | fs::perms::group_write);

  const int result = testsupport::RunAsOrdinaryUser([&] {
    // The quiz was opened under the fixture's base, which belongs to the user running the test.
    // Temporary files for the save need a folder that the ordinary user may write to.
    libLumbrel::TempBaseFolder() = W(childBase);
    // The outcome comes back as a single number, so each kind of failure has its own decimal
    // place: 1 for a save that succeeded, 10 for a wrong message, 100 for another exception, 1000
    // for a changed path. A save that succeeds and moves the quiz gives 1001.
    int failures = 0;
    // The empty target stands for the quiz's own file; the other is a new file in the same closed
    // folder.
    for (const std::wstring& target : {std::wstring(), W(path.parent_path() / "new.quiz")}) {
      try {
        quiz.Save(target);
        failures += 1;
      } catch (const std::runtime_error& e) {
        if (std::string(e.what()) != "can't save quiz file") failures += 10;
      } catch (...) {
        failures += 100;
      }
      if (quiz.GetPath() != W(path)) failures += 1000;
    }
    return failures;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ScratchFolder::read(path), before);
  EXPECT_FALSE(fs::exists(path.parent_path() / "new.quiz"));
  std::size_t entries = 0;
  for (auto it = fs::directory_iterator(path.parent_path()); it != fs::directory_iterator(); ++it) ++entries;
  // Only q.quiz itself may be there; a.bin is a member of the archive, not a file in the folder.
  EXPECT_EQ(entries, 1u);
}

TEST_F(PublishingQuiz, ScreenshotIsCopiedOutOfTheArchive)
{
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, '\x07');
  const fs::path path = WriteQuiz("q.quiz", {{"quiz.xml", QuizXml("")},
                                             {"properties.xml", PropertiesXml("previewSrc=\"pics/shot.png\"")},
                                             {"pics/shot.png", png}});
  CQuiz quiz(W(path), false);
  ASSERT_TRUE(quiz.HasScreenshot());
  // The output exists beforehand with other content, so the check below also proves that an
  // existing file is replaced.
  const fs::path output = scratch_.write("out/preview.png", "older preview");
  quiz.ExtractScreenshot(W(output));
  EXPECT_EQ(ScratchFolder::read(output), png);
  // The extraction folder is gone; only the quiz's work folder remains.
  EXPECT_EQ(BaseEntries().size(), 1u);

  // A preview that names no member of the archive.
  quiz.SetPreviewSrc(L"missing.png");
  EXPECT_EQ(ErrorOf([&] { quiz.ExtractScreenshot(W(scratch_.path() / "other.png")); }),
            "screenshot source doesn't exist");
  // The failure must not leave an empty output file behind.
  EXPECT_FALSE(fs::exists(scratch_.path() / "other.png"));
  // A name that would leave the extraction folder is no member either.
  quiz.SetPreviewSrc(L"../../shot.png");
  EXPECT_EQ(ErrorOf([&] { quiz.ExtractScreenshot(W(scratch_.path() / "other.png")); }),
            "screenshot source doesn't exist");

  // Without a preview nothing is written and nothing raised.
  quiz.SetPreviewSrc(L"");
  EXPECT_EQ(ErrorOf([&] { quiz.ExtractScreenshot(W(scratch_.path() / "none.png")); }), "");
  EXPECT_FALSE(fs::exists(scratch_.path() / "none.png"));
}

TEST_F(PublishingQuiz, FailedScreenshotCopyKeepsTheExistingFile)
{
  const fs::path path = WriteQuiz("q.quiz", {{"quiz.xml", QuizXml("")},
                                             {"properties.xml", PropertiesXml("previewSrc=\"shot.png\"")},
                                             {"shot.png", "new preview"}});
  CQuiz quiz(W(path), false);
  // The output folder is closed to writing, as it binds an ordinary user; the temporary base
  // belongs to that user.
  const fs::path childBase = OpenScratchWithChildBase();
  ASSERT_FALSE(childBase.empty());
  // The file itself is writable: only a copy that writes in place could change it.
  const fs::path output = scratch_.write("locked/preview.png", "older preview");
  // The file gets mode 0666 and its folder 0555: overwriting is possible, but creating, renaming
  // or removing entries there is not.
  fs::permissions(output, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
  fs::permissions(output.parent_path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // The ordinary user has to be able to read the archive, or the copy would fail before it reached
  // the output folder.
  fs::permissions(path, kOpenPerms);

  // Returns 0 for the expected error, 1 when nothing was thrown, 2 for a runtime_error with
  // another message and 3 for any other exception.
  const int result = testsupport::RunAsOrdinaryUser([&] {
    libLumbrel::TempBaseFolder() = W(childBase);
    try {
      quiz.ExtractScreenshot(W(output));
    } catch (const std::runtime_error& e) {
      return std::string(e.what()) == "can't copy to output folder" ? 0 : 2;
    } catch (...) {
      return 3;
    }
    return 1;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ScratchFolder::read(output), "older preview");
}

// Adds nothing but a suite name of its own; the scratch folder and the moved temporary base apply
// here as well.
class Core : public PublishingQuiz {};

TEST_F(Core, StartsWithAnEmptyQuizNoSkinsAndDefaults)
{
  CCore core;
  EXPECT_EQ(core.GetCurrentQuiz().GetPath(), L"");
  EXPECT_EQ(core.GetCurrentQuiz().GetTitle(), L"");
  EXPECT_EQ(core.GetCurrentQuiz().GetQuizType(), libLumbrel::kQuizTypeGraded);
  EXPECT_EQ(core.GetSkins().Count(), 0u);
  // Compared with freshly made settings instead of fixed numbers, so a change of the defaults
  // needs no change here.
  EXPECT_EQ(core.GetSettings().GetCompression().GetAudioBitrate(), libLumbrel::CCompressionSettings().GetAudioBitrate());
  EXPECT_EQ(core.GetSettings().GetCompression().GetFrameRate(), libLumbrel::CCompressionSettings().GetFrameRate());
  EXPECT_EQ(core.GetDefaultSkinModuleId(), L"");
  EXPECT_EQ(core.GetCurrentSkinId(), L"");
  core.SetDefaultSkinModuleId(L"module");
  core.SetCurrentSkinId(L"skin");
  EXPECT_EQ(core.GetDefaultSkinModuleId(), L"module");
  EXPECT_EQ(core.GetCurrentSkinId(), L"skin");
}

TEST_F(Core, AQuizThatFailsToOpenLeavesTheCurrentOne)
{
  CCore core;
  const fs::path first = WriteQuiz("first.quiz", {{"quiz.xml", QuizXml("title=\"First\"")}});
  // The reference is kept for the whole test. The later comparisons of addresses show that a
  // failed open leaves this very object in place, so references held by callers remain usable.
  libLumbrel::IQuiz& opened = core.OpenQuiz(W(first));
  EXPECT_EQ(&opened, &core.GetCurrentQuiz());
  EXPECT_EQ(opened.GetTitle(), L"First");

  // The three rows fail at different stages: the file is no archive, there is no file, or the
  // archive is fine but its index is not.
  const struct {
    const char* name;
    fs::path path;
    const char* error;
  } failures[] = {
      {"not a ZIP", scratch_.write("text.quiz", "plain text, no archive"), "cannot open file"},
      {"missing", scratch_.path() / "missing.quiz", "file not found"},
      {"bad index", WriteQuiz("bad.quiz", {{"quiz.xml", QuizXml("colour=\"red\"")}}), "quiz parsing error"},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.name);
    EXPECT_EQ(ErrorOf([&] { core.OpenQuiz(W(failure.path)); }), failure.error);
    EXPECT_EQ(&core.GetCurrentQuiz(), &opened);
    EXPECT_EQ(core.GetCurrentQuiz().GetTitle(), L"First");
    EXPECT_EQ(core.GetCurrentQuiz().GetPath(), W(first));
  }
  // Only the current quiz's work folder is left.
  EXPECT_EQ(BaseEntries().size(), 1u);
}

// The editor saves a quiz that has no file yet into the core's empty quiz; publishing then
// reads it again from that temporary archive, once per publish.
TEST_F(Core, AQuizNeverSavedReopensFromItsTemporaryArchiveAsOftenAsAsked)
{
  // Declared outside the block so that the path is still known after the core has been destroyed.
  fs::path temporary;
  {
    CCore core;
    // The empty quiz reports no path of its own, yet its archive has one; that path must stay the
    // same through both rounds.
    const std::wstring archive = core.GetCurrentQuiz().GetArchive().GetPath();
    temporary = fs::path(archive);
    const struct {
      const char* attributes;
      const wchar_t* title;
    } saves[] = {{"title=\"Draft\"", L"Draft"}, {"title=\"Draft 2\" type=\"survey\"", L"Draft 2"}};
    // The second round reopens a quiz that was itself reopened, so responsibility for the
    // temporary file has to pass from one quiz to the next without deleting it on the way.
    for (const auto& save : saves) {
      SCOPED_TRACE(save.attributes);
      scratch_.write("work/quiz.xml", QuizXml(save.attributes));
      ASSERT_TRUE(core.GetCurrentQuiz().GetArchive().Save(W(scratch_.path() / "work"), true));
      libLumbrel::IQuiz& reopened = core.OpenQuiz(core.GetCurrentQuiz().GetArchive().GetPath());
      EXPECT_EQ(reopened.GetTitle(), save.title);
      EXPECT_EQ(reopened.GetArchive().GetPath(), archive);
      // By now the earlier quiz has been replaced; the file must have survived that.
      EXPECT_TRUE(fs::is_regular_file(temporary)) << "the reopened quiz lost its file";
    }
  }
  EXPECT_FALSE(fs::exists(temporary)) << "the temporary archive outlived the core";
}

TEST_F(Core, CreateNewQuizReplacesTheFileByAnEmptyGradedQuiz)
{
  CCore core;
  // The old file has a title, another type and a preview, so anything carried over into the new
  // quiz would show in one of the checks.
  const fs::path path = WriteQuiz("old.quiz", {{"quiz.xml", QuizXml("title=\"Old\" type=\"survey\"")},
                                              {"properties.xml", PropertiesXml("previewSrc=\"a.png\"")},
                                              {"a.png", "png"}});
  libLumbrel::IQuiz& quiz = core.CreateNewQuiz(W(path));
  EXPECT_EQ(&quiz, &core.GetCurrentQuiz());
  EXPECT_EQ(quiz.GetTitle(), L"");
  EXPECT_EQ(quiz.GetQuizType(), libLumbrel::kQuizTypeGraded);
  EXPECT_FALSE(quiz.HasScreenshot());
  EXPECT_EQ(quiz.GetQuizDocument().GetQuestions().GetCount(), 0u);
  EXPECT_EQ(quiz.GetPath(), W(path));
  // The file now holds the empty index alone.
  std::string index;
  EXPECT_TRUE(kmtutils::ReadFileFromZip(W(path), L"quiz.xml", index));
  EXPECT_EQ(index, libLumbrel::kEmptyQuizIndex);
  // The same string serves as output again, so the comparison of the index has to come before this
  // call.
  EXPECT_FALSE(kmtutils::ReadFileFromZip(W(path), L"properties.xml", index));
  // It opens again as it was made.
  EXPECT_EQ(core.OpenQuiz(W(path)).GetTitle(), L"");
  EXPECT_TRUE(SchemaFiles().empty());
}

TEST_F(Core, ANewQuizFileOfEachKindOpensAsThatKind)
{
  const std::pair<const char*, std::int32_t> kinds[] = {{libLumbrel::kEmptyQuizIndex, libLumbrel::kQuizTypeGraded},
                                                        {libLumbrel::kEmptySurveyIndex, libLumbrel::kQuizTypeSurvey}};
  for (const auto& [index, type] : kinds) {
    SCOPED_TRACE(index);
    // A new core for each kind keeps the first quiz from influencing the second round.
    CCore core;
    // It replaces whatever the file held.
    const fs::path path = WriteQuiz("new.quiz", {{"quiz.xml", QuizXml("title=\"Old\"")}, {"a.png", "png"}});
    ASSERT_TRUE(libLumbrel::WriteNewQuizFile(W(path), index));
    libLumbrel::IQuiz& quiz = core.OpenQuiz(W(path));
    EXPECT_EQ(quiz.GetQuizType(), type);
    EXPECT_EQ(quiz.GetTitle(), L"");
    EXPECT_EQ(quiz.GetQuizDocument().GetQuestions().GetCount(), 0u);
    std::string member;
    // The old image must be gone, which shows that the file is written anew and not merely given
    // another index.
    EXPECT_FALSE(kmtutils::ReadFileFromZip(W(path), L"a.png", member));
  }
  // A folder that is not there holds no new file.
  EXPECT_FALSE(libLumbrel::WriteNewQuizFile(W(scratch_.path() / "missing" / "new.quiz"), libLumbrel::kEmptySurveyIndex));
}

}  // namespace
