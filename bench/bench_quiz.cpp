/*
 * Makes large quizzes for benchmarks by repeating the slides of the test support's all-kinds quiz.
 * The fixture is cut at its assets and questions tags, a new head lists as many pictures as
 * needed, and the picture references of the repeated slides are renumbered to match that list. One
 * path packs the plain repeated slides into an archive together with a file for each picture and
 * media asset. The other returns only the XML text, with a weighted mix of slide kinds and long
 * formatted texts. The picture names, the list in the head and the numbering in the slides must
 * agree, so change them together.
 */
#include "bench_quiz.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <regex>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "kmtutils/resources.h"
#include "quizxml/quiz_document.h"
#include "testsupport/quiz_archive_builder.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

// The four positions are offsets into xml, each at the first character of its tag, so they hold
// only while xml is unchanged. kinds has the text of each slide element.
struct CFixture {
  std::string xml;
  std::size_t assetsBegin, assetsEnd, open, close;
  std::vector<std::string> kinds;
};

CFixture AllKindsFixture()
{
  CFixture f;
  f.xml = testsupport::AllKindsQuizXml();
  f.assetsBegin = f.xml.find("<assets>");
  f.assetsEnd = f.xml.find("</assets>");
  f.open = f.xml.find("<questions>");
  f.close = f.xml.find("</questions>");
  // A missing tag must stop here. QuizHead adds tag lengths to these offsets, and npos + 11 would
  // wrap round to 10 and cut the text in a wrong place.
  if (f.assetsBegin == std::string::npos || f.assetsEnd == std::string::npos || f.open == std::string::npos ||
      f.close == std::string::npos)
    throw std::runtime_error("the all-kinds quiz.xml does not have the expected shape");
  f.kinds = testsupport::QuizSlideElements(f.xml);
  return f;
}

// Every fourth picture is a JPEG: img3.png, img4.jpg, img5.png. BuildBenchQuiz picks the image
// format by the same i % 4 test, so the extension and the bytes agree.
std::string PictureName(std::size_t i) { return "img" + std::to_string(i) + (i % 4 == 0 ? ".jpg" : ".png"); }

// The fixture up to its questions, with an assets element of `pictures` pictures and the
// fixture's other assets (answers may only name media that exist).
std::string QuizHead(const CFixture& f, std::size_t pictures)
{
  std::string out = f.xml.substr(0, f.assetsBegin);
  out += "<assets>\n";
  // Numbered from 1 up to and including the count, the same range that MovePictures gives out.
  for (std::size_t i = 1; i <= pictures; ++i)
    out += "    <image id=\"img" + std::to_string(i) + "\" src=\"" + PictureName(i) + "\" width=\"0\" height=\"0\"/>\n";
  // Images are not among the names, so the fixture's own pictures are dropped and only the
  // generated ones stay.
  const std::regex other(R"re(<(?:sound|equation|video|font|flash) [^>]*/>)re");
  const std::string assets = f.xml.substr(f.assetsBegin, f.assetsEnd - f.assetsBegin);
  for (auto it = std::sregex_iterator(assets.begin(), assets.end(), other); it != std::sregex_iterator(); ++it)
    out += "    " + it->str() + "\n";
  out += "  </assets>";
  // 9 is the length of "</assets>" and 11 that of "<questions>", so this copies what lies between
  // the two and the opening tag itself.
  out += f.xml.substr(f.assetsEnd + 9, f.open + 11 - (f.assetsEnd + 9));
  return out;
}

// Every picture reference of the slide moved on to the next of `pictures` pictures.
std::string MovePictures(const std::string& slide, std::size_t& next, std::size_t pictures)
{
  static const std::string kAttribute = "imageId=\"";
  std::string moved;
  std::size_t from = 0;
  for (std::size_t at; (at = slide.find(kAttribute, from)) != std::string::npos;) {
    const std::size_t value = at + kAttribute.size();
    moved.append(slide, from, value - from);
    // With three pictures the counter 0, 1, 2, 3 gives img1, img2, img3, img1. It is the caller's
    // counter, so the numbering goes on from slide to slide. The picture count must not be 0,
    // because it is a divisor.
    moved += "img" + std::to_string(next++ % pictures + 1);
    // Goes on at the closing quote, which is copied with the next piece while the old id is left
    // out.
    from = slide.find('"', value);
  }
  return moved.append(slide, from);
}

