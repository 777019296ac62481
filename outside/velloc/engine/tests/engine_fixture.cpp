/*
 * Carries a test's movie description through the engine and back. The XML goes into a scratch
 * folder and is compiled there, then the resulting bytes are saved beside it and handed to a
 * Python script whose JSON report the tests search by tag name. The folder is the shared state, so
 * pictures and fonts a description refers to must be in it before compiling.
 */
#include "engine_fixture.h"

#include "description_reader.h"
#include "engine_error.h"
#include "image/codecs.h"
#include "movie_compiler.h"
#include "testsupport/run_program.h"

namespace velloc_test {

CompileResult CompileText(const testsupport::ScratchFolder& folder, const std::string& xml, bool ignoreUnknown)
{
  const auto path = folder.write("movie.xml", xml);
  CompileResult result;
  try {
    velloc::ReadOptions options;
    options.ignoreUnknownAttributes = ignoreUnknown;
    result.swf = velloc::CompileDescriptionFile(path.string(), folder.path().string(), options);
  } catch (const velloc::CEngineError& e) {
    // Other exception types are not caught here and reach the test framework.
    result.error = e.what();
  }
  return result;
}

Json ReadBack(const testsupport::ScratchFolder& folder, const velloc::Bytes& swf)
{
  const auto path = folder.write("out.swf", ToString(swf));
  std::string output;
  const int code = testsupport::RunProgram({"/usr/bin/python3", VELLOC_SWF_CHECK, path.string()}, &output);
  EXPECT_EQ(code, 0) << "yaswfp could not read the movie";
  // The fallback report has the keys the tests index, so they go on to fail on contents instead of
  // on parsing.
  if (code != 0) return Json::object({{"tags", Json::array()}, {"errors", Json::array({"unreadable"})}});
  return Json::parse(output);
}

std::vector<Json> TagsNamed(const Json& tags, const std::string& name)
{
  std::vector<Json> found;
  for (const Json& tag : tags)
    if (tag["name"] == name) found.push_back(tag);
  return found;
}

std::string WritePng(const testsupport::ScratchFolder& folder, const std::string& name, int width, int height,
                     const std::vector<std::uint32_t>& argb)
{
  // A single colour fills the picture; otherwise argb must hold width * height entries.
  image::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.SetPixel(x, y, argb.size() == 1 ? argb[0] : argb[static_cast<std::size_t>(y * width + x)]);
  const auto png = image::EncodePng(bitmap);
  folder.write(name, std::string(png.begin(), png.end()));
  return name;
}

std::string ToString(const velloc::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

velloc::Bytes ToBytes(const std::string& text) { return velloc::Bytes(text.begin(), text.end()); }

std::string Movie(const std::string& body, const std::string& attributes)
{
  return "<movie frameRate=\"12.000000\" width=\"11000tw\" height=\"8000tw\" " + attributes +
         " saveObjectsFirst=\"1\" bgColor=\"#ffffff\" useNetwork=\"0\" SWFVersion=\"8\">\r\n" + body + "\r\n</movie>";
}

}  // namespace velloc_test
