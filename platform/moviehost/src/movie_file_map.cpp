/*
 * Hands out URLs for files on disk and turns such URLs back into files, refusing whatever lies
 * outside a registered root. SetMovie and GrantFolder store a canonical folder under a root name,
 * GrantFile stores one real path in a separate map, and each returns the matching URL. Resolve
 * goes the other way: it cuts the origin and query, splits the path, decodes each segment, follows
 * links and checks the result against the root. The disk is consulted on every Resolve, so later
 * changes to files count. The maps have no lock, so granting and resolving on different threads
 * need outside synchronisation.
 */
#include "moviehost/movie_file_map.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <system_error>

namespace moviehost {
namespace fs = std::filesystem;

namespace {

const char* const kHostRoot = "host";
const char* const kMovieRoot = "movie";

int HexValue(char c)
{
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes once only: "%2e%2e" becomes "..", while "%252e" becomes the literal text "%2e". Callers
// must therefore check for dots and slashes after this step, not before.
std::optional<std::string> UnescapeSegment(const std::string& segment)
{
  std::string out;
  for (std::size_t i = 0; i < segment.size(); ++i) {
    if (segment[i] != '%') {
      out += segment[i];
      continue;
    }
    // Two digits must follow the "%": in "%4" the index 0 + 2 reaches the size 2 and is refused,
    // in "%41" it stays below 3.
    if (i + 2 >= segment.size()) return std::nullopt;
    const int high = HexValue(segment[i + 1]), low = HexValue(segment[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // For "%20" this is 2 * 16 + 0 = 32, a space.
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// SetMovie joins these names with commas into a query without escaping them, so only ASCII-style
// names of letters, digits and "_" pass, and the first character may not be a digit.
bool IsIdentifier(const std::string& name)
{
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Keeps the dot, so "a.PNG" gives ".png" and a name without an extension gives "".
std::string LowerExtension(const fs::path& file)
{
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// The path with every link followed, or "" when it does not exist.
std::string RealPath(const fs::path& path)
{
  // With a null buffer realpath allocates the result, which is freed here; freeing the null of a
  // failed call does nothing.
  char* resolved = realpath(path.c_str(), nullptr);
  std::string real = resolved ? resolved : "";
  free(resolved);
  return real;
}

bool IsRegularFile(const std::string& path)
{
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The canonical form of a folder that must exist.
fs::path CanonicalFolder(const fs::path& folder)
{
  // The error-code overloads let a missing path and a path that is no folder end in the same
  // std::runtime_error.
  std::error_code error;
  const fs::path real = fs::canonical(folder, error);
  if (error || !fs::is_directory(real, error)) throw std::runtime_error("no such folder: " + folder.string());
  return real;
}

}  // namespace

std::string EscapeUrlSegment(const std::string& text)
{
  static const char* const digits = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: 0xC3 gives the digit indexes 12 and 3, "%C3", where a negative
  // char would index outside the table.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

// Stored as given, without a check; Resolve follows its links on each call and refuses everything
// while the folder does not exist.
CMovieFileMap::CMovieFileMap(fs::path hostFolder) { roots_[kHostRoot] = std::move(hostFolder); }

// The relative path goes in unescaped, so it must already be in URL form.
std::string CMovieFileMap::HostUrl(const std::string& relative)
{
  return std::string(kOrigin) + "/" + kHostRoot + "/" + relative;
}

std::string CMovieFileMap::SetMovie(const fs::path& movie, const std::vector<std::string>& requestNames)
{
  // All checks come before roots_ is touched, so a refused movie leaves the previous one in place.
  for (const auto& name : requestNames)
    if (!IsIdentifier(name)) throw std::invalid_argument("not a function name: " + name);
  std::error_code error;
  if (!fs::is_regular_file(movie, error)) throw std::runtime_error("no such movie: " + movie.string());
  // Made absolute first, because a bare "clip.swf" has an empty parent path. If the movie is
  // itself a link, the root is the link's folder, not its target's.
  roots_[kMovieRoot] = CanonicalFolder(fs::absolute(movie).parent_path());
  const std::string name = EscapeUrlSegment(movie.filename().string());
  if (LowerExtension(movie) != ".swf") return std::string(kOrigin) + "/" + kMovieRoot + "/" + name;
  std::string calls;
  for (const auto& request : requestNames) calls += (calls.empty() ? "" : ",") + request;
  return HostUrl(kSwfWrapperFile) + "?movie=" + name + "&calls=" + calls;
}

std::string CMovieFileMap::GrantFolder(const fs::path& folder)
{
  const fs::path real = CanonicalFolder(folder);
  // Only "grant" roots are compared. Granting the movie's own folder thus makes a separate root,
  // which stays when the next SetMovie replaces "movie".
  for (const auto& [name, root] : roots_)
    if (name.rfind("grant", 0) == 0 && root == real) return std::string(kOrigin) + "/" + name + "/";
  const std::string name = "grant" + std::to_string(++grants_);
  roots_[name] = real;
  return std::string(kOrigin) + "/" + name + "/";
}

std::string CMovieFileMap::GrantFile(const fs::path& file)
{
  std::error_code error;
  // Links are followed now, so the grant and the name in the URL belong to the target.
  const fs::path real = fs::canonical(file, error);
  if (error || !fs::is_regular_file(real, error)) throw std::runtime_error("no such file: " + file.string());
  std::string name;
  for (const auto& [root, granted] : files_)
    if (granted == real) name = root;
  if (name.empty()) {
    // Entries are never removed, so the size plus one is always a fresh number.
    name = "file" + std::to_string(files_.size() + 1);
    files_[name] = real;
  }
  return std::string(kOrigin) + "/" + name + "/" + EscapeUrlSegment(real.filename().string());
}

std::optional<CMovieFile> CMovieFileMap::Resolve(const std::string& url) const
{
  const std::string prefix = std::string(kOrigin) + "/";
  if (url.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  std::string path = url.substr(prefix.size());
  // Cut before decoding, so an escaped "%3F" or "%23" stays part of the file name.
  path = path.substr(0, path.find_first_of("?#"));

  std::vector<std::string> segments;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    // For the last segment slash is npos and substr stops at the end. A trailing slash yields an
    // empty last segment, which is refused later.
    segments.push_back(path.substr(start, slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (segments.size() < 2) return std::nullopt;
  if (const auto granted = files_.find(segments.front()); granted != files_.end()) return ResolveFile(granted->second, segments);
  const auto root = roots_.find(segments.front());
  if (root == roots_.end()) return std::nullopt;

  fs::path file = root->second;
  for (std::size_t i = 1; i < segments.size(); ++i) {
    const auto segment = UnescapeSegment(segments[i]);
    // Checked on the decoded text, so "%2F" cannot add a path level. The explicit length 2 keeps
    // the NUL in the set of refused characters.
    if (!segment || segment->empty() || *segment == "." || *segment == ".." ||
        segment->find_first_of(std::string("/\0", 2)) != std::string::npos)
      return std::nullopt;
    file /= *segment;
  }

  // Links are followed, then the result must still lie below the root's own real path.
  const std::string real = RealPath(file), rootReal = RealPath(root->second);
  if (real.empty() || rootReal.empty()) return std::nullopt;
  // Ending the root in a slash keeps a sibling out: "/x/grant2/s.txt" begins with "/x/grant" but
  // not with "/x/grant/". A root of "/" already has its slash.
  const std::string realRoot = rootReal.back() == '/' ? rootReal : rootReal + '/';
  if (real.compare(0, realRoot.size(), realRoot) != 0 || !IsRegularFile(real)) return std::nullopt;

  // Compares the root and the undecoded segment, so a movie's own swf.html, or the wrapper under
  // an escaped spelling, gets the stricter page policy.
  const bool wrapper = root->first == kHostRoot && segments.size() == 2 && segments[1] == kSwfWrapperFile;
  return CMovieFile{real, MimeTypeOf(real), wrapper ? kSwfWrapperPolicy : kPagePolicy};
}

// A granted file: its one segment is its name, and its real path is still the one granted.
std::optional<CMovieFile> CMovieFileMap::ResolveFile(const fs::path& granted, const std::vector<std::string>& segments)
{
  const auto name = segments.size() == 2 ? UnescapeSegment(segments[1]) : std::nullopt;
  if (!name || *name != granted.filename().string()) return std::nullopt;
  const std::string real = RealPath(granted);
  // A link now standing in for the file or for one of its folders changes the real path, and a
  // missing file makes it empty; both are refused.
  if (real != granted.string() || !IsRegularFile(real)) return std::nullopt;
  return CMovieFile{real, MimeTypeOf(real), kPagePolicy};
}

std::string CMovieFileMap::MimeTypeOf(const fs::path& file)
{
  static const std::map<std::string, std::string> types = {
      {".css", "text/css"},          {".gif", "image/gif"},
      {".htm", "text/html"},         {".html", "text/html"},
      {".jpeg", "image/jpeg"},       {".jpg", "image/jpeg"},
      {".js", "text/javascript"},    {".json", "application/json"},
      {".mjs", "text/javascript"},   {".mp3", "audio/mpeg"},
      {".mp4", "video/mp4"},         {".png", "image/png"},
      {".svg", "image/svg+xml"},     {".swf", "application/x-shockwave-flash"},
      {".txt", "text/plain"},        {".wasm", "application/wasm"},
      {".woff2", "font/woff2"},      {".xml", "application/xml"},
  };
  const auto it = types.find(LowerExtension(file));
  // The keys are lower case to match LowerExtension; an unknown or absent extension is served as
  // plain bytes.
  return it == types.end() ? "application/octet-stream" : it->second;
}

}  // namespace moviehost
