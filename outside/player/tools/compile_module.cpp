// Compiles one player module's movie description with the stand-in engine at build time:
//   player_module_compiler <description.xml> <resource folder> <output.swf>
// The output is written beside its place and renamed over it only when whole, so a failed
// compile never leaves a half module for the staging step to pick up.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <xerces_platform/initializer.h>

#include "movie_compiler.h"

int main(int argc, char** argv)
{
  if (argc != 4) {
    std::cerr << "usage: player_module_compiler <description.xml> <resource folder> <output.swf>\n";
    return 2;
  }
  const std::filesystem::path output = argv[3];
  try {
    const xerces_platform::CInitializer xerces;
    const velloc::Bytes swf = velloc::CompileDescriptionFile(argv[1], argv[2], velloc::ReadOptions{});
    std::filesystem::create_directories(output.parent_path());
    const std::filesystem::path partial = output.string() + ".part";
    {
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(swf.data()), static_cast<std::streamsize>(swf.size()));
      out.close();
      if (!out) {
        std::cerr << "player_module_compiler: cannot write " << partial << "\n";
        return 1;
      }
    }
    std::filesystem::rename(partial, output);
  } catch (const std::exception& e) {
    std::cerr << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
