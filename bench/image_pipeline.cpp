// Decode -> resample -> encode of a 4000 x 3000 photograph, the way the editor shrinks a
// picture an author adds (to fit 1640 x 1024, quality 100), beside the same work done by
// ImageMagick's convert and, for the codecs alone, by djpeg and cjpeg. The reference tools
// run single-threaded, like our code; a missing tool skips its benchmark.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <image/codecs.h>
#include <image/resample.h>
#include <kmtutils/file_data.h>
#include <kmtutils/paths.h>
#include <kmtutils/temporary_folder.h>
#include <kmtutils/unicode.h>
#include <libimageresampler/image_resampler.h>

// Times the product's JPEG path against command-line tools on one synthetic picture. The shared
// workspace makes that picture once and holds it both as a file, for the whole-path runs and the
// tools, and as bytes, for the single steps. The tool benchmarks go through RunTool, which starts
// one child process per command, so their times include process start and file access. The
// in-memory benchmarks prepare their input ahead of the timed loop where they need a decoded or
// reduced bitmap.
extern char** environ;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
// The editor's fit of 4000 x 3000 into 1640 x 1024.
constexpr int kTargetWidth = 1365;
// Height is the tighter limit: 1024 / 3000 is about 0.341, against 1640 / 4000 = 0.41. The width
// is therefore 4000 * 1024 / 3000 = 1365.33, cut to 1365.
constexpr int kTargetHeight = 1024;

// Smooth shapes with fine grain, so that the codecs see something like a photograph.
image::Bitmap Photo()
{
  image::Bitmap bitmap(kWidth, kHeight);
  // A fixed seed gives the same picture in each run. It must not be zero, because the xor and
  // shift steps below would then yield zero forever.
  std::uint32_t noise = 2463534242u;
  for (int y = 0; y < kHeight; ++y) {
    unsigned char* p = bitmap.row(y);
    for (int x = 0; x < kWidth; ++x, p += 4) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      const double u = x / 400.0, v = y / 300.0;
      // The remainder is 0 to 12, so the grain is -6 to 6. It is drawn once per pixel and added to
      // all three colour channels, which changes brightness rather than hue.
      const int grain = static_cast<int>(noise % 13) - 6;
      const auto channel = [&](double value) {
        return static_cast<unsigned char>(std::clamp(static_cast<int>(value) + grain, 0, 255));
      };
      // With amplitude 100 around 128 and grain up to 6, this channel stays within 22 to 234, so
      // the clamp does not flatten the shapes.
      p[0] = channel(128 + 100 * std::sin(u) * std::cos(v * 0.7));
      p[1] = channel(120 + 90 * std::sin(u * 0.5 + v));
      p[2] = channel(110 + 80 * std::cos(u * 0.3 - v * 0.9));
      p[3] = 255;
    }
  }
  return bitmap;
}

struct Workspace {
  Workspace()
  {
    // The folder has to exist before the photo's path is built from it and the file is written.
    folder.CreateUnique(kmtutils::GetTempFolder(), L"bench_image", L"", 10000);
    photo = folder.GetPath() + L"/photo.jpg";
    jpeg = image::EncodeJpeg(Photo(), 90);
    kmtutils::WriteFileData(photo, jpeg);
  }
  std::wstring Path(const wchar_t* name) const { return folder.GetPath() + L"/" + name; }

  kmtutils::temporary_folder folder;
  std::wstring photo;
  std::vector<unsigned char> jpeg;
};

// The static is built on the first call and reused afterwards, so the benchmarks share one folder
// and one encoded picture.
Workspace& Work()
{
  static Workspace workspace;
  return workspace;
}

