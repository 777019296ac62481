// Quiz files come from anywhere: any bytes either open as an archive or fail with an
// exception, and extracting what opened writes nothing outside its folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <filesystem>
#include <string>

#include <kmtutils/file_data.h>
#include <kmtutils/paths.h>
#include <kmtutils/temporary_folder.h>
#include <kmtutils/unicode.h>
#include <libLumbrel/quiz_archive.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // Every write is flushed to disk; in memory a run gets through many times more inputs.
  static const bool inMemory = access("/dev/shm", W_OK) == 0 && setenv("TMPDIR", "/dev/shm", 0) == 0;
  (void)inMemory;
  kmtutils::temporary_folder folder;
  folder.CreateUnique(kmtutils::GetTempFolder(), L"fuzzquiz", L"", 10000);
  const std::wstring archive = folder.GetPath() + L"/input.quiz";
  const std::wstring target = folder.GetPath() + L"/out";
  if (!kmtutils::WriteFile(archive, std::string(reinterpret_cast<const char*>(data), size))) std::abort();
  try {
    libLumbrel::CQuizArchive quiz(archive, false);
    quiz.ExtractAll(target);
    for (const wchar_t* name : {L"properties.xml", L"images/a.png", L"..\\quiz.xml"}) {
      if (quiz.HasFile(name)) quiz.GetFile(name)->Extract(target, libLumbrel::MaxMediaMemberSize());
    }
  } catch (const std::exception&) {
  }
  // Nothing but the input and the target folder may appear beside them.
  for (const auto& entry : std::filesystem::directory_iterator(kmtutils::EncodeUtf8(folder.GetPath()))) {
    const std::string name = entry.path().filename().string();
    if (name != "input.quiz" && name != "out") std::abort();
  }
  return 0;
}
