#pragma once
// What the movie host's page may load: one custom scheme whose first path segment names a
// root folder (the installed host files, the loaded movie's folder, folders the hosting window
// grants), and the rules that turn such a URL into a regular file inside that root.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace moviehost {

inline constexpr const char* kScheme = "tessaly-movie";
// Every URL of the page: one origin, so the content security policy's 'self' covers all roots.
inline constexpr const char* kOrigin = "tessaly-movie://local";
// The page files among the host files.
inline constexpr const char* kBridgeFile = "bridge.js";
inline constexpr const char* kSwfWrapperFile = "swf.html";
inline constexpr const char* kSwfWrapperScript = "swf.js";

// Every page: its own files, scripts and WebAssembly only.
inline constexpr const char* kPagePolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
// The SWF wrapper: the player evaluates the name of a movie's call as a function body, and
// lays itself out with style elements of its own.
inline constexpr const char* kSwfWrapperPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'unsafe-eval'; style-src 'self' 'unsafe-inline'";

struct CMovieFile {
  std::filesystem::path path;  // resolved, inside its root
  std::string mimeType;
  std::string contentSecurityPolicy;
};

class CMovieFileMap {
public:
  // hostFolder: the installed host files (lib/tessaly/moviehost/).
  explicit CMovieFileMap(std::filesystem::path hostFolder);

  // Makes the movie's folder the root "movie" and returns the URL of the page to load: an HTML
  // movie itself, a SWF (by its ".swf" extension) the wrapper that plays it. The wrapper
  // defines a global function for each request name, through which the SWF's calls reach the
  // host. A name that is no identifier raises std::invalid_argument; a movie that is no
  // regular file raises std::runtime_error.
  std::string SetMovie(const std::filesystem::path& movie, const std::vector<std::string>& requestNames = {});
  // Lets the page read below the folder; returns the URL of the folder, ending in "/".
  // The same folder granted twice gives the same URL.
  std::string GrantFolder(const std::filesystem::path& folder);
  // Lets the page read exactly this file, not its folder; returns the file's URL. The file is
  // kept by its real path: a sibling, a path below it, or a link put in its place later is
  // refused. The same file granted twice gives the same URL; a path that is no regular file
  // raises std::runtime_error.
  std::string GrantFile(const std::filesystem::path& file);
  // The URL of a file of the host folder.
  static std::string HostUrl(const std::string& relative);

  // The file a URL of the scheme names, or nothing when the URL is refused: another scheme or
  // origin, an unknown root, a "." or ".." or empty segment, a bad escape, a file that is
  // missing, outside its root after links are followed, or not a regular file.
  std::optional<CMovieFile> Resolve(const std::string& url) const;

  static std::string MimeTypeOf(const std::filesystem::path& file);

private:
  static std::optional<CMovieFile> ResolveFile(const std::filesystem::path& granted,
                                               const std::vector<std::string>& segments);

  std::map<std::string, std::filesystem::path> roots_;
  // Single granted files by root name, each by its real path.
  std::map<std::string, std::filesystem::path> files_;
  int grants_ = 0;
};

// "%" escapes every byte but the unreserved ones (letters, digits, "-._~").
std::string EscapeUrlSegment(const std::string& text);

}  // namespace moviehost
