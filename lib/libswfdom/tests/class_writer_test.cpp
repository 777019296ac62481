// The frame-script class files: their exact bytes, where they go, and what stops them.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "kmtutils/error.h"
#include "libswfdom/class_writer.h"
#include "testsupport/scratch_folder.h"

namespace {

using libswfdom::CClassWriter;
using testsupport::ScratchFolder;

// Fills a class writer with frame code, imports, members, class code or an interface, then
// compares what it produces with golden files or expected pieces of text. Two tables drive the
// parameterized tests, one of classes with their golden files and one of names the writer must
// refuse. The tests that write to disk work in a scratch folder of their own, so a leftover file
// can be found by listing that folder. The last test lowers the file size limit of the whole
// process to make a write fail halfway.
const std::filesystem::path kGoldenFolder = std::filesystem::path(TESSALY_TEST_DATA) / "classes";

struct GoldenClass {
  const char* golden;
  // Must leave the writer non-empty, because the test asserts that before it writes the class.
  std::function<void(CClassWriter&)> fill;
  const wchar_t* qualifiedName;
  const char* file;  // below the class folder
};

class ClassWriterGolden : public testing::TestWithParam<GoldenClass> {};

TEST_P(ClassWriterGolden, WritesTheClassByteForByte)
{
  const GoldenClass& c = GetParam();
  ScratchFolder folder;
  CClassWriter writer(folder.wpath());
  c.fill(writer);
  ASSERT_FALSE(writer.IsEmpty());
  writer.WriteClass(c.qualifiedName);
  const auto file = folder.path() / c.file;
  // Checked before the bytes are read, so a class that landed in the wrong folder is reported by
  // its path and not as a difference in content.
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  EXPECT_EQ(ScratchFolder::read(file), ScratchFolder::read(kGoldenFolder / c.golden));
}

const GoldenClass kGoldenClasses[] = {
    {"full.as",
     [](CClassWriter& w) {
       // Frame 5 is added before frame 0, so the golden file also pins the order in which frames
       // added out of sequence come out.
       w.AddFrameCode(L"stop();\n", 5);
       // The accented letter makes the byte comparison cover the encoding of a character outside
       // ASCII.
       w.AddFrameCode(L"trace(\"start \u00e9\");\n", 0);
       w.SetInterface(L"quiz.api.IPlayer");
       w.AddImport(L"flash.events.*");
       w.AddMember(L"m1");
       w.AddMember(L"m2");
       w.AppendClassCode(L"\t\tprivate var count:int = 0;");
       w.AppendClassCode(L"\t\tprivate var done:Boolean;");
     },
     L"quiz.player.Main", "quiz/player/Main.as"},
    {"frame3.as", [](CClassWriter& w) { w.AddFrameCode(L"gotoAndPlay(1);\n", 3); }, L"a.b.Main", "a/b/Main.as"},
    {"interface.as", [](CClassWriter& w) { w.SetInterface(L"quiz.api.IShell"); }, L"quiz.Shell", "quiz/Shell.as"},
    {"one_frame.as",
     [](CClassWriter& w) {
       // Both calls name frame 2, so the golden file pins how two pieces of code for one frame are
       // combined.
       w.AddFrameCode(L"a();\n", 2);
       w.AddFrameCode(L"b();\n", 2);
     },
     L"p.Two", "p/Two.as"},
    {"imports.as",
     [](CClassWriter& w) {
       // The same import is added twice on purpose; the golden file shows what becomes of the
       // repeat.
       w.AddImport(L"flash.events.*");
       w.AddImport(L"flash.events.*");
       w.AddImport(L"flash.display.*");
       w.AppendClassCode(L"\t\tvar e:Event;");
     },
     L"p.Imports", "p/Imports.as"},
    {"root.as", [](CClassWriter& w) { w.AddFrameCode(L"stop();\n", 0); }, L"Root", "Root.as"},
};

INSTANTIATE_TEST_SUITE_P(Classes, ClassWriterGolden, testing::ValuesIn(kGoldenClasses),
                         [](const testing::TestParamInfo<GoldenClass>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so the extension is cut off: "full.as" becomes "full". Two
                           // rows whose golden names agree up to the first dot would clash.
                           std::string name = info.param.golden;
                           return name.substr(0, name.find('.'));
                         });

TEST(ClassWriter, OnlyFrameCodeClassCodeOrAnInterfaceMakeAClass)
{
  CClassWriter writer(L"/unused");
  EXPECT_TRUE(writer.IsEmpty());
  // An import and a member have nothing to serve without code or an interface, so they must not
  // count as content.
  writer.AddImport(L"flash.events.*");
  writer.AddMember(L"show0");
  EXPECT_TRUE(writer.IsEmpty());

  const std::function<void(CClassWriter&)> fillers[] = {
      [](CClassWriter& w) { w.AddFrameCode(L"x();", 7); },
      [](CClassWriter& w) { w.AppendClassCode(L"var a;"); },
      [](CClassWriter& w) { w.SetInterface(L"I"); },
  };
  // The fillers share one writer, so each pass begins from what the previous Clear left behind.
  for (const auto& fill : fillers) {
    fill(writer);
    EXPECT_FALSE(writer.IsEmpty());
    writer.Clear();
    EXPECT_TRUE(writer.IsEmpty());
  }
}

// Each kind of content is added with an old value before Clear. The writer then gets the same
// frame code and class name as the frame3.as row of the golden table, so whatever survives Clear
// shows up as a difference in bytes.
TEST(ClassWriter, ClearStartsTheNextClassFromNothing)
{
  ScratchFolder folder;
  CClassWriter writer(folder.wpath());
  writer.AddImport(L"flash.events.*");
  writer.AddMember(L"m1");
  writer.AddFrameCode(L"old();\n", 1);
  writer.AppendClassCode(L"var old;");
  writer.SetInterface(L"I.Old");
  writer.Clear();
  writer.AddFrameCode(L"gotoAndPlay(1);\n", 3);
  writer.WriteClass(L"a.b.Main");
  EXPECT_EQ(ScratchFolder::read(folder.path() / "a/b/Main.as"), ScratchFolder::read(kGoldenFolder / "frame3.as"));
}

// The inputs contain words in braces that look like template fields. They must come out
// unexpanded, so the searched texts repeat the inputs letter for letter, with three tabs in front
// of the frame code.
TEST(ClassWriter, FieldsInsideCodeAndNamesAreWrittenAsTheyStand)
{
  CClassWriter writer(L"/unused");
  writer.AddFrameCode(L"trace(\"{FUNC_NAME} {CLASS_NAME} {FUNC_BODY}\");\n", 1);
  writer.AppendClassCode(L"// {ADD_FRAME_PARAMS} {GLOBAL_AS}");
  writer.AddMember(L"m{OBJECT_ID}");
  const std::wstring text = writer.BuildClass(L"pkg.Main");
  EXPECT_NE(text.find(L"\t\t\ttrace(\"{FUNC_NAME} {CLASS_NAME} {FUNC_BODY}\");\n"), std::wstring::npos) << text;
  EXPECT_NE(text.find(L"// {ADD_FRAME_PARAMS} {GLOBAL_AS}\n"), std::wstring::npos) << text;
  EXPECT_NE(text.find(L"public var m{OBJECT_ID}:Object;"), std::wstring::npos) << text;
  // The number given to AddFrameCode becomes part of the method name: frame 1 gives frame1.
  EXPECT_NE(text.find(L"function frame1():void"), std::wstring::npos) << text;
}

// U+1F600 is the pair D83D DE00 in UTF-16, and D83D is below FF41. Comparing whole code points, as
// a 32-bit wchar_t would, puts it after U+FF41 and fails this test. The expected text also holds
// flash.display, which BuildClass adds by itself.
TEST(ClassWriter, ImportsAreSortedByUtf16CodeUnits)
{
  CClassWriter writer(L"/unused");
  writer.AddImport(L"\uFF41.*");
  writer.AddImport(L"\U0001F600.*");
  writer.AddImport(L"z.*");
  // A repeat of an earlier import; the expected text has it once.
  writer.AddImport(L"\U0001F600.*");
  const std::wstring text = writer.BuildClass(L"Main");
  // A character beyond the BMP is a surrogate pair in UTF-16 and sorts before U+FF41.
  EXPECT_NE(text.find(L"\timport flash.display.*;\n\timport z.*;\n\timport \U0001F600.*;\n\timport \uFF41.*;\n\n"),
            std::wstring::npos);
}

TEST(ClassWriter, ReplacesAnEarlierClassFile)
{
  ScratchFolder folder;
  folder.write("Root.as", "an older and much longer class file than the new one");
  CClassWriter writer(folder.wpath());
  writer.AddFrameCode(L"stop();\n", 0);
  writer.WriteClass(L"Root");
  // The whole file is compared, so a remnant of the earlier text after the new class would fail
  // here.
  EXPECT_EQ(ScratchFolder::read(folder.path() / "Root.as"), ScratchFolder::read(kGoldenFolder / "root.as"));
}

struct BadName {
  const char* what;
  const wchar_t* qualifiedName;
  const wchar_t* file;  // the path named in the message, below the class folder
};

class ClassWriterBadName : public testing::TestWithParam<BadName> {};

TEST_P(ClassWriterBadName, FailsBeforeWritingAnything)
{
  const BadName& c = GetParam();
  ScratchFolder folder;
  const auto classes = folder.path() / "classes";
  // The class folder sits one level below the scratch folder, so that a name which climbs out of
  // it leaves a trace the test can see.
  std::filesystem::create_directory(classes);
  CClassWriter writer(classes.wstring());
  writer.AddFrameCode(L"stop();\n", 0);
  try {
    writer.WriteClass(c.qualifiedName);
    FAIL() << "no error for " << c.what;
  } catch (const kmtutils::error& e) {
    // The message shows the name after each dot has become a slash, which is why the table's paths
    // look odd: "a/../../evil" has three slashes and four dots between its words and gives seven
    // slashes.
    EXPECT_EQ(e.message(), L"Error creating file " + classes.wstring() + L"/" + c.file);
  }
  // Nothing was made, inside the class folder or beside it.
  EXPECT_TRUE(std::filesystem::is_empty(classes));
  // The one entry is the class folder itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

const BadName kBadNames[] = {
    {"a climb out of the folder", L"a/../../evil", L"a///////evil.as"},
    {"a separator in a part", L"pkg.sub/Main", L"pkg/sub/Main.as"},
    {"a backslash in a part", L"pkg.sub\\..\\..\\Main", L"pkg/sub\\//\\//\\Main.as"},
    {"an absolute name", L"/etc/evil", L"/etc/evil.as"},
    {"an empty package part", L"a..Main", L"a//Main.as"},
    {"no name", L"", L".as"},
};

INSTANTIATE_TEST_SUITE_P(Names, ClassWriterBadName, testing::ValuesIn(kBadNames));

TEST(ClassWriter, AFileThatCannotBeMadeIsReportedWithItsPath)
{
  ScratchFolder folder;
  // The package folder cannot be made where a file stands.
  folder.write("classes/a", "not a folder");
  CClassWriter writer((folder.path() / "classes").wstring());
  writer.AddFrameCode(L"stop();\n", 0);
  // The message names the full path of the class file, although it is the package folder "a" that
  // cannot be made.
  const std::wstring expected = L"Error creating file " + (folder.path() / "classes/a/b/Main.as").wstring();
  try {
    writer.WriteClass(L"a.b.Main");
    FAIL() << "no error";
  } catch (const kmtutils::error& e) {
    EXPECT_EQ(e.message(), expected);
  }
  EXPECT_EQ(ScratchFolder::read(folder.path() / "classes/a"), "not a folder");
}

// The folder holds a subfolder, so the test also notices a writer that clears the path before it
// puts the class there.
TEST(ClassWriter, AFolderInThePlaceOfTheFileIsLeftAlone)
{
  ScratchFolder folder;
  std::filesystem::create_directories(folder.path() / "a/b/Main.as/inner");
  CClassWriter writer(folder.wpath());
  writer.AddFrameCode(L"stop();\n", 0);
  EXPECT_THROW(writer.WriteClass(L"a.b.Main"), kmtutils::error);
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "a/b/Main.as/inner"));
}

}  // namespace

