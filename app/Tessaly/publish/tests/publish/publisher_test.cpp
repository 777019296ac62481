// A folder publish as the author meets it: what lands in <output>/<name> for each kind of
// output, what is opened, and that every failure keeps an earlier output whole.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <fstream>
#include <string>
#include <vector>

#include <kmtutils/error.h>
#include <kmtutils/output_folder.h>
#include <libLumbrel/build_listeners.h>
#include <libLumbrel/core.h>
#include <testsupport/quiz_archive_builder.h>
#include <testsupport/run_program.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>
#include <ui/fake_message_box.h>
#include <ui/message_box.h>
#include <ui/opener.h>

#include "publish/path_settings.h"
#include "publish/progress_manager.h"
#include "publish/publish_exceptions.h"
#include "publish/publisher.h"
#include "publish/settings_standalone.h"
#include "publish/swf_generator.h"
#include "publish_test_support.h"

namespace {

namespace fs = std::filesystem;
using publish_tests::WriteFile;
using testsupport::ScratchFolder;

// Every file below the folder, "/"-relative and sorted.
std::vector<std::string> Tree(const fs::path& folder)
{
  std::vector<std::string> files;
  // A missing folder gives the same empty list as an empty one. Tests that need to know the folder
  // was not created ask the file system directly.
  if (!fs::exists(folder)) return files;
  // The marker that a publish leaves in its folder is left out, so the expected lists name only
  // the output itself.
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && !kmtutils::IsOutputFolderMarker(entry.path().wstring())) files.push_back(fs::relative(entry.path(), folder).generic_string());
  // The iterator's order is unspecified, so sorting makes the result comparable with a fixed list.
  std::sort(files.begin(), files.end());
  return files;
}

using publish_tests::CFakePaths;

// Takes each call without driving any steps and counts Finish, so tests can check that a run ends
// exactly once, whether it succeeded or was cancelled.
class CFakeProgress : public IProgressManager {
public:
  bool Start(IProgressDlg*) override { return true; }
  void Cancel() override {}
  void SetCaption(const std::wstring&) override {}
  void ProcessNextStep() override {}
  void Finish() override { ++finished; }
  void ScheduleNextStep() override {}
  void StopSteps() override {}
  int finished = 0;
};

// What the fake generator does when called: write its files, fail with a publish error, or stop as
// a cancelled run does.
enum class Outcome { Movie, PublishError, Interrupted };

// A generator that writes a small movie and two resource files, as the real ones leave them.
class CFakeGenerator : public publish::ISwfGenerator {
public:
  // The call list is held by reference because the publisher owns the generator; the fixture's
  // list can still be read once the generator is gone. The characters are copied.
  CFakeGenerator(Outcome outcome, std::vector<std::wstring>& calls, std::vector<std::wstring> noFont = {})
      : outcome_(outcome), calls_(calls), noFont_(std::move(noFont))
  {
  }
  bool Generate(const std::wstring& outputFile, libLumbrel::IQuizResourceConversionListener* listener,
                const libLumbrel::ICustomBuildStepListeners*) override
  {
    // Recorded before anything can throw, so an empty list means that the generator was never
    // asked to run.
    calls_.push_back(outputFile);
    // As the core's font export reports what no installed font has.
    for (const std::wstring& characters : noFont_)
      if (listener) listener->OnCharactersInNoFont(characters);
    // Thrown after the characters were reported, so a failed run also has reports, and the test
    // can check that they lead to no warning.
    if (outcome_ == Outcome::PublishError)
      throw publish::CQuizPublishException(L"SWF failed", L"Flash 10 needs the compiler server");
    if (outcome_ == Outcome::Interrupted) throw publish::CInterruptedException();
    const fs::path out(outputFile);
    // The literal contains zero bytes, so its length is given. Without the 8 the string would end
    // at the first zero, after five bytes.
    WriteFile(out, std::string("FWS\x08\x20\x00\x00\x00", 8));
    // The resources go next to the movie, wherever the publisher asked for it, which lets the
    // tests follow them into the output folder, the ZIP and the manifest.
    WriteFile(out.parent_path() / "data" / "img1.png", "png");
    WriteFile(out.parent_path() / "data" / "fonts" / "f1.swf", "font");
    return true;
  }
  void GenerateMovie(std::vector<unsigned char>&, const std::wstring&, const std::wstring&, const CQuizPlugins&,
                     libLumbrel::IQuizResourceConversionListener*, const libLumbrel::ICustomBuildStepListeners*) override
  {
  }
  unsigned GetSkinModuleVersion() const override { return 8; }
  unsigned GetCoreModuleVersion() const override { return 8; }

private:
  Outcome outcome_;
  std::vector<std::wstring>& calls_;
  std::vector<std::wstring> noFont_;
};

