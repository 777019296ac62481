/*
 * Writes a movie to disk, either alone or as a projector program followed by the movie and a
 * trailer built from its length. Both forms go through WriteParts, which reports failures as
 * CQuizPublishException with a translated text.
 */
#include "publish/movie_output.h"

#include <sys/stat.h>

#include <cstdint>
#include <limits>

#include "kmtutils/encoding.h"
#include "kmtutils/file_data.h"
#include "kmtutils/swf_content.h"
#include "kmtutils/text.h"
#include "libi18n/global_translator.h"
#include "projector/movie_trailer.h"
#include "publish/publish_exceptions.h"

namespace publish {

namespace {

[[noreturn]] void ThrowCannotCreate(const std::wstring& path)
{
  throw CQuizPublishException(
      kmtutils::ReplaceAll(libi18n::TranslateString(L"ERR_CANNOT_CREATE_OUTPUT_FILE"), L"{OUTPUT_FILE_PATH}", path));
}

[[noreturn]] void ThrowWriteError(const std::wstring& path)
{
  throw CQuizPublishException(libi18n::TranslateString(L"ERR_WRITE_OUTPUT_FILE_ERROR") + L" " + path);
}

void WriteParts(const std::wstring& path, std::initializer_list<const std::vector<unsigned char>*> parts)
{
  kmtutils::COutputFile file;
  if (!file.Create(path)) ThrowCannotCreate(path);
  // An empty part counts as a write error, so an empty movie never yields a finished file.
  for (const auto* part : parts)
    if (part->empty() || !file.Write(part->data(), part->size())) ThrowWriteError(path);  // the file discards itself
  // Commit must follow the last write, since an uncommitted file is discarded. Close is checked
  // too, because it can still fail.
  file.Commit();
  if (!file.Close()) ThrowWriteError(path);
}

}  // namespace

void WriteSwfFile(const std::wstring& path, const std::vector<unsigned char>& movie) { WriteParts(path, {&movie}); }

void WriteProjectorExe(const std::wstring& path, const std::vector<unsigned char>& projectorImage,
                       const std::vector<unsigned char>& movie)
{
  // The projector refuses larger movies, so such a file could never play.
  if (movie.size() > kmtutils::swf_content::kMaxMovieLength) ThrowWriteError(path);
  // The size limit is tested before the length is narrowed to 32 bits here.
  const std::vector<unsigned char> trailer = projector::MakeMovieTrailer(static_cast<std::uint32_t>(movie.size()));
  WriteParts(path, {&projectorImage, &movie, &trailer});
  // The projector is a program the learner starts.
  chmod(kmtutils::WStringToUtf8(path).c_str(), 0755);
}

}  // namespace publish
