#pragma once
// The last stage of SWF output: a movie written as an engine description, compiled by an
// outside engine into SWF bytes, returned or written to a file.
//
// The AS2 description goes to VlocSvr's Movie2 object, which runs the engine in a process of
// its own; when that object cannot be created, the engine's in-process class compiles it here.
// The AS3 description, with its class files beside it, goes to the compiler server TarnSvr.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <kmtutils/error.h>
#include <win32/guid.h>

#include "libswfdom/tarn_movie.h"
#include "libswfdom/velloc_movie.h"

namespace libswfdom {

class CMovieObject;

constexpr win32::CLSID CLSID_Movie2 = win32::MakeGuid("{AB5C76EF-7671-42BF-8DE0-0FE6FAFA1F8D}");
constexpr win32::IID IID_IMovie2 = win32::MakeGuid("{3BE8F915-C8C5-4338-9E16-63593B6B997A}");

// The value of the engine selector that chooses the AS3 dialect; every other value is AS2.
constexpr int kEngineAs3 = 1;

class CXml2SwfException : public kmtutils::error {
public:
  explicit CXml2SwfException(const std::wstring& message);
};

// A SWF file that cannot be written.
class CXml2SwfExceptionOutputFile : public CXml2SwfException {
public:
  explicit CXml2SwfExceptionOutputFile(const std::wstring& message);
};

// The engine paths of the process. Callers read and assign the strings directly, all on the
// program's main thread; only the creation is guarded.
class CXml2SwfParamsSingleton {
public:
  static CXml2SwfParamsSingleton& Instance();

  // The engine library VlocSvr is asked to load.
  std::wstring VellocDllPath;
  // The library handed to the AS3 compiler server.
  std::wstring TarnDllPath;
};

// Writes the movie's description: the AS3 dialect (with its class files beside the XML file)
// for selector kEngineAs3, else the AS2 dialect. Errors of the writers pass through.
void WriteMovieXml(CMovieObject& movie, const std::wstring& xmlPath, int engine);

// Writes the description, then has it compiled into `bytes`.
void ConvertMovieToSwf(CMovieObject& movie, const std::wstring& xmlPath, std::vector<unsigned char>& bytes, int engine);

// As ConvertMovieToSwf, then writes the bytes to swfPath; a file that cannot be written
// raises CXml2SwfExceptionOutputFile and leaves no file behind.
void ConvertMovieToSwfFile(CMovieObject& movie, const std::wstring& xmlPath, const std::wstring& swfPath, int engine);

// Compiles an AS2 description: through VlocSvr, else through the in-process engine.
void ConvertMovieXmlAs2(const std::wstring& xmlPath, std::vector<unsigned char>& bytes);

// As above, with VlocSvr's call made on a thread of its own while `waiting` runs on this one
// about every `interval` (the caller keeps its window answering). When `waiting` throws, the
// server's connection is closed, so that the call fails at once, and the exception leaves
// once the thread has ended; the engine's own failures leave as above. The in-process engine
// cannot be interrupted: it runs here, with `waiting` called before it.
void ConvertMovieXmlAs2(const std::wstring& xmlPath, std::vector<unsigned char>& bytes,
                        const std::function<void()>& waiting, std::chrono::milliseconds interval);

// Keeps VlocSvr running while it lives, so that the AS2 compilations of one run share one
// server instead of starting one each. Holds nothing when VlocSvr cannot be started (the
// compilations then run in process).
class CAs2EngineServerHold {
public:
  CAs2EngineServerHold();
  ~CAs2EngineServerHold();
  CAs2EngineServerHold(const CAs2EngineServerHold&) = delete;
  CAs2EngineServerHold& operator=(const CAs2EngineServerHold&) = delete;

private:
  std::shared_ptr<void> server_;
};

// Compiles an AS3 description through TarnSvr. The listener, when given, hears the server's
// progress on this thread while the call runs; the log, when given, receives the compiler's
// log after a successful compilation.
void ConvertMovieXmlAs3(const std::wstring& xmlPath, std::vector<unsigned char>& bytes, ITarnProgressListener* listener,
                        std::wstring* log);

}  // namespace libswfdom