using publish_tests::CDebugSettings;

// The doubled backslash puts the two characters \n into the language file, and the expected box
// texts hold a real line break in their place. {CHARACTERS} is where the list of characters goes.
const char kPublisherMessages[] =
    "<message id=\"IDS_QUIZ_ERROR_PUBLISHING\">Publishing error</message>"
    "<message id=\"IDS_QUIZ_ERROR_OUTPUT_FOLDER_NOT_EMPTY\">The folder holds other files</message>"
    "<message id=\"IDS_QUIZ_ERROR_GENERATING_LMS\">LMS failed</message>"
    "<message id=\"IDS_QUIZ_WARNING_CHARACTERS_IN_NO_FONT\">No font has:\\n{CHARACTERS}Pick another.</message>"
    "<message id=\"IDS_WARNING\">Warning</message>";

const std::string kQuizXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<quiz xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" title=\"Cells\" type=\"graded\">"
    "<settings version=\"6.0\"><quiz><showAllQuestions>true</showAllQuestions>"
    "<passingScore value=\"80\" unit=\"percent\"/></quiz></settings><questions>"
    "<trueFalseQuestion id=\"q1\" points=\"3\"><direction>Sky is blue.</direction><answers correctAnswerIndex=\"0\">"
    "<answer>True</answer><answer>False</answer></answers></trueFalseQuestion></questions></quiz>";

// Opens a real quiz archive in the core and publishes it as "unit3" below a scratch folder, with
// Flash 8 and an HTML page as the defaults that tests change. The generator, progress, message box
// and opener are fakes, so each test can read what the publisher asked of them.
class Publisher : public ::testing::Test {
protected:
  Publisher()
  {
    fs::create_directories(quizFile.parent_path());
    testsupport::WriteQuizArchive(quizFile, {{"quiz.xml", kQuizXml}});
    core.OpenQuiz(quizFile.wstring());
    settings.GetDestinationSettings().SetOutputFolder((scratch.path() / "Out").wstring());
    settings.GetQuizSpecificSettings().SetFileName(L"unit3");
    settings.GetQuizSpecificSettings().SetQuizTitle(L"Cells & tissues");
    settings.GetOutputSettings().SetFlashVersion(8);
    settings.GetOutputSettings().SetGenerateHtmlFile(true);
  }

  // The factory keeps a record of the Flash version it was asked for and reads noFont at the
  // moment it runs, so a test may set noFont up to the call of Publish. It captures the fixture,
  // so the publisher must not outlive the test.
  publish::CPublisher MakePublisher(Outcome outcome = Outcome::Movie)
  {
    return publish::CPublisher(&settings, &core, &progress,
                               [this, outcome](int version, publish::ISettingsStandalone*, libLumbrel::ICore*,
                                               const std::wstring&) -> std::unique_ptr<publish::ISwfGenerator> {
                                 versions.push_back(version);
                                 return std::make_unique<CFakeGenerator>(outcome, generated, noFont);
                               });
  }

  fs::path Output() const { return scratch.path() / "Out" / "unit3"; }

  // Stands first because quizFile and paths take their folders from scratch.path() while the
  // members are being initialized.
  ScratchFolder scratch;
  testsupport::ScratchHives hives;
  fs::path quizFile = scratch.path() / "quizzes" / "unit3.quiz";
  CFakePaths paths{scratch.path() / "install"};
  publish::CScopedPathSettings scopedPaths{paths};
  CDebugSettings settings;
  libLumbrel::CCore core;
  CFakeProgress progress;
  ui::CFakeMessageBox box;
  ui::CScopedMessageBox scopedBox{box};
  ui::CFakeOpener opener;
  // Installed by the initializer, so it has to come after the opener it points to. The earlier
  // opener is kept for the destructor.
  ui::IOpener* previousOpener = ui::Install(&opener);
  publish_tests::ScopedTranslator translator{kPublisherMessages};
  std::vector<std::wstring> generated;
  std::vector<int> versions;
  // What the generator reports that no installed font has, report by report.
  std::vector<std::wstring> noFont;