// The all-kinds quiz.xml with its slides repeated to `slides`, every picture reference moved
// on to the next of `kPictures` pictures.
std::string GenerateQuizXml(std::size_t slides)
{
  const CFixture f = AllKindsFixture();
  std::string out = QuizHead(f, kPictures);
  std::size_t next = 0;
  // Slides repeat in fixture order, so slide i is of kind i modulo the number of kinds.
  for (std::size_t i = 0; i < slides; ++i)
    out += MovePictures(f.kinds[i % f.kinds.size()], next, kPictures);
  out += f.xml.substr(f.close);
  return out;
}

void RemoveAttribute(std::string& element, const std::string& name)
{
  // The leading space keeps a longer attribute name that merely ends in this one from matching.
  const std::string key = " " + name + "=\"";
  for (std::size_t at; (at = element.find(key)) != std::string::npos;)
    element.erase(at, element.find('"', at + key.size()) + 1 - at);
}

// The text of every element `name` of the slide replaced by `text`, shown as HTML.
void ReplaceText(std::string& slide, const std::string& name, const std::string& text)
{
  // Left without its ">" because the element may have attributes.
  const std::string open = "<" + name;
  const std::string close = "</" + name + ">";
  for (std::size_t at = 0; (at = slide.find(open, at)) != std::string::npos;) {
    const char after = slide[at + open.size()];
    const std::size_t tagEnd = slide.find('>', at);
    // Skips longer names that only begin with this one, and empty elements closed by "/>", which
    // have no closing tag to search for.
    if ((after != ' ' && after != '>' && after != '\n') || slide[tagEnd - 1] == '/') {
      at = tagEnd;
      continue;
    }
    const std::size_t end = slide.find(close, tagEnd) + close.size();
    // The attributes the element had are replaced by html="true" alone.
    const std::string replacement = open + " html=\"true\">" + text + close;
    slide.replace(at, end - at, replacement);
    // Continues behind the new text, so the replaced element is not found again and the loop ends.
    at += replacement.size();
  }
}

// Escaped HTML as the editor writes a formatted paragraph.
std::string Paragraph(const std::string& words)
{
  // The brackets are escaped because the markup is stored as the text of an XML element. Quotes
  // may stay plain there. Markup within the words must come already escaped.
  return "&lt;P ALIGN=\"LEFT\"&gt;&lt;FONT FACE=\"Arial\" SIZE=\"16\" COLOR=\"#1F2A44\" LETTERSPACING=\"0\" "
         "KERNING=\"0\"&gt;" +
         words + "&lt;/FONT&gt;&lt;/P&gt;";
}

}  // namespace

std::string GenerateRealisticQuizXml(std::size_t slides)
{
  const CFixture f = AllKindsFixture();
  // A block of forty: every kind once, ten more multiple choice and six more true/false, in a
  // fixed shuffled order.
  std::vector<std::size_t> block;
  for (std::size_t i = 0; i < f.kinds.size(); ++i) {
    block.push_back(i);
    const std::string_view kind(f.kinds[i]);
    const std::size_t extra = kind.find("<multipleChoiceQuestion ") != std::string_view::npos ? 10
                              : kind.find("<trueFalseQuestion ") != std::string_view::npos    ? 6
                                                                                              : 0;
    // The extra copies of the index come on top of the one above, so multiple choice appears 11
    // times in a block and true/false 7 times.
    block.insert(block.end(), extra, i);
  }
  // The fixed seed gives the same order on each run, so results of different runs stay comparable.
  std::mt19937 random(1234);
  std::shuffle(block.begin(), block.end(), random);

  static const char* const kTopics[] = {"the water cycle", "cell division", "the French Revolution",
                                        "compound interest", "safe lifting at work", "photosynthesis",
                                        "the data protection rules", "fractions"};
  std::string body;
  // Every picture reference names a picture of its own; the assets list them once counted.
  std::size_t next = 0;
  // Below this limit the modulo in MovePictures changes nothing, so each reference gets a new
  // number.
  const std::size_t unbounded = std::numeric_limits<std::size_t>::max();
  for (std::size_t i = 0; i < slides; ++i) {
    std::string slide = f.kinds[block[i % block.size()]];
    // Slides 0, 10, 20 and so on keep their sound, video, equation and flash references, and the
    // others lose them.
    if (i % 10 != 0)
      for (const char* media : {"soundId", "videoId", "equationId", "flashId"}) RemoveAttribute(slide, media);
    const std::string number = std::to_string(i + 1);
    const std::string topic = kTopics[i % std::size(kTopics)];
    ReplaceText(slide, "direction",
                Paragraph("&lt;B&gt;Question " + number + ".&lt;/B&gt; Read the passage on " + topic +
                          " again, then choose what best describes step " + std::to_string(i % 7 + 1) + "."));
    ReplaceText(slide, "correctAnswerFeedback",
                Paragraph("That's right. Step " + std::to_string(i % 7 + 1) + " of " + topic + " comes first."));
    ReplaceText(slide, "incorrectAnswerFeedback",
                Paragraph("Not quite. Look at the picture of " + topic + " and try again."));
    ReplaceText(slide, "partialAnswerFeedback", Paragraph("Some of your answers are right."));
    // The search includes the opening bracket, so this does not touch the three longer feedback
    // names above.
    ReplaceText(slide, "answerFeedback", Paragraph("Thank you for your answer on " + topic + "."));
    body += MovePictures(slide, next, unbounded);
  }
  // The head can be made only now, when next holds the number of pictures used. At least one
  // picture is listed, even if no slide refers to any.
  std::string out = QuizHead(f, std::max<std::size_t>(next, 1));
  out += body;
  out += f.xml.substr(f.close);
  return out;
}

