#pragma once
// The stage size of a movie, and whether this installation can play movies at all.

#include <filesystem>

namespace moviehost {

struct CStageSize {
  int width = 0;
  int height = 0;
  bool operator==(const CStageSize&) const = default;
};

// A SWF's header rectangle in pixels; an HTML page's <meta name="movie-stage" content="W H">;
// 0x0 for anything else (no file, a compressed form the host cannot read, no such meta).
CStageSize GetMovieStageSize(const std::filesystem::path& movie);

// The start-up check's "Flash installed": the page files and the SWF player are installed
// below the installation folder (lib/tessaly/).
bool IsMovieHostAvailable(const std::filesystem::path& installFolder);

}  // namespace moviehost
