/*
 * Builds a quiz archive for tests: a zip holding a quiz.xml with pictures, sounds, equations,
 * videos and Flash movies that are generated here. One set of tables drives both the assets
 * element and the archive members, so each source named in the XML has a file of that name.
 * BuildAllKindsQuizArchive is the way in: it has ffmpeg make the clips, draws or assembles the
 * rest in memory, and zips it all with WriteQuizArchive. The first successful build is kept for
 * the process behind a mutex, and later calls only write its bytes into their own folder. Failures
 * surface as exceptions, not as a smaller quiz.
 */
#include "testsupport/quiz_archive_builder.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>
#include <numbers>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "ffmpeg_runner/ffmpeg_runner.h"
#include "image/bitmap.h"
#include "image/codecs.h"
#include "kmtutils/unicode.h"
#include "libzip/zip_writer.h"
#include "testsupport/little_endian.h"

namespace testsupport {

namespace {

std::string ReadWholeFile(const std::filesystem::path& file)
{
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + file.string());
  // An empty file gives an empty string and no error; only a file that cannot be opened throws.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

image::Bitmap Pattern(int width, int height, std::uint32_t seed)
{
  image::Bitmap bitmap(width, height);
  // Gradients with a seed-dependent tint and a few bands: enough texture that JPEG and PNG
  // both have real work, and every picture differs from the next.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Red runs from 0 at the left edge to 255 at the right. A picture one pixel wide divides by
      // 1 instead of by 0.
      const std::uint32_t r = static_cast<std::uint32_t>(x * 255 / (width > 1 ? width - 1 : 1));
      const std::uint32_t g = static_cast<std::uint32_t>(y * 255 / (height > 1 ? height - 1 : 1));
      // Blue alternates between two values in a checkerboard of 8-pixel squares. Seed 1 gives 53
      // and 149; seed 5 gives 265 and 361, which the mask wraps to 9 and 105. Only the low byte
      // counts, so seeds 256 apart draw the same picture.
      const std::uint32_t b = ((seed * 53u) + static_cast<std::uint32_t>((x / 8 + y / 8) % 2) * 96u) & 0xFF;
      bitmap.SetPixel(x, y, 0xFF000000u | (r << 16) | (g << 8) | b);
    }
  return bitmap;
}

// The encoders return byte vectors while archive members are strings; the copy goes by length, so
// zero bytes survive.
std::string ToString(const std::vector<unsigned char>& bytes) { return {bytes.begin(), bytes.end()}; }

// Replaces the one occurrence of `from`; a fixture that no longer has it fails loudly rather
// than giving a quiz without the feature.
void ReplaceOnce(std::string& text, const std::string& from, const std::string& to)
{
  const std::size_t at = text.find(from);
  // The second search starts one character after the first hit, so an overlapping repeat counts as
  // a second occurrence too.
  if (at == std::string::npos || text.find(from, at + 1) != std::string::npos)
    throw std::runtime_error("the every-kind quiz.xml no longer holds exactly one " + from);
  text.replace(at, from.size(), to);
}

// One picture of the quiz: what its image element says and, apart from that, the size of the
// bitmap that is really encoded.
struct PictureSpec {
  int id;
  bool jpeg;
  int width;   // attribute value; 0 takes the picture's own size
  int height;
  int pixelWidth;
  int pixelHeight;
};

// img1..img14 of the every-kind quiz: every third one a JPEG; the even ones carry the size
// the fixture gives them, the odd ones none.
std::vector<PictureSpec> Pictures()
{
  std::vector<PictureSpec> pictures;
  for (int i = 1; i <= 14; ++i) {
    const bool sized = i % 2 == 0;
    // Picture 2 is sized, 80 by 60 in both the attributes and the pixels. Picture 3 is a JPEG of
    // 88 by 66 pixels whose attributes are 0.
    const int w = sized ? 40 * i : 64 + 8 * i;
    const int h = sized ? 30 * i : 48 + 6 * i;
    pictures.push_back({i, i % 3 == 0, sized ? w : 0, sized ? h : 0, w, h});
  }
  return pictures;
}

// Names the file for both the src attribute and the archive member; the two must agree or the quiz
// points at a file it lacks.
std::string PictureSource(const PictureSpec& p)
{
  return "img" + std::to_string(p.id) + (p.jpeg ? ".jpg" : ".png");
}

// Read by AssetsElement and by the archive build, so the elements and the eqN.wmf members stay
// equal in number.
constexpr int kEquations = 14;

// The width and height are attribute text and may hold a fraction; the stage sizes are the whole
// pixels written into the movie. For swf2 the attribute says 550.5 and the stage 550.
struct FlashSpec {
  const char* id;
  const char* width;
  const char* height;
  int stageWidth;
  int stageHeight;
};
constexpr FlashSpec kFlashMovies[] = {{"swf1", "320", "240", 320, 240}, {"swf2", "550.5", "400", 550, 400}};

// The sounds and clips, with the ffmpeg product each one takes.
enum class Generated { Mp3, Wav, Flv, Mp4 };
// One sound or clip. The element text decides in which pass it is written, and the kind decides
// which bytes it gets; the extension in src has no say, so keep it in step with the kind.
struct MediaSpec {
  const char* element;
  const char* id;
  const char* src;
  Generated kind;
};
constexpr MediaSpec kMedia[] = {
    {"sound", "snd1", "snd1.mp3", Generated::Mp3},
    {"sound", "snd2", "snd2.mp3", Generated::Mp3},
    {"sound", "snd3", "snd3.wav", Generated::Wav},
    {"video", "vid1", "vid1.flv", Generated::Flv},
    {"video", "vid2", "vid2.mp4", Generated::Mp4},
};

constexpr char kPreviewSource[] = "preview.png";

// Writes the element in a fixed order: images, sounds, equations, videos, fonts, Flash.
// BuildAllKindsQuizArchiveAfresh adds the members in the same order, so a change here needs one
// there. Fonts have no src and so no member.
std::string AssetsElement()
{
  std::ostringstream out;
  // No indent before the opening tag: the text replaces the old element in place, and the spaces
  // before that one stay.
  out << "<assets>\n";
  for (const PictureSpec& p : Pictures())
    out << "    <image id=\"img" << p.id << "\" src=\"" << PictureSource(p) << "\" width=\"" << p.width
        << "\" height=\"" << p.height << "\"/>\n";
  for (const MediaSpec& m : kMedia)
    if (std::string(m.element) == "sound")
      out << "    <sound id=\"" << m.id << "\" src=\"" << m.src << "\"/>\n";
  for (int i = 1; i <= kEquations; ++i)
    out << "    <equation id=\"eq" << i << "\" src=\"eq" << i << ".wmf\"/>\n";
  for (const MediaSpec& m : kMedia)
    if (std::string(m.element) == "video")
      out << "    <video id=\"" << m.id << "\" src=\"" << m.src << "\"/>\n";
  // A DejaVu face in two styles and the TTC-packed WenQuanYi family.
  out << "    <font id=\"font1\" name=\"DejaVu Sans\" bold=\"false\" italic=\"false\" family=\"DejaVu Sans\"/>\n"
         "    <font id=\"font2\" name=\"WenQuanYi Micro Hei\" bold=\"false\" italic=\"false\""
         " family=\"WenQuanYi Micro Hei\" unicodeFamily=\"DejaVu Sans\"/>\n"
         "    <font id=\"font3\" name=\"DejaVu Sans Bold Oblique\" bold=\"true\" italic=\"true\" family=\"DejaVu Sans\"/>\n";
  for (const FlashSpec& f : kFlashMovies)
    out << "    <flash id=\"" << f.id << "\" src=\"" << f.id << ".swf\" width=\"" << f.width << "\" height=\""
        << f.height << "\"/>\n";
  out << "  </assets>";
  return out.str();
}

// The non-ASCII text is spelled as UTF-8 bytes. A hex escape runs on through every hex digit that
// follows it, so text placed right after one must not begin with a digit or a letter from a to f
// unless the literal is split there.
const char kReportTemplate[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<report title=\"R\xC3\xA9sultats &quot;Every slide&quot;\">\n"
    "  <header>Score \\ total: it's \"{score}\" \xE2\x80\x94 \xE9\x97\xAE\xE9\xA2\x98</header>\n"
    "  <line kind=\"question\">{question}</line>\n"
    "</report>\n";

// The previewSrc here is written out by hand and has to match kPreviewSource, the name under which
// the preview is stored.
const char kProperties[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<quizProperties xmlns=\"http://www.torvane.com/lumbrel/props\" previewSrc=\"preview.png\"/>\n";

}  // namespace

// Assembles the zip in memory, with the members in the order given, and touches the disk only once
// the archive is complete. An existing file at the path is replaced.
void WriteQuizArchive(const std::filesystem::path& path, const std::vector<QuizArchiveMember>& members)
{
  libzip::CZipMemoryOutput output;
  libzip::CZipWriter writer(output);
  for (const QuizArchiveMember& member : members) {
    libzip::CZipEntryOptions options;
    options.level = 9;
    if (!writer.AddEntry(kmtutils::DecodeUtf8(member.name), member.bytes, options))
      throw std::runtime_error("cannot add the member " + member.name);
  }
  // The closing records of a zip come after its last member, so the bytes are taken only after
  // this succeeds.
  if (!writer.Finish())
    throw std::runtime_error("cannot finish the quiz archive");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(output.Bytes().data(), static_cast<std::streamsize>(output.Bytes().size()));
  // Closing before the check flushes the buffer, so a write that fails only then, as on a full
  // disk, is still reported.
  out.close();
  if (!out)
    throw std::runtime_error("cannot write " + path.string());
}

std::string MakePngPicture(int width, int height, std::uint32_t seed)
{
  return ToString(image::EncodePng(Pattern(width, height, seed)));
}

std::string MakeJpegPicture(int width, int height, std::uint32_t seed)
{
  return ToString(image::EncodeJpeg(Pattern(width, height, seed), 85));
}

// A 440 Hz tone as 16-bit mono PCM. One second is 8000 samples or 16000 data bytes, and the file
// is 16044 bytes with its 44-byte header. A fraction of a sample is dropped.
std::string MakeWavSound(double seconds)
{
  constexpr std::uint32_t rate = 8000;
  const auto samples = static_cast<std::uint32_t>(seconds * rate);
  std::string out = "RIFF";
  // The RIFF size leaves out its own 8 leading bytes: 36 bytes of remaining header plus the data,
  // so 16036 for one second.
  Put32(out, 36 + samples * 2);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, rate);
  // Bytes per second, then below it bytes per sample frame and bits per sample. These follow from
  // the rate, one channel and 16 bits, and must change together with them.
  Put32(out, rate * 2);
  Put16(out, 2);
  Put16(out, 16);
  out += "data";
  Put32(out, samples * 2);
  for (std::uint32_t i = 0; i < samples; ++i) {
    const double t = static_cast<double>(i) / rate;
    const auto value = static_cast<std::int16_t>(8000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * t));
    Put16(out, static_cast<std::uint16_t>(value));
  }
  return out;
}

