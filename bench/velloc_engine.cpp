// The stand-in SWF engine compiling a movie of 200 PNG images (each in an exported sprite, as
// the asset serializer writes them, stored lossless in a compressed movie), beside the two
// pieces of work that bound it: libpng decoding the same PNGs, and zlib compressing their
// pixels at the default level.

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <image/codecs.h>
#include <kmtutils/file_data.h>
#include <kmtutils/paths.h>
#include <kmtutils/temporary_folder.h>
#include <kmtutils/unicode.h>
#include <movie_compiler.h>
#include <xerces_platform/initializer.h>

namespace {

// Times three jobs over one shared set of inputs that is built on first use. Picture draws
// repeatable images from a seed, and Fixture encodes them, keeps the PNG bytes in memory and
// writes them to a temporary folder beside two XML descriptions that differ only in their
// compressed flag. The engine benchmark starts from a description's path, while the decode and
// zlib benchmarks start from the bytes in memory. One iteration of each covers all 200 images, so
// their times can be set side by side.
constexpr int kImages = 200;
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// Soft gradients with a little grain, an icon or screenshot rather than noise.
image::Bitmap Picture(int seed)
{
  image::Bitmap bitmap(kWidth, kHeight);
  // The xor-shift steps below turn zero into zero, so the state must start nonzero; with seeds 0
  // to 199 the sum stays below 2^32 and cannot wrap to it.
  std::uint32_t noise = 2463534242u + static_cast<std::uint32_t>(seed);
  for (int y = 0; y < kHeight; ++y) {
    unsigned char* p = bitmap.row(y);
    for (int x = 0; x < kWidth; ++x, p += 4) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      const int grain = static_cast<int>(noise % 5);
      // The mask makes the sum wrap instead of saturate: at x = 159 with seed 199 and grain 4, 253
      // + 199 + 4 = 456 becomes 200. The seed shifts the ramp, so the images differ from each
      // other.
      p[0] = static_cast<unsigned char>((x * 255 / kWidth + seed + grain) & 0xFF);
      p[1] = static_cast<unsigned char>((y * 255 / kHeight + grain) & 0xFF);
      p[2] = static_cast<unsigned char>(128 + 100 * std::sin((x + y + seed) / 20.0));
      // A half-transparent strip of 8 pixels keeps the alpha channel from being constant.
      p[3] = static_cast<unsigned char>(x < 8 ? 128 : 255);
    }
  }
  return bitmap;
}

struct Fixture {
  Fixture()
  {
    folder.CreateUnique(kmtutils::GetTempFolder(), L"bench_velloc", L"", 10000);
    std::string objects, exports;
    for (int i = 0; i < kImages; ++i) {
      const std::vector<unsigned char> png = image::EncodePng(Picture(i));
      const std::string name = "img_" + std::to_string(i) + ".png";
      kmtutils::WriteFileData(folder.GetPath() + L"/" + kmtutils::DecodeUtf8(name), png);
      pngs.push_back(png);
      const std::string id = std::to_string(i);
      // The ids chain the pieces together: for image 0, the show element places img0, whose src is
      // the bare name img_0.png in the description's own folder, and the export below names the
      // enclosing spr0.
      objects += "\t\t<sprite id=\"spr" + id + "\" name=\"img_" + id + "\" lockroot=\"1\">\r\n\t\t\t<objects>\r\n"
                 "\t\t\t\t<image id=\"img" + id + "\" x=\"0tw\" y=\"0tw\" width=\"0\" height=\"0\" jpegQuality=\"0\" src=\"" + name +
                 "\" smoothing=\"1\"/>\r\n\t\t\t</objects>\r\n\t\t\t<layers>\r\n\t\t\t\t<layer>\r\n\t\t\t\t\t<frame index=\"0\">\r\n"
                 "\t\t\t\t\t\t<show shiftRed=\"0\" shiftGreen=\"0\" shiftBlue=\"0\" shiftAlpha=\"0\" multRed=\"1.000000\" multGreen=\"1.000000\" "
                 "multBlue=\"1.000000\" multAlpha=\"1.000000\" id=\"show" + id + "\" objectId=\"img" + id +
                 "\"/>\r\n\t\t\t\t\t</frame>\r\n\t\t\t\t</layer>\r\n\t\t\t</layers>\r\n\t\t</sprite>\r\n";
      exports += "\t\t\t\t<export objectId=\"spr" + id + "\"/>\r\n";
    }
    const std::string xml =
        "<movie frameRate=\"12.000000\" width=\"11000tw\" height=\"8000tw\" compressed=\"1\" saveObjectsFirst=\"1\" "
        "bgColor=\"#ffffff\" useNetwork=\"0\" SWFVersion=\"8\">\r\n\t<objects>\r\n" + objects +
        "\t</objects>\r\n\t<layers>\r\n\t\t<layer>\r\n\t\t\t<frame index=\"0\">\r\n" + exports +
        "\t\t\t</frame>\r\n\t\t</layer>\r\n\t</layers>\r\n</movie>";
    description = kmtutils::EncodeUtf8(folder.GetPath()) + "/movie.xml";
    kmtutils::WriteFileData(folder.GetPath() + L"/movie.xml", std::vector<unsigned char>(xml.begin(), xml.end()));
    // The same movie written "FWS": the engine's own work without the movie-wide zlib pass.
    std::string plain = xml;
    // The 14 is the length of the attribute text being replaced, quotes included. The first match
    // is the one in the movie element, because that opens the document.
    plain.replace(plain.find("compressed=\"1\""), 14, "compressed=\"0\"");
    uncompressed = kmtutils::EncodeUtf8(folder.GetPath()) + "/plain.xml";
    kmtutils::WriteFileData(folder.GetPath() + L"/plain.xml", std::vector<unsigned char>(plain.begin(), plain.end()));
  }