CBenchQuiz BuildBenchQuiz(const fs::path& folder) { return BuildBenchQuiz(folder, kSlides); }

CBenchQuiz BuildBenchQuiz(const fs::path& folder, std::size_t slides)
{
  CBenchQuiz g_quiz;
  g_quiz.folder = folder;
  g_quiz.file = folder / "bench.quiz";
  g_quiz.schema = folder / "quiz.xsd";
  // Only the path is set here. This function does not write that file.
  g_quiz.extracted = folder / "extracted-quiz.xml";
  std::vector<testsupport::QuizArchiveMember> members;
  // quiz.xml must stay the first member, because it is read back through front() below.
  members.push_back({"quiz.xml", GenerateQuizXml(slides)});
  members.push_back({"properties.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<quizProperties xmlns=\"http://www.torvane.com/lumbrel/props\" previewSrc=\"img1.png\"/>\n"});
  for (int i = 1; i <= kPictures; ++i) {
    const auto seed = static_cast<std::uint32_t>(i);
    const std::string name = PictureName(static_cast<std::size_t>(i));
    // Widths run from 160 to 256 in steps of 16, for example 160 + 5 * 16 = 240 for img5.png. The
    // number also serves as seed.
    members.push_back({name, i % 4 == 0 ? testsupport::MakeJpegPicture(320, 240, seed)
                                        : testsupport::MakePngPicture(160 + i % 7 * 16, 120, seed)});
  }
  // A real file for every other asset src, as the all-kinds archive has.
  const testsupport::GeneratedMedia generated = testsupport::MakeGeneratedMedia(folder);
  const std::string& xml = members.front().bytes;
  // The group captures the src of each media asset. Images need no match here, as they were added
  // above.
  const std::regex source(R"re(<(?:sound|equation|video|flash) [^>]*src="([^"]+)")re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), source); it != std::sregex_iterator(); ++it) {
    const std::string name = (*it)[1].str();
    // A name without a dot gives the whole name as extension, because npos + 1 is 0, and it then
    // fails the lookup below.
    const std::string extension = name.substr(name.rfind('.') + 1);
    const std::map<std::string, std::string> bytes = {
        {"mp3", generated.mp3}, {"flv", generated.flv}, {"mp4", generated.mp4}, {"wav", testsupport::MakeWavSound(1.0)},
        {"wmf", testsupport::MakeWmfEquation(160, 40)}, {"swf", testsupport::MakeSwfMovie(320, 240)}};
    const auto found = bytes.find(extension);
    // An extension without a maker stops the build, so no asset is listed in the quiz without its
    // file in the archive.
    if (found == bytes.end())
      throw std::runtime_error("no maker for " + name);
    members.push_back({name, found->second});
  }
  testsupport::WriteQuizArchive(g_quiz.file, members);
  g_quiz.xml = members.front().bytes;
  // The temporary stream is closed at the end of the statement, so the schema is complete on disk
  // before the function returns.
  std::ofstream(g_quiz.schema, std::ios::binary) << kmtutils::LoadRcdataString(quizxml::kQuizSchemaResourceId);
  std::printf("quiz: %zu slides, %d pictures, quiz.xml %zu bytes, archive %ju bytes\n", slides, kPictures,
              members.front().bytes.size(), static_cast<std::uintmax_t>(fs::file_size(g_quiz.file)));
  return g_quiz;
}

}  // namespace bench