// Draws a single rectangle, inset by 4 units, as a placeable Windows metafile. The records are
// built first because the header that precedes them states their total length.
std::string MakeWmfEquation(int width, int height)
{
  // Placeable header: key, handle, bounding box, units per inch, reserved, then the XOR of
  // its first ten words.
  std::string header;
  Put32(header, 0x9AC6CDD7u);
  Put16(header, 0);
  Put16(header, 0);
  Put16(header, 0);
  Put16(header, static_cast<std::uint32_t>(width));
  Put16(header, static_cast<std::uint32_t>(height));
  // At 96 units to the inch, a width of 130 units is read as 130 pixels at 96 dpi.
  Put16(header, 96);
  Put32(header, 0);
  std::uint16_t checksum = 0;
  // Covers the 20 bytes written so far, read as little-endian words; the header must be complete
  // up to here before the sum is appended.
  for (std::size_t i = 0; i < 20; i += 2)
    checksum ^= static_cast<std::uint16_t>(static_cast<unsigned char>(header[i]) |
                                           (static_cast<unsigned char>(header[i + 1]) << 8));
  Put16(header, checksum);

  std::string records;
  const auto record = [&records](std::uint16_t function, std::initializer_list<int> parameters) {
    // A record's size is counted in 16-bit words and includes itself: two words of size, one of
    // function, then the parameters. The rectangle has four, so 3 + 4 = 7, the largest-record
    // value in the header below.
    Put32(records, static_cast<std::uint32_t>(3 + parameters.size()));
    Put16(records, function);
    for (int p : parameters)
      Put16(records, static_cast<std::uint32_t>(p) & 0xFFFF);
  };
  record(0x020B, {0, 0});                                  // SETWINDOWORG y, x
  record(0x020C, {height, width});                         // SETWINDOWEXT y, x
  record(0x041B, {height - 4, width - 4, 4, 4});           // RECTANGLE bottom, right, top, left
  record(0x0000, {});                                      // EOF
  // Length in words of the 9-word header and the records, without the placeable header. The four
  // records take 5 + 5 + 7 + 3 = 20 words, so this is 29; the largest-record value is not computed
  // and has to be updated by hand when a longer record is added.
  const auto words = static_cast<std::uint32_t>(9 + records.size() / 2);

  std::string metafile = header;
  Put16(metafile, 1);       // in memory
  Put16(metafile, 9);       // header words
  Put16(metafile, 0x0300);  // version
  Put32(metafile, words);
  Put16(metafile, 0);  // objects
  Put32(metafile, 7);  // largest record, in words
  Put16(metafile, 0);
  return metafile + records;
}