  // The destructor's body runs before the members are destroyed, so the fake opener is uninstalled
  // while it still exists.
  ~Publisher() override { ui::Install(previousOpener); }
};

// The configure function changes only what differs from the fixture's defaults. The paths to be
// opened are relative to the quiz's output folder.
struct LayoutCase {
  const char* name;
  void (*configure)(publish::ISettingsStandalone&);
  std::vector<std::string> tree;
  std::vector<std::string> opened;  // relative to <output>/unit3; "." is the folder itself
};

// One row for each shape of output. With a ZIP, the archive replaces the loose files and only the
// folder is opened, although the HTML page is still switched on.
const LayoutCase kLayoutCases[] = {
    {"Html", [](publish::ISettingsStandalone&) {},
     {"data/fonts/f1.swf", "data/img1.png", "index.html", "index_fixprompt.js", "unit3.swf"},
     {".", "index.html"}},
    {"XhtmlAutoSize",
     [](publish::ISettingsStandalone& s) {
       // The fixture's HTML option stays on, yet only index.xhtml is expected: the XHTML page
       // takes the place of the HTML one.
       s.GetOutputSettings().SetGenerateXHtmlFile(true);
       s.GetOutputSettings().SetAutoSize(true);
     },
     {"data/fonts/f1.swf", "data/img1.png", "index.xhtml", "index_fixprompt.js", "unit3.swf"},
     {".", "index.xhtml"}},
    {"Zip", [](publish::ISettingsStandalone& s) { s.GetOutputSettings().SetZipFiles(true); }, {"unit3.zip"}, {"."}},
    {"ExeWithoutPage",
     [](publish::ISettingsStandalone& s) {
       s.GetOutputSettings().SetGenerateExeFile(true);
       // With no page there is no fixprompt script either, and the movie appears as unit3.exe with
       // no unit3.swf beside it.
       s.GetOutputSettings().SetGenerateHtmlFile(false);
     },
     {"data/fonts/f1.swf", "data/img1.png", "unit3.exe"},
     {"."}},
};

class PublisherLayout : public Publisher, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PublisherLayout, FolderHoldsTheOutputAndOpensFolderThenPage)
{
  const LayoutCase& c = GetParam();
  c.configure(settings);
  auto publisher = MakePublisher();
  EXPECT_TRUE(publisher.Publish(nullptr, nullptr, nullptr));
  EXPECT_EQ(Tree(Output()), c.tree);
  // A box would mean that something went wrong, and its text in the test log says what.
  for (const auto& call : box.Calls()) ADD_FAILURE() << std::string(call.text.begin(), call.text.end());
  std::vector<std::wstring> opened;
  for (const std::string& name : c.opened)
    opened.push_back(name == "." ? Output().wstring() : (Output() / name).wstring());
  // Compared as a list, so the order counts: the folder is opened before the page.
  EXPECT_EQ(opener.Opened(), opened);
  // The state depends on the marker that Tree leaves out. It lets a later publish replace this
  // folder and not refuse it as the user's.
  EXPECT_EQ(kmtutils::GetOutputFolderState(Output().wstring()), kmtutils::OutputFolderState::Ours);
  EXPECT_EQ(progress.finished, 1);
  // A single entry also shows that one generator was made for the whole run.
  EXPECT_EQ(versions, std::vector<int>{8});
  // The stored output folder is the user's choice, not the quiz's sub-folder.
  EXPECT_EQ(settings.GetDestinationSettings().GetOutputFolder(), (scratch.path() / "Out").wstring());
  // The work folder is gone.
  EXPECT_FALSE(fs::exists(publisher.GetWorkFolder()));
}