// Runs a program with an argument vector; false when it cannot start or fails.
bool Run(const std::vector<std::string>& argv)
{
  std::vector<char*> args;
  // The pointers borrow from the strings in argv, which outlive the child's start. The cast is
  // needed because posix_spawn takes non-const char pointers, and the list must end with a null.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns an error number rather than -1, and it does not search PATH, so callers
  // pass full program paths.
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  // A child killed by a signal has no exit code, so WIFEXITED is tested first and such an end
  // counts as failure.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Narrow(const std::wstring& text) { return kmtutils::EncodeUtf8(text); }

void RunTool(benchmark::State& state, const std::vector<std::vector<std::string>>& commands)
{
  // Just the first command's program is looked up in advance; a later one that cannot start shows
  // up as a failed Run.
  if (access(commands.front().front().c_str(), X_OK) != 0) {
    state.SkipWithError((commands.front().front() + " is not installed").c_str());
    return;
  }
  for (auto _ : state) {
    // The commands run strictly one after another, since a later one may read the file an earlier
    // one wrote. One iteration is the time of the whole sequence.
    for (const auto& command : commands) {
      if (!Run(command)) {
        state.SkipWithError((command.front() + " failed").c_str());
        return;
      }
    }
  }
}

void Ours_DecodeResampleEncode(benchmark::State& state)
{
  libimageresampler::CImageResampler resampler;
  const std::wstring out = Work().Path(L"ours.jpg");
  for (auto _ : state) {
    if (!resampler.Resample(out, Work().photo, kTargetWidth, kTargetHeight, 100)) state.SkipWithError("failed");
  }
}

void Convert_DecodeResampleEncode(benchmark::State& state)
{
  // The closing "!" makes convert produce exactly 1365x1024 instead of fitting the picture inside
  // that box by its own proportions. The thread limit of 1 keeps it single-threaded.
  RunTool(state, {{"/usr/bin/convert", "-limit", "thread", "1", Narrow(Work().photo), "-filter", "Catrom", "-resize",
                   std::to_string(kTargetWidth) + "x" + std::to_string(kTargetHeight) + "!", "-quality", "100",
                   Narrow(Work().Path(L"convert.jpg"))}});
}

void Ours_DecodeEncode(benchmark::State& state)
{
  libimageresampler::CImageResampler resampler;
  const std::wstring out = Work().Path(L"ours_same.jpg");
  for (auto _ : state) {
    // Quality 90 matches the cjpeg command of the benchmark this one is compared with.
    if (!resampler.Resample(out, Work().photo, 0, 0, 90)) state.SkipWithError("failed");
  }
}

void Djpeg_Cjpeg_DecodeEncode(benchmark::State& state)
{
  // The intermediate picture is uncompressed, 4000 * 3000 * 3 = 36,000,000 bytes of pixels, and
  // both writing and reading it count in the measured time.
  const std::string ppm = Narrow(Work().Path(L"djpeg.ppm"));
  RunTool(state, {{"/usr/bin/djpeg", "-outfile", ppm, Narrow(Work().photo)},
                  {"/usr/bin/cjpeg", "-quality", "90", "-outfile", Narrow(Work().Path(L"cjpeg.jpg")), ppm}});
}

void Djpeg_Decode(benchmark::State& state)
{
  RunTool(state, {{"/usr/bin/djpeg", "-outfile", "/dev/null", Narrow(Work().photo)}});
}

// The three steps alone, in memory.
void Ours_Decode(benchmark::State& state)
{
  // DoNotOptimize keeps the compiler from dropping a result that nothing reads.
  for (auto _ : state) benchmark::DoNotOptimize(image::Decode(Work().jpeg));
}

void Ours_Resample(benchmark::State& state)
{
  const image::Bitmap photo = image::Decode(Work().jpeg);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        image::Resample(photo, kTargetWidth, kTargetHeight, image::Interpolation::HighQualityBicubic));
  }
}

void Ours_Encode(benchmark::State& state)
{
  // Decoding and reducing happen before the loop, so the loop measures encoding alone, on the size
  // and quality the full path writes.
  const image::Bitmap small = image::Resample(image::Decode(Work().jpeg), kTargetWidth, kTargetHeight,
                                              image::Interpolation::HighQualityBicubic);
  for (auto _ : state) benchmark::DoNotOptimize(image::EncodeJpeg(small, 100));
}

}  // namespace

// Real time is used because the tools work in child processes, whose processor time the
// benchmark's own CPU clock would not show.
BENCHMARK(Ours_DecodeResampleEncode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Convert_DecodeResampleEncode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Ours_DecodeEncode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Djpeg_Cjpeg_DecodeEncode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Djpeg_Decode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Ours_Decode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Ours_Resample)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Ours_Encode)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