// Makes an uncompressed one-frame movie with nothing but a background colour. The body is built
// first, since the file header states the whole length.
std::string MakeSwfMovie(int width, int height)
{
  // The stage rectangle in twips: five bits of field width, then four signed fields.
  const std::int32_t values[4] = {0, width * 20, 0, height * 20};
  // Finds the narrowest signed field that holds all four values, sign bit included. A 320 by 240
  // stage has 6400 as its largest value, which needs 13 bits, so the fields get 14. The loop
  // relies on sizes that are not negative: shifting a negative value right never reaches zero.
  int bits = 1;
  for (std::int32_t v : values)
    while ((v >> (bits - 1)) != 0)
      ++bits;
  std::string rect;
  std::uint32_t accumulator = 0;
  int filled = 0;
  // Appends bits with the highest first, and moves a byte to the rectangle whenever eight have
  // gathered.
  const auto putBits = [&](std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      accumulator = (accumulator << 1) | ((value >> i) & 1u);
      if (++filled == 8) {
        rect += static_cast<char>(accumulator);
        accumulator = 0;
        filled = 0;
      }
    }
  };
  putBits(static_cast<std::uint32_t>(bits), 5);
  for (std::int32_t v : values)
    putBits(static_cast<std::uint32_t>(v), bits);
  // The rectangle must end on a byte boundary. For 320 by 240 it takes 5 + 4 * 14 = 61 bits, so
  // three zero bits fill the eighth byte.
  if (filled > 0)
    putBits(0, 8 - filled);

  std::string body = rect;
  Put16(body, 12u << 8);  // 12 frames a second, 8.8 fixed point
  Put16(body, 1);         // frames
  const auto tag = [&body](std::uint32_t code, const std::string& data) {
    // Short tag header: the code in the upper ten bits and the length in the lower six. Code 69
    // with 4 bytes gives 4416 + 4 = 4420. A length of 63 would announce a long header instead, so
    // data passed here must stay below that.
    Put16(body, (code << 6) | static_cast<std::uint32_t>(data.size()));
    body += data;
  };
  tag(69, std::string(4, '\0'));    // FileAttributes
  tag(9, std::string("\x33\x66\x99", 3));  // SetBackgroundColor
  tag(1, "");                       // ShowFrame
  tag(0, "");                       // End

  std::string movie = "FWS";
  movie += static_cast<char>(8);
  // The length counts the 8 bytes of signature, version and length as well. The 320 by 240 movie
  // has a body of 27 bytes and so states 35.
  Put32(movie, static_cast<std::uint32_t>(8 + body.size()));
  return movie + body;
}