INSTANTIATE_TEST_SUITE_P(Cases, PublisherLayout, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Publisher, HtmlPageNamesFilesThatExist)
{
  // The colour holds red in its lowest byte, as Windows colours do. 0x00336699 is red 99, green 66
  // and blue 33, so the page must say #996633.
  settings.GetOutputSettings().SetBackgroundColor(0x00336699);
  auto publisher = MakePublisher();
  publisher.Publish(nullptr, nullptr, nullptr);
  const std::string page = ScratchFolder::read(Output() / "index.html");
  // The title holds an ampersand, which has to be escaped in the page.
  EXPECT_NE(page.find("<title>Cells &amp; tissues</title>"), std::string::npos);
  EXPECT_NE(page.find("bgcolor=\"#996633\""), std::string::npos);
  // The movie is named in a src and in a value attribute, and both have to match the file in the
  // folder.
  for (const char* name : {"src=\"unit3.swf\"", "src=\"index_fixprompt.js\"", "value=\"unit3.swf\""})
    EXPECT_NE(page.find(name), std::string::npos) << name;
}

TEST_F(Publisher, XhtmlPageIsValid)
{
  settings.GetOutputSettings().SetGenerateXHtmlFile(true);
  settings.GetOutputSettings().SetAutoSize(true);
  auto publisher = MakePublisher();
  publisher.Publish(nullptr, nullptr, nullptr);
  const std::string page = ScratchFolder::read(Output() / "index.xhtml");
  // AutoSize replaces the movie's size in pixels with the full width and height of the page.
  EXPECT_NE(page.find("width=\"100%\" height=\"100%\""), std::string::npos);
  // The --valid option checks the page against the DTD it declares, and --nonet keeps xmllint from
  // fetching that DTD, so it has to be present on the machine.
  EXPECT_EQ(testsupport::RunProgram({"xmllint", "--nonet", "--valid", "--noout", (Output() / "index.xhtml").string()}),
            0);
}

TEST_F(Publisher, ZipHoldsDataMovieScriptPageInOrder)
{
  settings.GetOutputSettings().SetZipFiles(true);
  auto publisher = MakePublisher();
  publisher.Publish(nullptr, nullptr, nullptr);
  const std::string archive = (Output() / "unit3.zip").string();
  // The -t option makes unzip read each entry and compare its checksum, so a damaged archive gives
  // an exit code other than 0.
  EXPECT_EQ(testsupport::RunProgram({"unzip", "-tq", archive}), 0);
  std::string listing;
  ASSERT_EQ(testsupport::RunProgram({"unzip", "-Z1", archive}, &listing), 0);
  // The -Z1 option prints one name per line in the order of the archive, so this checks the order
  // of the entries as well as their names.
  EXPECT_EQ(listing, "data/fonts/f1.swf\ndata/img1.png\nunit3.swf\nindex_fixprompt.js\nindex.html\n");
}

