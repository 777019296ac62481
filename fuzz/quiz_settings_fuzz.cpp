// The per-quiz settings file travels inside quiz files: any bytes either fail to load, leaving
// the settings reset, or give settings whose publish file name is one plain name (or none)
// and whose written form loads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <kmtutils/paths.h>
#include <publish/quiz_specific_settings.h>
#include <xerces_platform/initializer.h>

namespace {

// A private folder for the input file, removed when the run ends.
class ScratchFile {
public:
  ScratchFile()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "quiz_settings_fuzz.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    folder_ = pattern;
  }
  ~ScratchFile()
  {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::wstring Path(const char* name) const { return (folder_ / name).wstring(); }
  std::wstring Write(const std::uint8_t* data, std::size_t size, const char* name) const
  {
    const std::filesystem::path path = Path(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
    return path.wstring();
  }

private:
  std::filesystem::path folder_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static const xerces_platform::CInitializer xerces;
  static const ScratchFile scratch;

  publish::CQuizSpecificSettings settings;
  const bool loaded = settings.LoadFromFile(scratch.Write(data, size, "settings.xml"));
  if (!loaded) {
    if (settings.IsLoadedFromFile() || !settings.GetFileName().empty()) std::abort();
    return 0;
  }
  const std::wstring& name = settings.GetFileName();
  if (!name.empty() && !kmtutils::IsSinglePathComponent(name)) std::abort();
  const std::wstring written = settings.ToXml();
  if (written.empty()) std::abort();

  publish::CQuizSpecificSettings again;
  const std::wstring path = scratch.Path("again.xml");
  if (!settings.SaveToFile(path) || !again.LoadFromFile(path)) std::abort();
  const auto& first = *settings.GetLmsSettings();
  const auto& second = *again.GetLmsSettings();
  if (again.GetTags() != settings.GetTags() || second.GetLmsVersion() != first.GetLmsVersion() ||
      second.GetScormEdition() != first.GetScormEdition() || second.GetReportOptions() != first.GetReportOptions())
    std::abort();
  return 0;
}