namespace {

// The files MakeGeneratedMedia leaves in its folder.
const char* const kFlvFile = "clip.flv";
const char* const kMp4File = "clip.mp4";
const char* const kMp3File = "tone.mp3";

}  // namespace

// Makes all three clips in one ffmpeg run from two synthetic inputs of one second. The folder must
// exist already. The files stay there, and their bytes are returned as well.
GeneratedMedia MakeGeneratedMedia(const std::filesystem::path& folder)
{
  const std::filesystem::path flv = folder / kFlvFile, mp4 = folder / kMp4File, mp3 = folder / kMp3File;
  ffmpeg_runner::Job job;
  // Input 0 is the picture and input 1 the tone. Options apply to the output file named after
  // them, so each group of maps and codecs must stay ahead of its own file. The first flag lets
  // ffmpeg overwrite clips left from an earlier run instead of asking.
  job.arguments = {"-y",
                   "-f", "lavfi", "-i", "testsrc=duration=1:size=160x120:rate=15",
                   "-f", "lavfi", "-i", "sine=frequency=440:duration=1:sample_rate=22050",
                   "-map", "0:v", "-map", "1:a", "-c:v", "flv", "-c:a", "libmp3lame", "-b:a", "32k",
                   ffmpeg_runner::FileArgument(flv),
                   "-map", "0:v", "-map", "1:a", "-c:v", "mpeg4", "-c:a", "aac", "-b:a", "32k",
                   ffmpeg_runner::FileArgument(mp4),
                   "-map", "1:a", "-c:a", "libmp3lame", "-b:a", "32k", ffmpeg_runner::FileArgument(mp3)};
  job.time_limit = std::chrono::seconds(60);
  const ffmpeg_runner::Result result = ffmpeg_runner::Run(job);
  if (!result.Succeeded())
    throw std::runtime_error("ffmpeg could not make the clips: " + result.last_error_line);
  return {ReadWholeFile(mp3), ReadWholeFile(flv), ReadWholeFile(mp4)};
}

