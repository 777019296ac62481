#pragma once
// The installation's player for the end-to-end tests whose learner plays the published quiz:
// the default skin's descriptor, preview and module as installed, the test build of its core,
// which reports what it draws and where its controls lie, and the LMS connector. They take the
// place of the small test skin and connector of InstallForPublishing.

#include <filesystem>

namespace publish_e2e {

inline void InstallDefaultSkin(const std::filesystem::path& root)
{
  namespace fs = std::filesystem;
  fs::remove_all(root / "install/skins/Test");
  const fs::path skin = root / "install/skins/default";
  fs::create_directories(skin);
  fs::copy_file(fs::path(TESSALY_DEFAULT_SKIN_SOURCE) / "skin.xml", skin / "skin.xml", fs::copy_options::overwrite_existing);
  fs::copy_file(fs::path(TESSALY_DEFAULT_SKIN_SOURCE) / "preview.png", skin / "preview.png",
                fs::copy_options::overwrite_existing);
  fs::copy_file(fs::path(TESSALY_DEFAULT_SKIN_MODULES) / "skin.swf", skin / "skin.swf", fs::copy_options::overwrite_existing);
  fs::copy_file(TESSALY_PLAYER_TEST_CORE, skin / "core.swf", fs::copy_options::overwrite_existing);
  fs::copy_file(TESSALY_PLAYER_CONNECTOR, root / "install/plugins/html_connector.swf", fs::copy_options::overwrite_existing);
}

}  // namespace publish_e2e