// Characters the movie draws as boxes are named once, after the output is in place, and the
// caller's listener still hears them; a failed run shows its error only.
TEST_F(Publisher, CharactersInNoFontAreNamedInOneWarningAfterASuccessfulPublish)
{
  // Each string in reported is one call of the listener, and boxes holds the full texts expected.
  // In the overlapping case U+A000 comes in both reports but is listed once, and U+1D11E, which
  // needs two UTF-16 units, counts as one character.
  struct Case {
    const char* name;
    Outcome outcome;
    std::vector<std::wstring> reported;
    std::vector<std::wstring> boxes;
  } const cases[] = {
      {"none", Outcome::Movie, {}, {}},
      {"one", Outcome::Movie, {L"\u0F00"}, {L"No font has:\nU+0F00 \"\u0F00\"\nPick another."}},
      {"twoReportsOverlapping",
       Outcome::Movie,
       {L"\u0F00\uA000", L"\uA000\U0001D11E"},
       {L"No font has:\nU+0F00 \"\u0F00\"\nU+A000 \"\uA000\"\nU+1D11E \"\U0001D11E\"\nPick another."}},
      {"failedRun", Outcome::PublishError, {L"\u0F00"}, {L"SWF failed (Flash 10 needs the compiler server)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.Clear();
    noFont = c.reported;
    // Declared inside the loop, so its reports start empty for each case.
    struct Heard : libLumbrel::IQuizResourceConversionListener {
      void OnResourceConversionStart(unsigned) override {}
      void OnResourceConversionProgress(float) override {}
      void OnCharactersInNoFont(const std::wstring& characters) override { reports.push_back(characters); }
      std::vector<std::wstring> reports;
    } caller;
    auto publisher = MakePublisher(c.outcome);
    publisher.Publish(nullptr, &caller, nullptr);
    std::vector<std::wstring> texts;
    for (const auto& call : box.Calls()) texts.push_back(call.text);
    EXPECT_EQ(texts, c.boxes);
    // The caller gets the reports as they came, repeats included, and gets them in the failed run
    // too.
    EXPECT_EQ(caller.reports, c.reported);
    if (c.outcome == Outcome::Movie && !c.boxes.empty()) {
      EXPECT_EQ(box.Calls()[0].caption, L"Warning");
      // A warning and not an error, since the movie was published and only some characters will
      // not be drawn.
      EXPECT_EQ(box.Calls()[0].type, win32::MB_ICONWARNING | win32::MB_OK);
      EXPECT_TRUE(fs::is_regular_file(Output() / "unit3.swf"));
    }
  }
}

// What escapes a publish's own handling still tells the author its cause.
TEST_F(Publisher, AnyOtherFailureNamesItsCauseInTheBox)
{
  // Replaces the fixture's translator for this test, so the conversion message is the only text
  // that is translated here.
  const publish_tests::ScopedTranslator converting{"<message id=\"IDS_QUIZ_CONVERT_ERROR\">Conversion failed</message>"};
  // A publish error brings its own text. The others are put in brackets behind the general
  // conversion message, or leave that message alone when the thrown value has no text, as with 42.
  const struct {
    const char* name;
    std::function<void()> fail;
    std::wstring text;
  } cases[] = {
      {"publish", [] { throw publish::CQuizPublishException(L"SWF failed", L"engine"); }, L"SWF failed (engine)"},
      {"library", [] { kmtutils::ThrowError(L"Can not read folder - /q/\u00e9t\u00e9"); },
       L"Conversion failed (Can not read folder - /q/\u00e9t\u00e9)"},
      {"standard", [] { throw std::logic_error("passing score unit must be percent or point"); },
       L"Conversion failed (passing score unit must be percent or point)"},
      {"nested",
       [] {
         // The inner error is wrapped in an outer one, and the box has to name both, the outer
         // first, joined by a colon.
         try {
           kmtutils::ThrowError(L"line 3: unexpected element 'colour'");
         } catch (...) {
           std::throw_with_nested(std::runtime_error("quiz parsing error"));
         }
       },
       L"Conversion failed (quiz parsing error: line 3: unexpected element 'colour')"},
      {"unknown", [] { throw 42; }, L"Conversion failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // The function throws here so that the description is asked for inside the handler, where
      // the current exception can still be examined.
      c.fail();
    } catch (...) {
      EXPECT_EQ(publish::DescribeCurrentPublishError(), c.text);
    }
  }
}

TEST_F(Publisher, FailureKeepsTheEarlierOutputWhole)
{
  auto first = MakePublisher();
  first.Publish(nullptr, nullptr, nullptr);
  const std::vector<std::string> before = Tree(Output());
  // Without files from the first run, the comparison after the failure would prove nothing.
  ASSERT_FALSE(before.empty());
  auto second = MakePublisher(Outcome::PublishError);
  second.Publish(nullptr, nullptr, nullptr);
  // The fake box collects from both runs, so one call also shows that the first publish was
  // silent.
  ASSERT_EQ(box.Calls().size(), 1u);
  EXPECT_EQ(box.Calls()[0].text, L"SWF failed (Flash 10 needs the compiler server)");
  EXPECT_EQ(box.Calls()[0].caption, L"Publishing error");
  EXPECT_EQ(box.Calls()[0].type, win32::MB_ICONERROR | win32::MB_OK);
  EXPECT_EQ(Tree(Output()), before);
  // Looks one level higher, where a half-built folder or a backup next to unit3 would show. Each
  // earlier file gets the prefix "unit3/", so index.html is expected as unit3/index.html.
  EXPECT_EQ(Tree(scratch.path() / "Out"), [&] {
    std::vector<std::string> inOut;
    for (const std::string& file : before) inOut.push_back("unit3/" + file);
    return inOut;
  }());
}

TEST_F(Publisher, FolderWithTheUsersFilesIsRefusedFirst)
{
  // The file is written without a publish, so the folder has no marker and counts as the user's
  // own.
  WriteFile(Output() / "notes.txt", "mine");
  auto publisher = MakePublisher();
  publisher.Publish(nullptr, nullptr, nullptr);
  ASSERT_EQ(box.Calls().size(), 1u);
  // Searching backwards from position 0 can match only at the start. This checks the message and
  // leaves open what follows in the brackets.
  EXPECT_EQ(box.Calls()[0].text.rfind(L"The folder holds other files (", 0), 0u);
  // The folder is checked before the generator runs, so the author does not wait for a movie that
  // could not be put in place.
  EXPECT_TRUE(generated.empty());
  EXPECT_EQ(Tree(Output()), std::vector<std::string>{"notes.txt"});
  EXPECT_TRUE(opener.Opened().empty());
}

struct CancelCase {
  const char* name;
  bool debug;
};

class PublisherCancel : public Publisher, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(PublisherCancel, NoBoxOneFinishWorkFolderByDebugMode)
{
  settings.debug = GetParam().debug;
  auto publisher = MakePublisher(Outcome::Interrupted);
  // A cancelled run returns true like a successful one, so a caller cannot tell the two apart by
  // the result.
  EXPECT_TRUE(publisher.Publish(nullptr, nullptr, nullptr));
  EXPECT_TRUE(box.Calls().empty());
  EXPECT_EQ(progress.finished, 1);
  // The path must still be known after the run. An empty one would make the checks below
  // meaningless.
  ASSERT_FALSE(publisher.GetWorkFolder().empty());
  // The unfinished files stay only in debug mode, where they can be looked at.
  EXPECT_EQ(fs::exists(publisher.GetWorkFolder()), GetParam().debug);
  EXPECT_EQ(fs::path(publisher.GetWorkFolder()).parent_path().filename(), "Convert");
  // The output folder must not even be created, which an empty list from Tree could not show.
  EXPECT_FALSE(fs::exists(Output()));
  EXPECT_TRUE(opener.Opened().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PublisherCancel, ::testing::Values(CancelCase{"Release", false}, CancelCase{"Debug", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The last field tells whether the package ends as a single ZIP or as loose files with a manifest.
struct LmsCase {
  const char* name;
  int lmsVersion;
  bool zipped;
};

class PublisherLms : public Publisher, public ::testing::WithParamInterface<LmsCase> {};

TEST_P(PublisherLms, PackageWithoutPageOrExe)
{
  const LmsCase& c = GetParam();
  // Destination type 2 makes the run build a course package. The fixture has the HTML page on and
  // the EXE is switched on here, so the test shows that the package leaves out both.
  settings.GetDestinationSettings().SetDestinationType(2);
  settings.GetOutputSettings().SetGenerateExeFile(true);
  settings.GetQuizSpecificSettings().GetLmsSettings()->SetLmsVersion(c.lmsVersion);
  settings.GetQuizSpecificSettings().GetLmsSettings()->SetCourseTitle(L"Biology");
  auto publisher = MakePublisher();
  publisher.Publish(nullptr, nullptr, nullptr);
  for (const auto& call : box.Calls()) ADD_FAILURE() << std::string(call.text.begin(), call.text.end());
  const std::vector<std::string> tree = Tree(Output());
  if (c.zipped) {
    EXPECT_EQ(tree, std::vector<std::string>{"unit3.zip"});
    EXPECT_EQ(testsupport::RunProgram({"unzip", "-tq", (Output() / "unit3.zip").string()}), 0);
  } else {
    // An ASSERT, because everything below reads the manifest.
    ASSERT_NE(std::find(tree.begin(), tree.end(), "imsmanifest.xml"), tree.end());
    // Every file the manifest names is in the package, the movie's resources included.
    const std::string manifest = ScratchFolder::read(Output() / "imsmanifest.xml");
    int named = 0;
    for (std::size_t at = manifest.find("href=\""); at != std::string::npos; at = manifest.find("href=\"", at + 1)) {
      // The 6 is the length of href=" and moves to the first character of the value, which then
      // runs up to the closing quote. The next search starts one character after the last match.
      const std::size_t start = at + 6;
      const std::string href = manifest.substr(start, manifest.find('"', start) - start);
      EXPECT_TRUE(fs::is_regular_file(Output() / href)) << href;
      ++named;
    }
    // The movie and its two resource files make at least three names, so this fails if the loop
    // found too few to be a real check.
    EXPECT_GT(named, 2);
    // The manifest passes the ADL 1.2 schemas, loaded from files, without the network.
    const std::string folder = TESSALY_SCORM_SCHEMAS "/scorm12edition/";
    // The manifest mixes elements of three namespaces while xmllint takes one schema, so a small
    // schema is written that does nothing but import the three.
    std::string driver = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n";
    for (const auto& [uri, file] : std::vector<std::pair<std::string, std::string>>{
             {"http://www.imsproject.org/xsd/imscp_rootv1p1p2", "imscp_rootv1p1p2.xsd"},
             {"http://www.imsglobal.org/xsd/imsmd_rootv1p2p1", "imsmd_rootv1p2p1.xsd"},
             {"http://www.adlnet.org/xsd/adlcp_rootv1p2", "adlcp_rootv1p2.xsd"}})
      driver += "<xs:import namespace=\"" + uri + "\" schemaLocation=\"" + folder + file + "\"/>\n";
    driver += "</xs:schema>\n";
    const fs::path schema = scratch.write("adl12.xsd", driver);
    EXPECT_EQ(testsupport::RunProgram({"/usr/bin/xmllint", "--nonet", "--noout", "--schema", schema.string(),
                                       (Output() / "imsmanifest.xml").string()}),
              0);
    EXPECT_NE(manifest.find("data/fonts/f1.swf"), std::string::npos);
  }
  for (const std::string& file : tree) {
    EXPECT_EQ(file.find(".exe"), std::string::npos) << file;
    EXPECT_NE(file, "index_fixprompt.js");
  }
  // Only the folder is opened, since a package has no page of its own to show.
  EXPECT_EQ(opener.Opened(), std::vector<std::wstring>{Output().wstring()});
}

INSTANTIATE_TEST_SUITE_P(Cases, PublisherLms,
                         ::testing::Values(LmsCase{"Scorm12", 0, false}, LmsCase{"Blackboard", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// What a destination forces (no page or EXE in a package, a ZIP for e-mail, no page online)
// holds for its own run: the author's options stay, and the next web publish of the session
// makes the page and the EXE the author chose.
TEST_F(Publisher, ForcedOutputOptionsLastOneRunOnly)
{
  // Each row sets the destination, the web type and the LMS version for the first publish, and
  // each makes that run override at least one of the author's options.
  struct Case {
    const char* name;
    int destination;
    int webType;
    int lmsVersion;
  } const cases[] = {
      {"Scorm12", 2, 0, 0},
      {"BlackboardZipped", 2, 0, 3},
      {"LmsByEmail", 2, 2, 0},
      {"WebByEmail", 0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A reference to the settings object that the publisher is given, so the checks after the run
    // see any option left changed.
    publish::IOutputSettings& output = settings.GetOutputSettings();
    output.SetGenerateHtmlFile(true);
    output.SetGenerateXHtmlFile(false);
    output.SetGenerateExeFile(true);
    output.SetZipFiles(false);
    output.SetAutoSize(true);
    settings.GetDestinationSettings().SetDestinationType(c.destination);
    settings.GetDestinationSettings().SetWebType(c.webType);
    settings.GetQuizSpecificSettings().GetLmsSettings()->SetLmsVersion(c.lmsVersion);
    {
      // The block destroys the first publisher before the options are checked, so they are read
      // with its run fully over.
      auto first = MakePublisher();
      first.Publish(nullptr, nullptr, nullptr);
    }
    EXPECT_TRUE(output.GetGenerateHtmlFile());
    EXPECT_TRUE(output.GetGenerateExeFile());
    EXPECT_FALSE(output.GetZipFiles());
    EXPECT_TRUE(output.GetAutoSize());

    // The next publish of the session goes to the web, into a clean folder.
    fs::remove_all(Output());
    // Only the boxes of the second publish are examined, so those of the first are dropped.
    box.Clear();
    settings.GetDestinationSettings().SetDestinationType(0);
    settings.GetDestinationSettings().SetWebType(0);
    auto second = MakePublisher();
    second.Publish(nullptr, nullptr, nullptr);
    for (const auto& call : box.Calls()) ADD_FAILURE() << std::string(call.text.begin(), call.text.end());
    // Both of the author's choices are back: the page with its script, and the EXE in place of the
    // movie.
    EXPECT_EQ(Tree(Output()), (std::vector<std::string>{"data/fonts/f1.swf", "data/img1.png", "index.html",
                                                       "index_fixprompt.js", "unit3.exe"}));
  }
}

}  // namespace