// Takes the fixture quiz, swaps its assets element for the generated one and edits a few texts so
// that the fonts listed there are used. Each edit needs its original text exactly once, so
// changing the fixture can make this throw.
std::string AllKindsQuizXml()
{
  std::string xml = ReadWholeFile(TESSALY_EVERY_KIND_QUIZ_XML);
  const std::size_t begin = xml.find("<assets>");
  const std::size_t end = xml.find("</assets>");
  if (begin == std::string::npos || end == std::string::npos || end < begin)
    throw std::runtime_error("the every-kind quiz.xml has no assets element");
  // The replaced range includes the closing tag, because AssetsElement supplies both tags itself.
  xml.replace(begin, end + std::string("</assets>").size() - begin, AssetsElement());

  // Rich texts naming both families; texts in the TTC family carry characters only it has.
  ReplaceOnce(xml, "&lt;FONT FACE=\"Arial\"&gt;", "&lt;FONT FACE=\"DejaVu Sans\"&gt;");
  ReplaceOnce(xml, "<direction>The sky is blue.</direction>",
              "<direction html=\"true\">&lt;P ALIGN=\"LEFT\"&gt;&lt;font face=\"WenQuanYi Micro Hei\" "
              "size=\"14\"&gt;\xE5\xA4\xA9\xE7\xA9\xBA&lt;/font&gt; &lt;font face=\"DejaVu Sans\"&gt;&lt;B&gt;The "
              "sky&lt;/B&gt; is &lt;I&gt;blue&lt;/I&gt;.&lt;/font&gt;&lt;/P&gt;</direction>");
  ReplaceOnce(xml, "<direction html=\"true\">&lt;P&gt;Welcome&lt;/P&gt;</direction>",
              "<direction html=\"true\">&lt;P&gt;&lt;font face=\"WenQuanYi Micro Hei\"&gt;Welcome "
              "\xE6\xAC\xA2\xE8\xBF\x8E&lt;/font&gt;&lt;/P&gt;</direction>");
  ReplaceOnce(xml, "<staticText fontId=\"font2\">Question &amp;lt;1&amp;gt;</staticText>",
              "<staticText fontId=\"font2\">Question &amp;lt;1&amp;gt; \xE9\x97\xAE\xE9\xA2\x98</staticText>");
  // Moves the quiz title to font3, the bold italic entry.
  ReplaceOnce(xml, "<quizText fontId=\"font1\" type=\"quizTitle\"/>", "<quizText fontId=\"font3\" type=\"quizTitle\"/>");
  return xml;
}

