#pragma once
// An installation of the program made from the staged one, for the tests that start the
// program itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <testsupport/run_program.h>

namespace program_test {

namespace fs = std::filesystem;

inline void WriteFile(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// An installation below the prefix made of the staged one: the program itself linked hard
// (it finds its hive from the path it runs as), every other item by a symbolic link, the
// movies that other parts of the build do not stage yet (the preview player and the dialog
// shell) stood in for, and its own hive written by the registration step.
inline fs::path MakeInstallation(const fs::path& prefix)
{
  const fs::path stage(TESSALY_STAGE_FOLDER);
  const fs::path folder = prefix / "lib" / "tessaly";
  fs::create_directories(folder / "movies");
  for (const auto& item : fs::directory_iterator(stage)) {
    const std::string name = item.path().filename().string();
    if (name == "tessaly" || name == "tessaly-register") {
      std::error_code error;
      fs::create_hard_link(item.path(), folder / name, error);
      if (error) fs::copy_file(item.path(), folder / name);
    } else if (name == "registration.list") {
      fs::copy_file(item.path(), folder / name);
    } else if (name != "movies") {
      fs::create_symlink(item.path(), folder / name);
    }
  }
  for (const auto& movie : fs::directory_iterator(stage / "movies"))
    fs::create_symlink(movie.path(), folder / "movies" / movie.path().filename());
  if (!fs::exists(folder / "movies" / "quizplayer_preview.swf"))
    WriteFile(folder / "movies" / "quizplayer_preview.swf", "FWS");
  if (!fs::exists(folder / "movies" / "DialogShell")) {
    fs::create_directories(folder / "movies" / "DialogShell");
    WriteFile(folder / "movies" / "DialogShell" / "DialogShell.html", "<!DOCTYPE html><title>shell</title>");
  }
  const fs::path hive = prefix / "etc" / "tessaly" / "registry.db";
  const int registered = testsupport::RunProgram({"/usr/bin/env", "TESSALY_MACHINE_HIVE=" + hive.string(),
                                                  "TESSALY_USER_HIVE=" + (prefix / "user.db").string(),
                                                  "ASAN_OPTIONS=detect_leaks=0", (folder / "tessaly-register").string(),
                                                  folder.string()});
  EXPECT_EQ(registered, 0);
  return folder / "tessaly";
}

}  // namespace program_test