  kmtutils::temporary_folder folder;
  std::vector<std::vector<unsigned char>> pngs;
  std::string description;
  std::string uncompressed;
};

Fixture& Shared()
{
  // Declared before the fixture so that Xerces is initialized first and, as statics are destroyed
  // in reverse order, shut down last.
  static xerces_platform::CInitializer xerces;
  static Fixture fixture;
  return fixture;
}

void BM_EngineCompile(benchmark::State& state)
{
  Fixture& fixture = Shared();
  std::size_t bytes = 0;
  // Argument 1 picks the compressed movie and 0 the plain one; the difference between the two
  // times is roughly the cost of the movie-wide compression.
  const std::string& description = state.range(0) ? fixture.description : fixture.uncompressed;
  for (auto _ : state) {
    const velloc::Bytes swf = velloc::CompileDescriptionFile(description, "", velloc::ReadOptions{});
    bytes = swf.size();
    benchmark::DoNotOptimize(swf.data());
  }
  state.counters["swf_bytes"] = static_cast<double>(bytes);
}

void BM_LibpngDecode(benchmark::State& state)
{
  Fixture& fixture = Shared();
  for (auto _ : state)
    for (const auto& png : fixture.pngs) {
      const image::Bitmap bitmap = image::Decode(png);
      benchmark::DoNotOptimize(bitmap.data());
    }
}

void BM_ZlibPixels(benchmark::State& state)
{
  Fixture& fixture = Shared();
  std::vector<image::Bitmap> bitmaps;
  // Decoding happens ahead of the timed loop, so only compression is measured.
  for (const auto& png : fixture.pngs) bitmaps.push_back(image::Decode(png));
  std::vector<unsigned char> packed;
  for (auto _ : state)
    for (const image::Bitmap& bitmap : bitmaps) {
      const uLong size = static_cast<uLong>(bitmap.stride() * static_cast<std::size_t>(bitmap.height()));
      // compress2 reads this as the buffer's capacity and overwrites it with the packed length, so
      // it is set back to the bound for each bitmap. The bitmaps share one size, so the buffer is
      // allocated only once.
      uLongf packedSize = compressBound(size);
      packed.resize(packedSize);
      compress2(packed.data(), &packedSize, bitmap.data(), size, Z_DEFAULT_COMPRESSION);
      benchmark::DoNotOptimize(packed.data());
    }
}

BENCHMARK(BM_EngineCompile)->ArgName("compressed")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibPixels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