// Cuts the content of the questions element into its direct children by tracking tag depth,
// without a full parse. Text or comments between two children go to the start of the later one,
// and anything after the last child is dropped. A quiz without children throws.
std::vector<std::string> QuizSlideElements(const std::string& quizXml)
{
  const std::size_t open = quizXml.find("<questions>");
  const std::size_t end = quizXml.find("</questions>");
  if (open == std::string::npos || end == std::string::npos || end < open)
    throw std::runtime_error("the quiz.xml has no questions element");
  const std::size_t begin = open + std::string("<questions>").size();
  std::vector<std::string> elements;
  int depth = 0;
  std::size_t start = begin;
  std::size_t at = begin;
  while ((at = quizXml.find('<', at)) < end) {
    // Comments and character data may hold anything that looks like markup.
    if (quizXml.compare(at, 4, "<!--") == 0) {
      at = quizXml.find("-->", at) + 3;
      continue;
    }
    if (quizXml.compare(at, 9, "<![CDATA[") == 0) {
      at = quizXml.find("]]>", at) + 3;
      continue;
    }
    // Quoted attribute values may hold '>'.
    std::size_t close = at + 1;
    // Walks to the '>' that ends the tag. Inside quotes only the same quote mark ends the value,
    // so neither the '>' in "a>b" nor the apostrophe in "it's" is taken for an end.
    for (char quote = 0; close < end && (quote || quizXml[close] != '>'); ++close) {
      if (quote && quizXml[close] == quote)
        quote = 0;
      else if (!quote && (quizXml[close] == '"' || quizXml[close] == '\''))
        quote = quizXml[close];
    }
    // A closing tag lowers the depth, an opening one raises it, and a self-closing one leaves it
    // alone. In <a><b/></a> the depth goes 1, 1, 0, and the whole text becomes one element; a
    // self-closing tag at depth 0 is an element by itself.
    if (quizXml[at + 1] == '/')
      --depth;
    else if (quizXml[close - 1] != '/')
      ++depth;
    at = close + 1;
    if (depth == 0) {
      elements.push_back(quizXml.substr(start, at - start));
      // The next piece starts right where this one ended, so joining the pieces gives back the
      // text up to the last child.
      start = at;
    }
  }
  if (elements.empty())
    throw std::runtime_error("the quiz.xml holds no slides");
  return elements;
}

