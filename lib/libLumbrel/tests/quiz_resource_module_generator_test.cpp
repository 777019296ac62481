/*
 * Runs the AS2 and AS3 resource module generators on small movies and reads back the scripts they
 * put there. The fake exporter and serializer write to one shared log, which shows that the assets
 * are exported before the player's quiz and the report template are asked for. A recorder then
 * flattens the movie into a list of actions with their layer, frame and command, and the checks
 * work on that list. AS2 puts the report template into an include file of its own, while AS3
 * passes it in the script that starts the player and writes no file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "kmtutils/encoding.h"
#include "kmtutils/text.h"
#include "libLumbrel/as3_generation_settings.h"
#include "libLumbrel/compression_settings.h"
#include "libLumbrel/quiz_as3_source_code_generator.h"
#include "libLumbrel/quiz_resource_module_generator.h"
#include "libLumbrel/quiz_resource_module_generator_as3.h"
#include "libLumbrel/quiz_resource_source_code_generator.h"
#include "libquizdom/quiz.h"
#include "movie_actions.h"
#include "quizxml/quiz_document.h"
#include "testsupport/scratch_folder.h"

namespace {

using namespace libLumbrel;
using libLumbrel_test::ActionKind;
using libLumbrel_test::CActionRecorder;
using libLumbrel_test::CFakeAssetSerializer;
using libLumbrel_test::CFakeAssetsExporter;
using libLumbrel_test::RecordedAction;

// The UTF-8 byte order mark. It is put before input texts whose expected results lack it, so a
// reader that let it through would fail.
const std::string kBom = "\xEF\xBB\xBF";

// One publish run's parts around the generator under test.
struct PublishRun {
  testsupport::ScratchFolder folder;
  // Declared before the exporter, which is built on it and adds to it during the run; the
  // serializers made in the tests write to the same list.
  std::vector<std::string> log;
  CFakeAssetsExporter exporter{log};
  CCompressionSettings compression;
  libquizdom::CQuiz quiz{nullptr};
  boost::shared_ptr<libswfdom::CMovieObject> movie = libswfdom::CMovieObject::Create(false);
};

TEST(As2ModuleGenerator, ExportsSerialisesReadsTheTemplateAndPutsTheCodeAtFrame0OfANewLayer)
{
  PublishRun run;
  // The accented letter and the tab are there for the include file: the letter has to keep its two
  // UTF-8 bytes, while the tab has to come out as a backslash and a "t".
  const auto reportFile = run.folder.write("report.xml", kBom + "<report>\xC3\xA9\t</report>");
  CFakeAssetSerializer serializer(run.log, reportFile.wstring());
  serializer.playerQuiz_.title(L"Capitals \"quiz\"");
  CQuizResourceSourceCodeGenerator source;
  CQuizResourceModuleGenerator generator(run.exporter, source, run.compression, quizxml::kQuizNamespace);
  // A script that is already in the movie. It has to stay first and unchanged, and the generator's
  // own actions have to land on a second layer, index 1.
  run.movie->GetLayers()->AddLayer()->AddFrame()->AddActions(0)->AddActionScript(L"earlier();");

  generator.GenerateResources(run.quiz, serializer, run.folder.wpath(), *run.movie);

  EXPECT_EQ(run.log, (std::vector<std::string>{"ExportAssets", "GetPlayerQuiz", "GetReportTemplatePath"}));
  EXPECT_EQ(run.exporter.quiz_, &run.quiz);
  EXPECT_EQ(run.exporter.serializer_, &serializer);
  EXPECT_EQ(run.exporter.resourceFolder_, run.folder.wpath());

  ASSERT_EQ(run.movie->GetLayers()->GetCount(), 2u);
  const std::vector<RecordedAction> actions = CActionRecorder::Read(*run.movie);
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[0].text, L"earlier();");

  // The include first, in a command of its own, then the quiz code.
  const RecordedAction& include = actions[1];
  const RecordedAction& code = actions[2];
  EXPECT_EQ(include.layer, 1u);
  EXPECT_EQ(include.frame, 0);
  // The include has to come before the code within the frame, because it declares the variable
  // that holds the report template.
  EXPECT_EQ(include.command, 0u);
  EXPECT_EQ(include.kind, ActionKind::As2File);
  EXPECT_EQ(code.layer, 1u);
  EXPECT_EQ(code.frame, 0);
  EXPECT_EQ(code.command, 1u);
  EXPECT_EQ(code.kind, ActionKind::As2Text);

  const std::filesystem::path includePath(include.text);
  EXPECT_EQ(includePath.parent_path(), run.folder.path());
  EXPECT_TRUE(std::regex_match(includePath.filename().string(), std::regex("reportTemplate[0-9]+\\.as")))
      << includePath;
  // The whole file is compared, so the declaration, the single appended line and the white space
  // around them are all fixed by this text.
  EXPECT_EQ(testsupport::ScratchFolder::read(includePath),
            "\tvar reportTemplate:String = \"\";\n\t\treportTemplate += \"<report>\xC3\xA9\\t</report>\";\n\n");

  const std::wstring quizXml = generator.SerializeQuizXml(serializer.playerQuiz_);
  EXPECT_NE(quizXml.find(L"xmlns=\"http://www.torvane.com/lumbrel/quiz/1\""), std::wstring::npos) << quizXml;
  EXPECT_NE(quizXml.find(L"quiz.xsd"), std::wstring::npos);
  EXPECT_NE(quizXml.find(L"title=\"Capitals &quot;quiz&quot;\""), std::wstring::npos);
  // The expected code is generated with an empty template although the run had one, which shows
  // that the template's text stays out of the quiz code and lives in the include file alone.
  EXPECT_EQ(code.text, source.GenerateSource(quizXml, L"")->GetFrameScripts().at(0));
  // The title is escaped twice: its own quotes become &quot; in the XML, and the quotes around the
  // attribute then get a backslash because the XML stands inside a script string.
  EXPECT_NE(code.text.find(L"title=\\\"Capitals &quot;quiz&quot;\\\""), std::wstring::npos);
}

TEST(As2ModuleGenerator, AQuizWithoutReportTemplateDeclaresAnEmptyOne)
{
  struct Case {
    const char* name;
    bool givePath;
  };
  // An empty path and a path to a file that isn't there have to give the same result, and neither
  // counts as an error.
  for (const Case& c : {Case{"no path", false}, Case{"missing file", true}}) {
    SCOPED_TRACE(c.name);
    PublishRun run;
    CFakeAssetSerializer serializer(run.log, c.givePath ? (run.folder.path() / "missing.xml").wstring() : L"");
    CQuizResourceSourceCodeGenerator source;
    CQuizResourceModuleGenerator generator(run.exporter, source, run.compression, quizxml::kQuizNamespace);
    generator.GenerateResources(run.quiz, serializer, run.folder.wpath(), *run.movie);
    const std::vector<RecordedAction> actions = CActionRecorder::Read(*run.movie);
    ASSERT_EQ(actions.size(), 2u);
    // The include file is written even then, so the variable is declared in each movie and holds
    // an empty string.
    EXPECT_EQ(testsupport::ScratchFolder::read(actions[0].text), "\tvar reportTemplate:String = \"\";\n\t\n");
  }
}

TEST(As2ModuleGenerator, EachRunWritesANewIncludeFile)
{
  PublishRun run;
  CQuizResourceSourceCodeGenerator source;
  CQuizResourceModuleGenerator generator(run.exporter, source, run.compression, quizxml::kQuizNamespace);
  generator.Generate(*run.movie, L"<q/>", L"<a/>", run.folder.wpath());
  generator.Generate(*run.movie, L"<q/>", L"<b/>", run.folder.wpath());
  const std::vector<RecordedAction> actions = CActionRecorder::Read(*run.movie);
  // Two actions for each call: the includes are at 0 and 2, the quiz code at 1 and 3.
  ASSERT_EQ(actions.size(), 4u);
  // With one name for both, the second call would overwrite the file that the first action still
  // refers to, and both would then show the second template.
  EXPECT_NE(actions[0].text, actions[2].text);
  EXPECT_NE(testsupport::ScratchFolder::read(actions[0].text).find("<a/>"), std::string::npos);
  EXPECT_NE(testsupport::ScratchFolder::read(actions[2].text).find("<b/>"), std::string::npos);
}

TEST(As2ModuleGenerator, AnIncludeFileThatCannotBeWrittenEndsTheRunNamingIt)
{
  PublishRun run;
  // The generator does not create the resource folder, so opening the include file below this path
  // fails.
  const std::wstring folder = (run.folder.path() / "no such folder").wstring();
  CQuizResourceSourceCodeGenerator source;
  CQuizResourceModuleGenerator generator(run.exporter, source, run.compression, quizxml::kQuizNamespace);
  try {
    generator.Generate(*run.movie, L"<q/>", L"", folder);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    const std::string what = error.what();
    EXPECT_TRUE(what.starts_with("Could not write the report template file ")) << what;
    EXPECT_NE(what.find(kmtutils::WStringToUtf8(folder) + "/reportTemplate"), std::string::npos) << what;
  }
  // The file is written before the movie is touched, so a failure leaves no half-made layer with
  // actions behind.
  EXPECT_TRUE(CActionRecorder::Read(*run.movie).empty());
}

TEST(ModuleGeneratorReadFile, GivesTheTextOrNothing)
{
  testsupport::ScratchFolder folder;
  EXPECT_EQ(CQuizResourceModuleGenerator::ReadFile(L""), L"");
  EXPECT_EQ(CQuizResourceModuleGenerator::ReadFile((folder.path() / "missing").wstring()), L"");
  EXPECT_EQ(CQuizResourceModuleGenerator::ReadFile(folder.write("empty.xml", "").wstring()), L"");
  // The mark is dropped and the four bytes become the single character U+1F600, which takes a
  // wchar_t of 32 bits, as on Linux.
  EXPECT_EQ(CQuizResourceModuleGenerator::ReadFile(folder.write("bom.xml", kBom + "<r>\xF0\x9F\x98\x80</r>").wstring()),
            L"<r>\x1F600</r>");
  // The path of a folder gives empty text as well, not an exception.
  EXPECT_EQ(CQuizResourceModuleGenerator::ReadFile(folder.wpath()), L"");
}

// --- ActionScript 3 ---

TEST(As3ModuleGenerator, PutsTheFramesTheClassCodeAndTheInterfaceIntoTheMovie)
{
  PublishRun run;
  const auto reportFile = run.folder.write("report.xml", "<?xml version=\"1.0\"?>\n<report/>");
  CFakeAssetSerializer serializer(run.log, reportFile.wstring());
  CAS3GenerationSettings settings;
  // The preloader takes frame 0 and so moves the start of the player to frame 1, the
  // initialization code to 2 and the final stop to 3.
  settings.GetPlugins().SetShowPreloader(true);
  // The placeholder has to be replaced by the stage width. None is set here, so the default of 720
  // shows up in the script below.
  settings.SetInitializationCode(L"trace({WIDTH});");
  CQuizAS3SourceCodeGenerator source(settings);
  CQuizResourceModuleGeneratorAs3 generator(run.exporter, source, run.compression);
  EXPECT_EQ(generator.GetNamespace(), L"http://www.torvane.com/lumbrel/quiz/1");

  generator.GenerateResources(run.quiz, serializer, run.folder.wpath(), *run.movie);

  EXPECT_EQ(run.log, (std::vector<std::string>{"ExportAssets", "GetPlayerQuiz", "GetReportTemplatePath"}));
  EXPECT_EQ(run.movie->GetLayers()->GetCount(), 1u);
  const std::vector<RecordedAction> actions = CActionRecorder::Read(*run.movie);
  ASSERT_EQ(actions.size(), 5u);
  // Unlike AS2, everything goes on the one layer and as AS3 actions.
  for (const RecordedAction& action : actions) {
    EXPECT_EQ(action.kind, ActionKind::As3);
    EXPECT_EQ(action.layer, 0u);
  }
  // Frame 0: the preloader, then the class-level code in an action of its own.
  EXPECT_EQ(actions[0].frame, 0);
  EXPECT_TRUE(actions[0].text.starts_with(L"if (loaderInfo.bytesTotal > 0"));
  EXPECT_EQ(actions[0].classCode, L"");
  EXPECT_EQ(actions[1].frame, 0);
  EXPECT_EQ(actions[1].command, 1u);
  // The class-level code travels in an action whose frame script is empty, so it adds members to
  // the class without running anything on the frame.
  EXPECT_EQ(actions[1].text, L"");
  EXPECT_NE(actions[1].classCode.find(L"function createNewPlayerSession("), std::wstring::npos);
  EXPECT_EQ(actions[1].classCode.find(L"{SKIN}"), std::wstring::npos);

  // Both documents lose their XML declaration before they are embedded: the report file starts
  // with one and a line break, and just "<report/>" is left of it in the script.
  const std::wstring quizXml = CQuizAS3SourceCodeGenerator::StripXmlDeclaration(generator.SerializeQuizXml(serializer.playerQuiz_));
  EXPECT_EQ(actions[2].frame, 1);
  EXPECT_EQ(actions[2].text,
            L"init(new XML(\"" + kmtutils::EscapeScriptString(quizXml) + L"\"), new XML(\"<report/>\"));");
  EXPECT_EQ(actions[3].frame, 2);
  EXPECT_EQ(actions[3].text, L"trace(720);");
  EXPECT_EQ(actions[4].frame, 3);
  EXPECT_EQ(actions[4].text, L"stop();");

  EXPECT_EQ(run.movie->GetMainClassInterface(), L"torvane.quiz.IQuizPlayerContainer");
  // Nothing was written for the report template.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(run.folder.path()), std::filesystem::directory_iterator()), 1);
}

// Hands out a main class prepared by the test.
class CPreparedSourceGenerator : public IQuizAS3SourceCodeGenerator {
public:
  // Ignores the quiz and the template it is given, so a test decides alone what kind of class the
  // generator receives.
  explicit CPreparedSourceGenerator(std::shared_ptr<IMainClass> mainClass) : mainClass_(std::move(mainClass)) {}
  std::shared_ptr<IMainClass> GenerateSource(const std::wstring&, const std::wstring&) override { return mainClass_; }
  std::wstring GenerateReportTemplateCode(const std::wstring&) override { return {}; }

private:
  std::shared_ptr<IMainClass> mainClass_;
};

TEST(As3ModuleGenerator, TakesOnlyAnAs3MainClassWithAtMostOneInterface)
{
  struct Case {
    const char* name;
    std::shared_ptr<IQuizResourceSourceCodeGenerator::IMainClass> mainClass;
    std::string error;  // empty: none
    std::wstring interface;
  };
  // Builds a valid class with a single frame script, so the cases made with it differ in their
  // interfaces alone.
  const auto as3 = [](std::vector<std::wstring> interfaces) {
    auto mainClass = std::make_shared<CQuizAS3SourceCodeGenerator::CAS3MainClass>();
    mainClass->SetFrameScript(0, L"stop();");
    for (const std::wstring& name : interfaces) mainClass->AddImplementedInterface(name);
    return mainClass;
  };
  const Case cases[] = {
      {"AS2 main class", std::make_shared<CQuizResourceSourceCodeGenerator::CMainClass>(),
       "generated class must be instance of IAS3MainClass", L""},
      {"no interface", as3({}), "", L""},
      {"one interface", as3({L"a.IOne"}), "", L"a.IOne"},
      {"two interfaces", as3({L"a.IOne", L"a.ITwo"}), "only one implemented interface currently supported", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PublishRun run;
    CPreparedSourceGenerator source(c.mainClass);
    CQuizResourceModuleGeneratorAs3 generator(run.exporter, source, run.compression);
    try {
      generator.Generate(*run.movie, L"<q/>", L"", run.folder.wpath());
      // Reached when nothing was thrown, so a case that expects an error fails here.
      EXPECT_EQ(c.error, "");
      // No class-level code, so frame 0 holds the one script only.
      ASSERT_EQ(CActionRecorder::Read(*run.movie).size(), 1u);
    } catch (const std::logic_error& error) {
      // The counterpart: a case without an expected error fails on the text of any logic error
      // that arrives.
      EXPECT_EQ(error.what(), c.error);
    }
    // Checked on both paths. After an error the movie has to be without an interface, so of two
    // interfaces not even the first may have been set.
    EXPECT_EQ(run.movie->GetMainClassInterface(), c.interface);
  }
}

}  // namespace
