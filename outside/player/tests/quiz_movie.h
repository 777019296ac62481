#pragma once
// A quiz's resource movie made with the program's own quiz code generator and the engine,
// inside the wrapper a publish builds around the skin's core and module (the modules on its
// second frame, its timeline not stopped): the movie the player's tests and benchmark play in
// the web player.
#include <filesystem>
#include <string>

#include <kmtutils/unicode.h>
#include <libLumbrel/quiz_resource_source_code_generator.h>
#include <xerces_platform/initializer.h>

#include "movie_compiler.h"
#include "testsupport/scratch_folder.h"

namespace player_test {

namespace fs = std::filesystem;
using testsupport::ScratchFolder;

inline velloc::Bytes Compile(const ScratchFolder& folder, const std::string& name, const std::string& description)
{
  const fs::path path = folder.write(name, description);
  const xerces_platform::CInitializer xerces;
  return velloc::CompileDescriptionFile(path.string(), folder.path().string(), velloc::ReadOptions{});
}

inline std::string Text(const velloc::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The export elements for every sprite, sound and font of an objects element, by their ids.
inline std::string ExportsOf(const std::string& objects)
{
  std::string exports;
  for (const std::string element : {"<sprite id=\"", "<sound id=\"", "<font id=\""}) {
    for (std::size_t at = objects.find(element); at != std::string::npos; at = objects.find(element, at + 1)) {
      const std::size_t from = at + element.size();
      exports += "<export objectId=\"" + objects.substr(from, objects.find('"', from) - from) + "\"/>";
    }
  }
  return exports;
}

inline const char* const kMovie = "<movie frameRate=\"24.000000\" width=\"720\" height=\"540\" compressed=\"1\" saveObjectsFirst=\"0\" "
                           "bgColor=\"#ffffff\" useNetwork=\"0\" SWFVersion=\"8\">";

// The quiz's resource movie (its code from the program's generator) inside the wrapper a
// publish builds: the core and resource movies shown, the skin module exported, and the
// start code calling the quiz code with the core.
inline fs::path BuildQuizMovie(const ScratchFolder& folder, const std::string& quizXml, const fs::path& core,
                               const fs::path& skin, const std::string& objects = "")
{
  libLumbrel::CQuizResourceSourceCodeGenerator generator;
  const auto main = generator.GenerateSource(kmtutils::DecodeUtf8(quizXml), L"");
  folder.write("reportTemplate1.as", kmtutils::EncodeUtf8(generator.GenerateReportTemplateCode(L"")));
  folder.write("quizcode.as", kmtutils::EncodeUtf8(main->GetFrameScripts().at(0)));
  folder.write("quiz.swf", Text(Compile(folder, "quizmovie.xml",
                                        std::string(kMovie) + objects + "<layers><layer><frame index=\"0\">" +
                                        ExportsOf(objects) + "<actions>"
                                        "<actionScript id=\"report\" src=\"reportTemplate1.as\"/>"
                                        "<actionScript id=\"code\" src=\"quizcode.as\"/></actions></frame></layer></layers></movie>")));
  fs::copy_file(core, folder.path() / "core.swf");
  fs::copy_file(skin, folder.path() / "skin.swf");
  folder.write("init.as",
               "if (g_initialization == undefined) g_initialization = true;\n"
               "if (g_initialization == true)\n{\n\tg_initialization = false;\n"
               "\tg_quizAPI = res1.initQuiz(core1, this, 720, 540, \"5E0C1A2B-0000-4000-8000-000000000001\", true, true, 24, true);\n"
               "\tif (username != undefined) g_quizAPI.setUserName(username);\n"
               "\tg_quizAPI.startQuiz();\n\tg_preloaderMovie.stopPreloader();\n"
               "\tthis.getQuizAPI = function () { return g_quizAPI; };\n}\n");
  const velloc::Bytes wrapper = Compile(
      folder, "wrapper.xml",
      std::string(kMovie) + "<objects><sprite id=\"core\" src=\"core.swf\"/><sprite id=\"res\" src=\"quiz.swf\"/>"
      "<sprite id=\"skin\" src=\"skin.swf\"/></objects><layers><layer><frame index=\"0\"><export objectId=\"skin\"/></frame><frame index=\"1\">"
      "<show id=\"core1\" objectId=\"core\"/><show id=\"res1\" objectId=\"res\"/><actions>"
      "<actionScript id=\"init\" src=\"init.as\"/></actions></frame></layer></layers></movie>");
  return folder.write("published.swf", Text(wrapper));
}

}  // namespace player_test