namespace {

// The bytes of one build: the quiz file's and those of the clips left in "media".
struct BuiltFiles {
  AllKindsQuizArchive archive;
  std::string quizFile;
  GeneratedMedia generated;
};

// Does the full work: clips, XML, pictures, sounds, equations and movies, then the zip. The result
// lists the sources in the order they were added; the XML files and the preview are members but
// not listed there.
BuiltFiles BuildAllKindsQuizArchiveAfresh(const std::filesystem::path& folder)
{
  const std::filesystem::path media = folder / "media";
  std::filesystem::create_directories(media);
  const GeneratedMedia generated = MakeGeneratedMedia(media);

  AllKindsQuizArchive result;
  result.file = folder / "all-kinds.quiz";
  result.previewSource = kPreviewSource;

  std::vector<QuizArchiveMember> members;
  members.push_back({"quiz.xml", AllKindsQuizXml()});
  members.push_back({"properties.xml", kProperties});
  members.push_back({"report_template.xml", kReportTemplate});
  members.push_back({kPreviewSource, MakePngPicture(200, 150, 99)});

  // Members in the order of the assets element.
  const auto add = [&](const std::string& src, std::string bytes) {
    // Recording the source and adding the member in one place keeps the list and the archive in
    // the same order.
    result.assetSources.push_back(src);
    members.push_back({src, std::move(bytes)});
  };
  for (const PictureSpec& p : Pictures())
    add(PictureSource(p), p.jpeg ? MakeJpegPicture(p.pixelWidth, p.pixelHeight, static_cast<std::uint32_t>(p.id))
                                 : MakePngPicture(p.pixelWidth, p.pixelHeight, static_cast<std::uint32_t>(p.id)));
  // Hands out copies, because the clips are returned whole at the end to be kept for later builds.
  const auto mediaBytes = [&](Generated kind) {
    switch (kind) {
      case Generated::Mp3: return generated.mp3;
      case Generated::Wav: return MakeWavSound(1.0);
      case Generated::Flv: return generated.flv;
      case Generated::Mp4: return generated.mp4;
    }
    throw std::logic_error("unknown medium");
  };
  for (const MediaSpec& m : kMedia)
    if (std::string(m.element) == "sound")
      add(m.src, mediaBytes(m.kind));
  // Each equation gets its own width, from 130 for eq1 to 260 for eq14.
  for (int i = 1; i <= kEquations; ++i)
    add("eq" + std::to_string(i) + ".wmf", MakeWmfEquation(120 + 10 * i, 40));
  for (const MediaSpec& m : kMedia)
    if (std::string(m.element) == "video") {
      add(m.src, mediaBytes(m.kind));
      // Videos are listed twice: here and, through the call above, among all assets.
      result.videoSources.push_back(m.src);
    }
  for (const FlashSpec& f : kFlashMovies)
    add(std::string(f.id) + ".swf", MakeSwfMovie(f.stageWidth, f.stageHeight));

  WriteQuizArchive(result.file, members);
  // The archive is read back from disk, so what is kept is exactly the file that was written.
  return {result, ReadWholeFile(result.file), generated};
}

void WriteWholeFile(const std::filesystem::path& file, const std::string& bytes)
{
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out)
    throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

AllKindsQuizArchive BuildAllKindsQuizArchive(const std::filesystem::path& folder)
{
  // Every build gives the same files, and under the sanitizers ffmpeg and the picture encoders
  // take seconds of it: a process's first build is kept, and its later ones write its files.
  static std::mutex lock;
  static std::optional<BuiltFiles> built;
  // Held to the end of the call, so a second thread waits for the first build instead of starting
  // another.
  const std::lock_guard<std::mutex> held(lock);
  if (!built) {
    // If the build throws, nothing is stored and the next call tries again from the start.
    built = BuildAllKindsQuizArchiveAfresh(folder);
    return built->archive;
  }
  const std::filesystem::path media = folder / "media";
  std::filesystem::create_directories(media);
  // Written under the names MakeGeneratedMedia uses, so a caller finds the same media folder
  // whether or not its build was the first.
  WriteWholeFile(media / kFlvFile, built->generated.flv);
  WriteWholeFile(media / kMp4File, built->generated.mp4);
  WriteWholeFile(media / kMp3File, built->generated.mp3);
  AllKindsQuizArchive result = built->archive;
  // The kept result names the first caller's folder; only the file name carries over, and the path
  // is set to this caller's folder.
  result.file = folder / built->archive.file.filename();
  WriteWholeFile(result.file, built->quizFile);
  return result;
}

}  // namespace testsupport
