// Hostile XML shapes (testsupport/xml_shapes.h) through every reader of outside XML: xmldoc,
// ParseQuiz with and without validation, and ParseQuizProperties. Long sibling and comment
// lists read in linear time; too many attributes or namespace declarations on one element
// and deep nesting are refused while the text is read. Beside them, `xmllint --noout` on the
// same file, as a whole process, for scale.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "kmtutils/paths.h"
#include "kmtutils/temporary_folder.h"
#include "kmtutils/unicode.h"
#include "quizxml/properties_document.h"
#include "quizxml/quiz_document.h"
#include "testsupport/xml_shapes.h"
#include "xerces_platform/initializer.h"
#include "xmldoc/xml_document.h"
#include "xmldoc/xml_exception.h"

extern char** environ;

namespace {

using testsupport::XmlShapeCase;

// Reads the text once; true when it was read, false when it was refused.
using Reader = std::function<bool(const std::string&)>;

template <typename Parse>
bool Refused(Parse parse)
{
  try {
    parse();
    return false;
  } catch (const xml_schema::parsing&) {
    return true;
  }
}

struct CReader {
  const char* name;
  const char* root;
  std::string ns;
  Reader read;
};

const CReader kReaders[] = {
    {"xmldoc", "r", "urn:shape",
     [](const std::string& xml) {
       try {
         return xmldoc::CXmlDocument::Create(false)->LoadXml(kmtutils::DecodeUtf8(xml));
       } catch (const xmldoc::CXmlException&) {
         return false;
       }
     }},
    {"ParseQuiz", "quiz", kmtutils::EncodeUtf8(quizxml::kQuizNamespace),
     [](const std::string& xml) { return !Refused([&] { quizxml::ParseQuiz(xml); }); }},
    {"ParseQuizUnvalidated", "quiz", kmtutils::EncodeUtf8(quizxml::kQuizNamespace),
     [](const std::string& xml) {
       return !Refused([&] { quizxml::ParseQuiz(xml, xml_schema::flags::dont_validate); });
     }},
    {"ParseQuizProperties", "quizProperties", kmtutils::EncodeUtf8(propsxml::kPropertiesNamespace),
     [](const std::string& xml) { return !Refused([&] { propsxml::ParseQuizProperties(xml); }); }},
};

// xmllint --noout FILE as a process; its exit status.
int Xmllint(const std::string& path)
{
  const char* argv[] = {"xmllint", "--noout", path.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  if (posix_spawnp(&child, "xmllint", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
    throw std::runtime_error("cannot start xmllint");
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void RegisterShape(const XmlShapeCase& shape, const std::filesystem::path& folder)
{
  for (const CReader& reader : kReaders) {
    const std::string xml = testsupport::MakeXmlShape(shape.shape, shape.count, reader.root, reader.ns);
    // Only xmldoc reads long sibling and comment lists: the bindings' schemas hold no such
    // list of these elements, so they would time a validation error instead.
    if (!testsupport::IsRefusedShape(shape.shape) && std::string(reader.name) != "xmldoc")
      continue;
    const bool refuse = testsupport::IsRefusedShape(shape.shape);
    benchmark::RegisterBenchmark((std::string(shape.name) + "/" + reader.name).c_str(),
                                 [xml, refuse, read = reader.read](benchmark::State& state) {
                                   for (auto _ : state) {
                                     if (read(xml) == refuse)
                                       state.SkipWithError(refuse ? "not refused" : "not read");
                                   }
                                   state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
                                 })
        ->Unit(benchmark::kMillisecond);
  }
  const std::filesystem::path file = folder / (std::string(shape.name) + ".xml");
  std::ofstream(file, std::ios::binary) << testsupport::MakeXmlShape(shape.shape, shape.count, "r", "urn:shape");
  benchmark::RegisterBenchmark((std::string(shape.name) + "/xmllint").c_str(),
                               [path = file.string()](benchmark::State& state) {
                                 for (auto _ : state)
                                   benchmark::DoNotOptimize(Xmllint(path));
                               })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv)
{
  const xerces_platform::CInitializer xerces;
  kmtutils::temporary_folder temporary;
  temporary.CreateUnique(kmtutils::GetTempFolder(), L"bench_xml_shapes", L"", 10000);
  const std::filesystem::path folder = kmtutils::EncodeUtf8(temporary.GetPath());
  for (const XmlShapeCase& shape : testsupport::kXmlShapeCases)
    RegisterShape(shape, folder);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
