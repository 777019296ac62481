// Compiles a plug-in movie's description with the stand-in engine at build time:
// plugin_movie_compiler <description.xml> <movie.swf>. The movie is written through a
// temporary file, so a failed compile leaves no movie for the staging step to pick up.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "movie_compiler.h"
#include "xerces_platform/initializer.h"

int main(int argc, char** argv)
{
  if (argc != 3) {
    std::fputs("usage: plugin_movie_compiler <description.xml> <movie.swf>\n", stderr);
    return 2;
  }
  try {
    const xerces_platform::CInitializer xerces;
    const velloc::Bytes movie = velloc::CompileDescriptionFile(argv[1], {}, {});
    const std::filesystem::path target = argv[2];
    const std::filesystem::path temporary = target.string() + ".part";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
      if (!out) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, target);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "plugin_movie_compiler: %s: %s\n", argv[1], e.what());
    return 1;
  }
}