namespace {

// Files of this process may grow to `bytes` at most; a longer write fails instead of raising a
// signal.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes)
  {
    // By default this signal ends the process. Once it is ignored, a write beyond the limit
    // returns an error that the code under test can report.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    // Only the soft limit is lowered. The hard limit keeps its value, so the destructor can raise
    // the soft one again without privileges.
    limited.rlim_cur = bytes;
    active_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  ~FileSizeLimit()
  {
    // The limit is lifted before the old handler returns; in the other order a write in between
    // could still raise the signal with its default effect.
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool active() const { return active_; }

private:
  rlimit previous_{};
  void (*previousHandler_)(int) = SIG_DFL;
  bool active_ = false;
};

TEST(ClassWriter, AFailedWriteLeavesTheEarlierFileAndNoPart)
{
  ScratchFolder folder;
  folder.write("Root.as", "the earlier class");
  CClassWriter writer(folder.wpath());
  writer.AddFrameCode(L"stop();\n", 0);
  const std::wstring expected = L"Error writing to file " + (folder.path() / "Root.as").wstring();
  {
    // The limit holds for the whole process, so the block ends it before the folder is checked and
    // before the test program writes files of its own.
    FileSizeLimit limit(16);
    ASSERT_TRUE(limit.active());
    try {
      writer.WriteClass(L"Root");
      ADD_FAILURE() << "no error";
    } catch (const kmtutils::error& e) {
      EXPECT_EQ(e.message(), expected);
    }
  }
  EXPECT_EQ(ScratchFolder::read(folder.path() / "Root.as"), "the earlier class");
  // Only Root.as may remain; a second entry would be a partial file left by the failed write.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

}  // namespace
