// Sizes that files claim are checked before anything of that size is made: a PNG cut short
// whose header says 4000 x 4000 (within Flash's bitmap limits, so only the completeness check
// stops it before the decoder sizes its bitmap), and an embedded movie whose header says 4 GB.

#include "engine_fixture.h"

#include <zlib.h>

#include "largest_allocation.h"

namespace velloc_test {
namespace {

void Chunk(std::string& png, const char* type, const std::string& data, std::uint32_t declared)
{
  for (int shift : {24, 16, 8, 0}) png += static_cast<char>((declared >> shift) & 0xFF);
  const std::string body = std::string(type, 4) + data;
  png += body;
  const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  for (int shift : {24, 16, 8, 0}) png += static_cast<char>((crc >> shift) & 0xFF);
}

TEST(Allocation, LyingSizesFailBeforeAnythingLargeIsMade)
{
  testsupport::ScratchFolder folder;
  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR", std::string("\0\0\x0f\xa0\0\0\x0f\xa0\x08\x06\0\0\0", 13), 13);  // 4000 x 4000 RGBA
  Chunk(png, "IDAT", std::string(40, 'x'), 1000000);  // claims far more than the file holds
  folder.write("cut.png", png.substr(0, png.size() - 4));
  const velloc::Bytes lying = {'C', 'W', 'S', 8, 0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0x9C, 0x03, 0x00};
  folder.write("lying.swf", ToString(lying));

  struct Case {
    const char* object;
    const char* reason;
  } const cases[] = {
      {"<image id=\"i\" src=\"cut.png\"/>", "the file is cut short"},
      {"<sprite id=\"s\" src=\"lying.swf\"/>", "claims 4294967295 bytes"},
  };
  for (const Case& c : cases) {
    image_test::ResetLargestAllocation();
    const CompileResult compiled = CompileText(folder, Movie(std::string("<objects>") + c.object + "</objects>"));
    EXPECT_NE(compiled.error.find(c.reason), std::string::npos) << compiled.error;
    EXPECT_LT(image_test::LargestAllocation(), std::size_t{1} << 20) << c.object;
  }
}

}  // namespace
}  // namespace velloc_test
