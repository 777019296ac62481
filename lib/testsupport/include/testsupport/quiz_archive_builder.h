#pragma once
// Quiz files built at run time: a ZIP with "quiz.xml" and its media, written through libzip's
// one archive writer, with media that real decoders accept. The tests of the loader, the Word
// export and the publisher open the all-kinds quiz built here; the benchmarks build larger
// quizzes from the same pieces. Everything throws std::runtime_error on failure.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct QuizArchiveMember {
  // The member name as the archive stores it (UTF-8).
  std::string name;
  std::string bytes;
};

// Writes the members, in order, as a quiz file at the path (replacing it).
void WriteQuizArchive(const std::filesystem::path& path, const std::vector<QuizArchiveMember>& members);

// Media files. The seed varies the pixels, so that pictures differ from one another.
std::string MakePngPicture(int width, int height, std::uint32_t seed);
std::string MakeJpegPicture(int width, int height, std::uint32_t seed);
// 16-bit mono PCM, a sine tone.
std::string MakeWavSound(double seconds);
// A placeable Windows metafile drawing one rectangle.
std::string MakeWmfEquation(int width, int height);
// An uncompressed one-frame Flash movie of that stage size (pixels).
std::string MakeSwfMovie(int width, int height);

// Clips and sounds that only ffmpeg makes here, from its generated sources (lavfi).
struct GeneratedMedia {
  std::string mp3;  // 1 s tone
  std::string flv;  // 1 s video with sound, Flash video
  std::string mp4;  // 1 s video with sound, MPEG-4
};
// Runs ffmpeg once in the folder (which must exist); the files it makes stay there.
GeneratedMedia MakeGeneratedMedia(const std::filesystem::path& folder);

// The every-kind quiz.xml as the all-kinds archive holds it: the same slides, with an assets
// element whose sources are real files of every kind (PNG and JPEG pictures, MP3 and WAV
// sounds, FLV and MP4 clips, metafile equations, Flash movies), fonts of the DejaVu family and
// of the TTC-packed WenQuanYi family, and rich texts naming both through <font face="...">.
std::string AllKindsQuizXml();

// The slide elements of a quiz.xml text, in order, each with the text before it, so that
// joining them gives back the content of its questions element up to the last slide.
std::vector<std::string> QuizSlideElements(const std::string& quizXml);

struct AllKindsQuizArchive {
  // The quiz file.
  std::filesystem::path file;
  // Every asset src of its quiz.xml, in document order.
  std::vector<std::string> assetSources;
  // The clip members made by ffmpeg.
  std::vector<std::string> videoSources;
  // The previewSrc of its properties.xml, itself a PNG member.
  std::string previewSource;
};

// Builds "all-kinds.quiz" in the folder (which must exist): "quiz.xml" (AllKindsQuizXml), one
// member for each asset src, "report_template.xml" and "properties.xml". Scratch files go to a
// sub-folder "media" of the folder. A process's later builds write the files of its first.
AllKindsQuizArchive BuildAllKindsQuizArchive(const std::filesystem::path& folder);

}  // namespace testsupport
