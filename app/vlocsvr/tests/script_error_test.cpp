// A script the engine cannot compile: its line-numbered reason reaches the converter's caller
// through VlocSvr, behind the converter's own lead text.
#include <gtest/gtest.h>

#include <kmtutils/unicode.h>
#include <localserver/activation.h>

#include "real_engine_install.h"
#include "libswfdom/Xml2SwfConverter.h"
#include "libswfdom/actions.h"
#include "libswfdom/collections.h"
#include "libswfdom/commands.h"
#include "libswfdom/layer.h"
#include "libswfdom/movie_object.h"
#include "libswfdom/timeline.h"
#include "testsupport/environment_guard.h"
#include "testsupport/scratch_hives.h"
#include "vlocsvr/server_registration.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(ScriptErrorTest, TheEnginesLineNumberedReasonReachesTheCaller)
{
  // Declared before the install, which registers into the hives and copies the engine into the
  // folder.
  testsupport::ScratchHives hives;
  testsupport::ScratchFolder folder;
  const CRealEngineInstall install(folder.path());

  const fs::path work = folder.path() / "work";
  fs::create_directories(work);
  const auto movie = libswfdom::CMovieObject::Create(false);
  const auto frames = movie->GetLayers()->AddLayer()->AddFrame();
  // A valid script in the same frame, so the reason has to name the right one of two scripts.
  const auto good = frames->AddActions(0)->AddActionScript(L"var g_quizAPI;\n");
  const auto bad = frames->AddActions(0)->AddActionScript(L"var a = \"ok\";\n// a comment\nwith (a) {\n}\n");

  const fs::path xml = work / "movie.xml";
  const fs::path swf = folder.path() / "out/quiz.swf";
  fs::create_directories(swf.parent_path());
  try {
    libswfdom::ConvertMovieToSwfFile(*movie, xml.wstring(), swf.wstring(), 0);
    // Reached only when no exception came.
    ADD_FAILURE() << "the movie compiled";
  } catch (const libswfdom::CXml2SwfException& error) {
    // The lead text names the XML file, and after the line break comes the engine's reason, which
    // starts with the id of the failing script.
    EXPECT_EQ(error.message(), L"Error during Swf generation. Xml file name: " + xml.wstring() +
                                   L"\r\nError description: " + bad->GetId() + L", line 3: \"with\" is not supported");
  }
  // A failed conversion must leave no output file.
  EXPECT_FALSE(fs::exists(swf));
  // The path lives in a process-wide object and would otherwise reach later tests.
  libswfdom::CXml2SwfParamsSingleton::Instance().VellocDllPath.clear();
}

}  // namespace
