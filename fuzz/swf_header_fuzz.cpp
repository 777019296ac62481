// Movies come from authors' disks and from the engine: any bytes either give no header or a
// header whose movie writes back with it, compressed or not.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <kmtutils/file_data.h>
#include <kmtutils/paths.h>
#include <kmtutils/swf_content.h>
#include <kmtutils/temporary_folder.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // Every write is flushed to disk; in memory a run gets through many times more inputs.
  static const bool inMemory = access("/dev/shm", W_OK) == 0 && setenv("TMPDIR", "/dev/shm", 0) == 0;
  (void)inMemory;
  const std::vector<unsigned char> bytes(data, data + size);
  const auto movie = kmtutils::swf_content::CreateFromData(bytes);
  if (!movie || !movie->IsValid()) return 0;

  kmtutils::temporary_folder folder;
  folder.CreateUnique(kmtutils::GetTempFolder(), L"fuzzswf", L"", 10000);
  const std::wstring path = folder.GetPath() + L"/movie.swf";
  movie->SetCompressed(size % 2 == 0);
  try {
    movie->WriteToFile(path);
  } catch (const kmtutils::swf_content::CWriteOutputFileException&) {
    return 0;
  }
  const auto written = kmtutils::swf_content::CreateFromFile(path);
  if (!written || written->GetFrameCount() != movie->GetFrameCount() ||
      written->GetFrameRate() != movie->GetFrameRate() || written->GetWidth() != movie->GetWidth() ||
      written->GetHeight() != movie->GetHeight())
    std::abort();
  return 0;
}
