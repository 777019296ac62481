// A stand-in of the SWF engine for the tests, built once per case. It logs every call with the
// process id to the file in VELLOC_FAKE_LOG, and notes "OVERLAP" when two calls run at once.
// A description containing "error:<text>" fails with that text, "abort" aborts, and every
// load and version read waits VELLOC_FAKE_DELAY_MS. A movie is "FWS" followed by the file.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#define VELLOC_BUILDING_ENGINE
#include <velloc/velloc.h>

#ifndef FAKE_VERSION
// A build may define another version text beforehand; the size and text calls both read this
// macro, so they agree.
#define FAKE_VERSION u"Fake Velloc 1.0"
#endif

// What a handle points to. `loaded` guards the content calls, and `error` keeps the text of the
// last failure until the next one replaces it.
struct VellocMovie {
  std::u16string error;
  std::string movie;
  bool loaded = false;
};

namespace {

// Counts the CCall objects alive in this process; creating, freeing and the error calls are not
// counted.
std::atomic<int> g_busy{0};

// For log lines and file paths. Null gives an empty string, and a unit beyond ASCII becomes "?",
// so a surrogate pair gives two.
std::string Narrow(const char16_t* text)
{
  std::string out;
  for (; text && *text; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
  return out;
}

// The line is built first and written with one call to a file opened for appending, so lines from
// several processes do not overwrite each other. Without the variable nothing is logged.
void Log(const std::string& line)
{
  const char* path = std::getenv("VELLOC_FAKE_LOG");
  if (!path) return;
  const std::string text = std::to_string(getpid()) + ' ' + line + '\n';
  const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // A failed write is ignored, so logging does not change what an engine call returns.
  if (write(fd, text.data(), text.size()) < 0) {
  }
  close(fd);
}

// Marks one call as running for its lifetime.
class CCall {
public:
  explicit CCall(const std::string& line)
  {
    // The counter rises before anything is logged, so the second of two calls sees 2 and writes
    // OVERLAP ahead of its own line.
    if (++g_busy > 1) Log("OVERLAP");
    Log(line);
  }
  ~CCall() { --g_busy; }
  CCall(const CCall&) = delete;
  CCall& operator=(const CCall&) = delete;
};

void Delay()
{
  // No variable means no wait, and text that is no number counts as 0.
  if (const char* ms = std::getenv("VELLOC_FAKE_DELAY_MS"))
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
}

// Widens each byte to one UTF-16 unit, which is right for ASCII text.
VellocStatus Fail(VellocHandle movie, const std::string& text)
{
  movie->error.assign(text.begin(), text.end());
  return VELLOC_FAILED;
}

VellocStatus CopyText(const std::u16string& text, char16_t* buffer, int32_t size)
{
  // `size` counts units with the closing zero: "ok" needs 3.
  if (!buffer || size < static_cast<int32_t>(text.size()) + 1) return VELLOC_FAILED;
  std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  return VELLOC_OK;
}

}  // namespace

extern "C" {

VELLOC_API VellocHandle MovieCreate(void)
{
  Log("MovieCreate " + Narrow(FAKE_VERSION));
#ifdef FAKE_NULL_HANDLE
  // This build lets callers meet an engine that gives no handle.
  return nullptr;
#else
  return new VellocMovie;
#endif
}

VELLOC_API void MovieFree(VellocHandle movie)
{
  Log("MovieFree");
  delete movie;
}

VELLOC_API VellocStatus MovieGetLastErrorStrSize(VellocHandle movie, int32_t* size)
{
#ifdef FAKE_NO_ERROR_SIZE
  (void)movie;
  (void)size;
  return VELLOC_FAILED;
#else
  *size = static_cast<int32_t>(movie->error.size()) + 1;
  return VELLOC_OK;
#endif
}

VELLOC_API VellocStatus MovieGetLastErrorStr(VellocHandle movie, char16_t* text, int32_t size)
{
#ifdef FAKE_OVERLONG
  // Writes its text and then some.
  for (int32_t i = 0; i < size + 4; ++i) text[i] = u'x';
  (void)movie;
  return VELLOC_OK;
#else
  return CopyText(movie->error, text, size);
#endif
}

VELLOC_API VellocStatus MovieSetIgnoreErrors(VellocHandle movie, int32_t ignore)
{
  CCall call("MovieSetIgnoreErrors " + std::to_string(ignore));
  (void)movie;
  return VELLOC_OK;
}

VELLOC_API VellocStatus MovieSetResourceLocation(VellocHandle movie, const char16_t* folder)
{
  CCall call("MovieSetResourceLocation " + Narrow(folder));
  (void)movie;
  return VELLOC_OK;
}

VELLOC_API VellocStatus MovieSetSchemaLocation(VellocHandle movie, const char16_t* path)
{
  CCall call("MovieSetSchemaLocation " + Narrow(path));
  (void)movie;
  return VELLOC_OK;
}

VELLOC_API VellocStatus MovieLoadXmlFile(VellocHandle movie, const char16_t* path)
{
  CCall call("MovieLoadXmlFile " + Narrow(path));
  // Cleared first, so a failed load does not leave the movie of an earlier one readable.
  movie->loaded = false;
  std::ifstream in(Narrow(path), std::ios::binary);
  if (!in) return Fail(movie, "cannot read " + Narrow(path));
  std::ostringstream content;
  content << in.rdbuf();
  const std::string text = content.str();
  // Waits while `call` is still alive, which gives a second call time to be noticed as an overlap.
  Delay();
  if (text.find("abort") != std::string::npos) std::abort();
  // The text runs from after "error:" to the line's end. For "error:" followed at once by a line
  // break the length is 6 - 0 - 6 = 0, an empty text; without a line break the rest of the file is
  // taken.
  if (const auto at = text.find("error:"); at != std::string::npos)
    return Fail(movie, text.substr(at + 6, text.find('\n', at) - at - 6));
  movie->movie = "FWS" + text;
  movie->loaded = true;
  return VELLOC_OK;
}

VELLOC_API VellocStatus MovieGetSwfContentSize(VellocHandle movie, int32_t* size)
{
  CCall call("MovieGetSwfContentSize");
  if (!movie->loaded) return Fail(movie, "no movie");
#if defined(FAKE_EMPTY_MOVIE)
  *size = 0;
#elif defined(FAKE_HUGE_MOVIE)
  *size = INT32_MAX;
#else
  *size = static_cast<int32_t>(movie->movie.size());
#endif
  return VELLOC_OK;
}

VELLOC_API VellocStatus MovieGetSwfContentBinary(VellocHandle movie, uint8_t* bytes)
{
  CCall call("MovieGetSwfContentBinary");
  if (!movie->loaded) return Fail(movie, "no movie");
  // Writes as many bytes as MovieGetSwfContentSize reported in an ordinary build, so the caller
  // must have asked for the size first.
  std::memcpy(bytes, movie->movie.data(), movie->movie.size());
#ifdef FAKE_OVERLONG
  // This build goes 8 bytes beyond the size it reported.
  std::memset(bytes + movie->movie.size(), 0, 8);
#endif
  return VELLOC_OK;
}

VELLOC_API VellocStatus MovieGetVersionSize(VellocHandle movie, int32_t* size)
{
  CCall call("MovieGetVersionSize");
  (void)movie;
  *size = static_cast<int32_t>(std::u16string(FAKE_VERSION).size()) + 1;
  return VELLOC_OK;
}

#ifndef FAKE_MISSING_EXPORT
VELLOC_API VellocStatus MovieGetVersion(VellocHandle movie, char16_t* text, int32_t size)
{
  CCall call("MovieGetVersion");
  (void)movie;
  // Waits inside the counted call, as the load does.
  Delay();
  return CopyText(FAKE_VERSION, text, size);
}
#endif

}  // extern "C"
