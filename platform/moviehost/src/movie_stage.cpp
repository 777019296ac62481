/*
 * Finds a movie's stage size and checks that the player's files are installed. GetMovieStageSize
 * chooses by the MIME type the file map derives from the extension: pages are searched for a meta
 * tag, SWF files are read through kmtutils, and whatever cannot be measured gives 0x0 instead of
 * an exception.
 */
#include "moviehost/movie_stage.h"

#include <cmath>
#include <fstream>
#include <regex>
#include <string>
#include <system_error>

#include <kmtutils/swf_content.h>

#include "moviehost/movie_file_map.h"

namespace moviehost {
namespace fs = std::filesystem;

namespace {

// Only the head of a page is searched; a stage declaration sits in its <head>.
constexpr std::size_t kPageHeadBytes = 64 * 1024;

CStageSize PageStageSize(const fs::path& page)
{
  std::ifstream in(page, std::ios::binary);
  std::string head(kPageHeadBytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // Cut to what was read; a page that cannot be opened leaves an empty head and so 0x0.
  head.resize(static_cast<std::size_t>(in.gcount()));

  static const std::regex meta(R"(<meta\b[^>]*>)", std::regex::icase);
  static const std::regex name(R"(\bname\s*=\s*["']movie-stage["'])", std::regex::icase);
  // At most five digits per number, so std::stoi cannot overflow.
  static const std::regex content(R"(\bcontent\s*=\s*["']\s*([0-9]{1,5})\s+([0-9]{1,5})\s*["'])", std::regex::icase);
  for (auto it = std::sregex_iterator(head.begin(), head.end(), meta); it != std::sregex_iterator(); ++it) {
    const std::string tag = it->str();
    std::smatch size;
    // Name and content are searched separately within one tag, so their order does not matter.
    if (!std::regex_search(tag, name)) continue;
    // The first movie-stage tag decides: if its content is malformed, later tags are not tried.
    if (!std::regex_search(tag, size, content)) return {};
    return {std::stoi(size[1]), std::stoi(size[2])};
  }
  return {};
}

}  // namespace

CStageSize GetMovieStageSize(const fs::path& movie)
{
  std::error_code error;
  if (!fs::is_regular_file(movie, error)) return {};
  const std::string type = CMovieFileMap::MimeTypeOf(movie);
  if (type == "text/html") return PageStageSize(movie);
  if (type != "application/x-shockwave-flash") return {};
  const auto swf = kmtutils::swf_content::CreateFromFile(movie.wstring());
  if (!swf || !swf->IsValid()) return {};
  // Rounded to the nearest pixel, so 549.6 becomes 550.
  return {static_cast<int>(std::lround(swf->GetWidth())), static_cast<int>(std::lround(swf->GetHeight()))};
}

bool IsMovieHostAvailable(const fs::path& installFolder)
{
  const fs::path host = installFolder / "moviehost";
  std::error_code error;
  for (const fs::path& file : {host / kBridgeFile, host / kSwfWrapperFile, host / kSwfWrapperScript,
                              host / "ruffle" / "ruffle.js"})
    if (!fs::is_regular_file(file, error)) return false;
  return true;
}

}  // namespace moviehost
