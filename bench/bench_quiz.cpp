#include "bench_quiz.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <stdexcept>
#include <vector>

#include "kmtutils/resources.h"
#include "quizxml/quiz_document.h"
#include "testsupport/quiz_archive_builder.h"

namespace bench {

namespace fs = std::filesystem;

// The all-kinds quiz.xml with its slides repeated to `kSlides`, every picture reference moved
// on to the next of `kPictures` pictures, and an assets element of those pictures and the
// fixture's other assets.
namespace {

std::string GenerateQuizXml()
{
  const std::string xml = testsupport::AllKindsQuizXml();
  const std::size_t assetsBegin = xml.find("<assets>");
  const std::size_t assetsEnd = xml.find("</assets>");
  const std::size_t open = xml.find("<questions>");
  const std::size_t close = xml.find("</questions>");
  if (assetsBegin == std::string::npos || assetsEnd == std::string::npos || open == std::string::npos ||
      close == std::string::npos)
    throw std::runtime_error("the all-kinds quiz.xml does not have the expected shape");
  const std::vector<std::string> kinds = testsupport::QuizSlideElements(xml);

  std::string out = xml.substr(0, assetsBegin);
  out += "<assets>\n";
  for (int i = 1; i <= kPictures; ++i)
    out += "    <image id=\"img" + std::to_string(i) + "\" src=\"img" + std::to_string(i) +
           (i % 4 == 0 ? ".jpg" : ".png") + "\" width=\"0\" height=\"0\"/>\n";
  // The fixture's other assets stay: answers may only name media that exist.
  const std::regex other(R"re(<(?:sound|equation|video|font|flash) [^>]*/>)re");
  const std::string assets = xml.substr(assetsBegin, assetsEnd - assetsBegin);
  for (auto it = std::sregex_iterator(assets.begin(), assets.end(), other); it != std::sregex_iterator(); ++it)
    out += "    " + it->str() + "\n";
  out += "  </assets>";
  out += xml.substr(assetsEnd + 9, open + 11 - (assetsEnd + 9));

  const std::regex picture(R"re(imageId="img\d+")re");
  int next = 0;
  for (std::size_t i = 0; i < kSlides; ++i) {
    const std::string& slide = kinds[i % kinds.size()];
    std::string moved;
    std::size_t from = 0;
    for (auto it = std::sregex_iterator(slide.begin(), slide.end(), picture); it != std::sregex_iterator(); ++it) {
      moved += slide.substr(from, static_cast<std::size_t>(it->position()) - from);
      moved += "imageId=\"img" + std::to_string(next++ % kPictures + 1) + "\"";
      from = static_cast<std::size_t>(it->position() + it->length());
    }
    out += moved + slide.substr(from);
  }
  out += xml.substr(close);
  return out;
}

}  // namespace

CBenchQuiz BuildBenchQuiz(const fs::path& folder)
{
  CBenchQuiz g_quiz;
  g_quiz.folder = folder;
  g_quiz.file = folder / "bench.quiz";
  g_quiz.schema = folder / "quiz.xsd";
  g_quiz.extracted = folder / "extracted-quiz.xml";
  std::vector<testsupport::QuizArchiveMember> members;
  members.push_back({"quiz.xml", GenerateQuizXml()});
  members.push_back({"properties.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<quizProperties xmlns=\"http://www.torvane.com/lumbrel/props\" previewSrc=\"img1.png\"/>\n"});
  for (int i = 1; i <= kPictures; ++i) {
    const auto seed = static_cast<std::uint32_t>(i);
    const std::string name = "img" + std::to_string(i) + (i % 4 == 0 ? ".jpg" : ".png");
    members.push_back({name, i % 4 == 0 ? testsupport::MakeJpegPicture(320, 240, seed)
                                        : testsupport::MakePngPicture(160 + i % 7 * 16, 120, seed)});
  }
  // A real file for every other asset src, as the all-kinds archive has.
  const testsupport::GeneratedMedia generated = testsupport::MakeGeneratedMedia(folder);
  const std::string& xml = members.front().bytes;
  const std::regex source(R"re(<(?:sound|equation|video|flash) [^>]*src="([^"]+)")re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), source); it != std::sregex_iterator(); ++it) {
    const std::string name = (*it)[1].str();
    const std::string extension = name.substr(name.rfind('.') + 1);
    const std::map<std::string, std::string> bytes = {
        {"mp3", generated.mp3}, {"flv", generated.flv}, {"mp4", generated.mp4}, {"wav", testsupport::MakeWavSound(1.0)},
        {"wmf", testsupport::MakeWmfEquation(160, 40)}, {"swf", testsupport::MakeSwfMovie(320, 240)}};
    const auto found = bytes.find(extension);
    if (found == bytes.end())
      throw std::runtime_error("no maker for " + name);
    members.push_back({name, found->second});
  }
  testsupport::WriteQuizArchive(g_quiz.file, members);
  g_quiz.xml = members.front().bytes;
  std::ofstream(g_quiz.schema, std::ios::binary) << kmtutils::LoadRcdataString(quizxml::kQuizSchemaResourceId);
  std::printf("quiz: %zu slides, %d pictures, quiz.xml %zu bytes, archive %ju bytes\n", kSlides, kPictures,
              members.front().bytes.size(), static_cast<std::uintmax_t>(fs::file_size(g_quiz.file)));
  return g_quiz;
}

}  // namespace bench
