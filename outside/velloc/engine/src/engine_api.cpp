// The engine's C entry points: every exception ends here, as a failing status with its text
// behind MovieGetLastErrorStr.

#include <cstring>
#include <new>
#include <string>

#include "kmtutils/unicode.h"
#include "movie_compiler.h"
#include "velloc/velloc.h"
#include "xerces_platform/initializer.h"

// What one handle carries between calls. The resource folder and the ignore setting are read at
// the moment of MovieLoadXmlFile, so they must be set before it; swf and compiled change only when
// a load succeeds.
struct VellocMovie {
  // Xerces counts its initialisations, so each handle may hold one of its own.
  xerces_platform::CInitializer xerces;
  std::u16string lastError;
  velloc::Bytes swf;
  bool compiled = false;
  bool ignoreErrors = false;
  std::string resourceFolder;
  std::string schemaPath;
};

namespace {

constexpr char16_t kVersion[] = u"Velloc stand-in engine 1.0";

std::string Utf8(const char16_t* text) { return kmtutils::EncodeUtf8(kmtutils::FromUtf16(text)); }

// Needs a handle that is not null, so callers test that first. The reason is UTF-8 and is kept as
// UTF-16 for the caller to fetch.
VellocStatus Fail(VellocHandle movie, const std::string& reason)
{
  movie->lastError = kmtutils::ToUtf16(kmtutils::DecodeUtf8(reason));
  return VELLOC_FAILED;
}

// Leaves the buffer terminated whenever it has room at all, and reports a cut text as failed:
// "abcdef" with size 4 gives "abc" and its terminator, and VELLOC_FAILED.
VellocStatus CopyText(const std::u16string& text, char16_t* buffer, int32_t size)
{
  if (!buffer || size <= 0) return VELLOC_FAILED;
  const std::size_t room = static_cast<std::size_t>(size) - 1;
  const std::size_t count = text.size() < room ? text.size() : room;
  std::memcpy(buffer, text.data(), count * sizeof(char16_t));
  buffer[count] = u'\0';
  return count == text.size() ? VELLOC_OK : VELLOC_FAILED;
}

VellocStatus SetPath(VellocHandle movie, const char16_t* path, std::string& field, const char* missing)
{
  if (!path) return Fail(movie, missing);
  try {
    // The conversion finishes before the assignment, so a path that cannot be converted leaves the
    // earlier one in place.
    field = Utf8(path);
    return VELLOC_OK;
  } catch (const std::exception& e) {
    return Fail(movie, e.what());
  }
}

// Counts char16_t units with the terminator, the size CopyText needs to deliver the whole text; an
// empty text gives 1.
VellocStatus TextSize(const std::u16string& text, int32_t* size)
{
  if (!size) return VELLOC_FAILED;
  *size = static_cast<int32_t>(text.size() + 1);
  return VELLOC_OK;
}

}  // namespace

extern "C" {

VellocHandle MovieCreate(void)
{
  try {
    return new VellocMovie();
  } catch (...) {
    // Without a handle there is nowhere to keep an error text, so null is the whole report.
    return nullptr;
  }
}

void MovieFree(VellocHandle movie) { delete movie; }

VellocStatus MovieGetLastErrorStr(VellocHandle movie, char16_t* text, int32_t size)
{
  return movie ? CopyText(movie->lastError, text, size) : VELLOC_FAILED;
}

VellocStatus MovieGetLastErrorStrSize(VellocHandle movie, int32_t* size)
{
  return movie ? TextSize(movie->lastError, size) : VELLOC_FAILED;
}

VellocStatus MovieSetIgnoreErrors(VellocHandle movie, int32_t ignore)
{
  if (!movie) return VELLOC_FAILED;
  // Takes effect at the next load and loosens only the check for unknown attributes; bad values
  // and unknown elements still fail.
  movie->ignoreErrors = ignore != 0;
  return VELLOC_OK;
}

VellocStatus MovieSetResourceLocation(VellocHandle movie, const char16_t* folder)
{
  return movie ? SetPath(movie, folder, movie->resourceFolder, "no resource folder given") : VELLOC_FAILED;
}

// The engine checks the dialect itself; the schema path is kept, never opened.
VellocStatus MovieSetSchemaLocation(VellocHandle movie, const char16_t* path)
{
  return movie ? SetPath(movie, path, movie->schemaPath, "no schema path given") : VELLOC_FAILED;
}

VellocStatus MovieLoadXmlFile(VellocHandle movie, const char16_t* path)
{
  if (!movie) return VELLOC_FAILED;
  if (!path) return Fail(movie, "no movie description given");
  try {
    velloc::ReadOptions options;
    options.ignoreUnknownAttributes = movie->ignoreErrors;
    velloc::Bytes swf = velloc::CompileDescriptionFile(Utf8(path), movie->resourceFolder, options);
    // Reached only when compiling went through, so after a failed load the handle still delivers
    // the movie of the last good one.
    movie->swf.swap(swf);
    movie->compiled = true;
    movie->lastError.clear();
    return VELLOC_OK;
  } catch (const std::bad_alloc&) {
    return Fail(movie, "out of memory");
  } catch (const std::exception& e) {
    return Fail(movie, e.what());
  } catch (...) {
    return Fail(movie, "unknown error");
  }
}

VellocStatus MovieGetSwfContentSize(VellocHandle movie, int32_t* size)
{
  if (!movie || !size) return VELLOC_FAILED;
  if (!movie->compiled) return Fail(movie, "no movie has been compiled");
  // The size goes out as a signed 32-bit number, so a larger movie is refused before the cast.
  if (movie->swf.size() > 0x7FFFFFFFu) return Fail(movie, "the movie is too large");
  *size = static_cast<int32_t>(movie->swf.size());
  return VELLOC_OK;
}

VellocStatus MovieGetSwfContentBinary(VellocHandle movie, uint8_t* bytes)
{
  if (!movie || !bytes) return VELLOC_FAILED;
  if (!movie->compiled) return Fail(movie, "no movie has been compiled");
  // No buffer size is passed in, so the caller must provide at least the bytes
  // MovieGetSwfContentSize reports, with no load in between.
  std::memcpy(bytes, movie->swf.data(), movie->swf.size());
  return VELLOC_OK;
}

VellocStatus MovieGetVersionSize(VellocHandle movie, int32_t* size)
{
  return movie ? TextSize(kVersion, size) : VELLOC_FAILED;
}

// Follows the rules of CopyText: the 26 characters need a size of 27, as MovieGetVersionSize
// reports.
VellocStatus MovieGetVersion(VellocHandle movie, char16_t* text, int32_t size)
{
  return movie ? CopyText(kVersion, text, size) : VELLOC_FAILED;
}

}  // extern "C"
