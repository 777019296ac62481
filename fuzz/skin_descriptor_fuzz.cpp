// Skin folders may come from anyone: any skin.xml either loads or fails with an exception, and
// saving the pieces of a skin that loaded copies only files of its own folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include <kmtutils/file_data.h>
#include <kmtutils/paths.h>
#include <kmtutils/temporary_folder.h>
#include <kmtutils/unicode.h>
#include <libLumbrel/schema_factories.h>
#include <libLumbrel/skins.h>
#include <xerces_platform/initializer.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static xerces_platform::CInitializer xerces;
  static const bool registered = (libLumbrel::RegisterEmbeddedSchemas(), true);
  (void)registered;

  kmtutils::temporary_folder folder;
  folder.CreateUnique(kmtutils::GetTempFolder(), L"fuzzskin", L"", 10000);
  const std::wstring root = folder.GetPath();
  // A skin folder with one piece, and a file beside it that no skin may hand out.
  const std::wstring skin = root + L"/skins/S";
  const std::wstring out = root + L"/out";
  if (!kmtutils::CreateFolder(skin) || !kmtutils::CreateFolder(out) ||
      !kmtutils::WriteFile(skin + L"/skin.xml", std::string(reinterpret_cast<const char*>(data), size)) ||
      !kmtutils::WriteFile(skin + L"/m.swf", "inside") || !kmtutils::WriteFile(root + L"/secret.swf", "outside"))
    std::abort();

  libLumbrel::CSkins skins;
  try {
    skins.Load(root + L"/skins");
  } catch (const std::exception&) {
  }
  for (unsigned i = 0; i < skins.Count(); ++i) {
    for (unsigned version = 7; version <= 9; ++version) {
      for (const wchar_t* id : {L"", L"m", L"a"}) {
        try {
          skins.Item(i)->SaveSkinModule(out + L"/piece.swf", version, id);
        } catch (const std::exception&) {
        }
      }
      try {
        skins.Item(i)->SaveCoreModule(out + L"/piece.swf", version);
      } catch (const std::exception&) {
      }
    }
  }
  // Only the one destination may appear, and only with a copy of the skin's own file.
  for (const auto& entry : std::filesystem::directory_iterator(kmtutils::EncodeUtf8(out))) {
    if (entry.path().filename() != "piece.swf") std::abort();
    if (kmtutils::AreFilesEqual(kmtutils::DecodeUtf8(entry.path().native()), root + L"/secret.swf", 1)) std::abort();
  }
  return 0;
}
