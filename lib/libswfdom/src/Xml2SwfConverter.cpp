/*
 * Turns a movie model into SWF bytes in two stages: a visitor writes the model to an XML file,
 * then an engine compiles that file, which it is given by path. For AS2 the engine server is tried
 * first, and an in-process engine object stands in when no server can be created; AS3 needs its
 * compiler server. The functions that compile an XML file clear the output vector first and fill
 * it last, so a failed compile leaves it empty. Failed engine calls leave here as
 * CXml2SwfException with the XML path in the text.
 */
#include "libswfdom/Xml2SwfConverter.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include <fastxml/xml_document.h>
#include <kmtutils/com.h>
#include <kmtutils/file_data.h>
#include <kmtutils/paths.h>
#include <localserver/connection.h>

#include "libswfdom/as2_xml_visitor.h"
#include "libswfdom/as3_xml_visitor.h"
#include "libswfdom/movie_object.h"

namespace libswfdom {
namespace {

constexpr char kConverterHeader[] = "lib/libswfdom/include/libswfdom/Xml2SwfConverter.h";

std::wstring GenerationError(const std::wstring& xmlPath, const std::wstring& description)
{
  return L"Error during Swf generation. Xml file name: " + xmlPath + L"\r\nError description: " + description;
}

// Assigns bytes after the server has answered with a byte array. The exception for a missing array
// is no com_error, so it passes the handler below with its own text.
void ConvertThroughServer(const localserver::ObjectPtr& server, const std::wstring& xmlPath,
                          std::vector<unsigned char>& bytes)
{
  try {
    const std::wstring dllPath = CXml2SwfParamsSingleton::Instance().VellocDllPath;
    if (!dllPath.empty()) kmtutils::InvokeChecked(server, IID_IMovie2, "PutVellocDllPath", {dllPath});
    localserver::Value result = kmtutils::InvokeChecked(server, IID_IMovie2, "ConvertXmlToSwfInMemory", {xmlPath});
    // The byte array stands for the one-dimensional array whose bounds the server sets.
    auto* array = std::get_if<localserver::Bytes>(&result);
    if (!array) throw CXml2SwfException(L"Failed to get upper bound");
    bytes = std::move(*array);
  } catch (const kmtutils::com_error& error) {
    throw CXml2SwfException(GenerationError(xmlPath, GetComErrorDescription(error)));
  }
}

// The compiler server's text has no label before it, unlike the engine's.
std::wstring As3GenerationError(const std::wstring& xmlPath, const std::wstring& description)
{
  return L"Error during Swf generation. Xml file name: " + xmlPath + L"\n" + description;
}

// Tells two failures apart: a failed engine call gets the XML path and the engine's description,
// while a plain error, such as the engine not being installed, keeps its message unchanged.
void ConvertInProcess(const std::wstring& xmlPath, std::vector<unsigned char>& bytes)
{
  try {
    bytes = ConvertWithEngineObject(xmlPath);
  } catch (const kmtutils::com_error& error) {
    throw CXml2SwfException(GenerationError(xmlPath, GetComErrorDescription(error)));
  } catch (const kmtutils::error& error) {
    throw CXml2SwfException(error.message());
  }
}

}  // namespace

CXml2SwfException::CXml2SwfException(const std::wstring& message) : kmtutils::error(message, kConverterHeader, 0) {}

CXml2SwfExceptionOutputFile::CXml2SwfExceptionOutputFile(const std::wstring& message) : CXml2SwfException(message) {}

// The lock covers creating the object, not the fields read through the reference. Conversions read
// the paths while they run, in one case on a worker thread, so set them beforehand.
CXml2SwfParamsSingleton& CXml2SwfParamsSingleton::Instance()
{
  static std::mutex mutex;
  static std::shared_ptr<CXml2SwfParamsSingleton> instance;
  std::lock_guard lock(mutex);
  if (!instance) instance = std::make_shared<CXml2SwfParamsSingleton>();
  return *instance;
}

// An engine value other than kEngineAs3 selects the AS2 writer. ConvertMovieToSwf picks the
// compiler by the same test, and the two must stay in step.
void WriteMovieXml(CMovieObject& movie, const std::wstring& xmlPath, int engine)
{
  fastxml::CXmlFileDocument document(xmlPath);
  if (engine == kEngineAs3) {
    CFastSwfDomToXmlVisitorAS3 writer(document, kmtutils::GetFolderPath(xmlPath));
    writer.VisitMovie(movie);
  } else {
    CFastSwfDomToXmlVisitorAS2 writer(document);
    writer.VisitMovie(movie);
  }
  // Closing reports a failed write, which the destructor could not.
  document.Close();
}

void ConvertMovieToSwf(CMovieObject& movie, const std::wstring& xmlPath, std::vector<unsigned char>& bytes, int engine)
{
  WriteMovieXml(movie, xmlPath, engine);
  if (engine == kEngineAs3)
    ConvertMovieXmlAs3(xmlPath, bytes, nullptr, nullptr);
  else
    ConvertMovieXmlAs2(xmlPath, bytes);
}

// Converts before it creates the output file, so a failed conversion does not touch swfPath.
// Failed creating, writing and closing share an exception type of their own.
void ConvertMovieToSwfFile(CMovieObject& movie, const std::wstring& xmlPath, const std::wstring& swfPath, int engine)
{
  std::vector<unsigned char> bytes;
  ConvertMovieToSwf(movie, xmlPath, bytes, engine);
  kmtutils::COutputFile file;
  if (!file.Create(swfPath) || !file.Write(bytes.data(), bytes.size()))
    throw CXml2SwfExceptionOutputFile(L"Error writing to file " + swfPath);
  file.Commit();
  if (!file.Close()) throw CXml2SwfExceptionOutputFile(L"Error writing to file " + swfPath);
}

// The fallback depends on creating the server alone: once it exists, its conversion error goes to
// the caller and is not retried in process.
void ConvertMovieXmlAs2(const std::wstring& xmlPath, std::vector<unsigned char>& bytes)
{
  bytes.clear();
  localserver::ObjectPtr server;
  kmtutils::CreateLocalServerInstance(CLSID_Movie2, IID_IMovie2, &server, 1);
  if (server)
    ConvertThroughServer(server, xmlPath, bytes);
  else
    ConvertInProcess(xmlPath, bytes);
}

// Runs the server call on a worker thread so that waiting can run on the caller's thread
// meanwhile. With an interval of 100 ms and a call of 250 ms, a quick waiting runs about twice,
// and the third wait ends early by the notification.
void ConvertMovieXmlAs2(const std::wstring& xmlPath, std::vector<unsigned char>& bytes,
                        const std::function<void()>& waiting, std::chrono::milliseconds interval)
{
  bytes.clear();
  localserver::ObjectPtr server;
  kmtutils::CreateLocalServerInstance(CLSID_Movie2, IID_IMovie2, &server, 1);
  if (!server) {
    // The in-process conversion blocks this thread, so waiting gets its one call before it and can
    // still stop it by throwing.
    waiting();
    ConvertInProcess(xmlPath, bytes);
    return;
  }
  // The thread owns what it works on, so nothing of this frame is left to it.
  struct Work {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::vector<unsigned char> bytes;
    std::exception_ptr error;
  };
  const auto work = std::make_shared<Work>();
  std::thread compile([work, server, xmlPath] {
    std::vector<unsigned char> result;
    std::exception_ptr error;
    try {
      ConvertThroughServer(server, xmlPath, result);
    } catch (...) {
      // An exception leaving the thread function would end the process, so it is stored and raised
      // again on the caller's thread.
      error = std::current_exception();
    }
    const std::lock_guard lock(work->mutex);
    work->bytes = std::move(result);
    work->error = error;
    work->finished = true;
    work->done.notify_all();
  });
  const auto finished = [&] {
    std::unique_lock lock(work->mutex);
    return work->done.wait_for(lock, interval, [&] { return work->finished; });
  };
  try {
    while (!finished()) waiting();
  } catch (...) {
    // The caller gives up: the server's call fails at once when its connection goes.
    localserver::Disconnect(server);
    // Destroying a joinable thread ends the process, so the join comes before the rethrow. An
    // error the worker stored is dropped in favour of the one from waiting.
    compile.join();
    throw;
  }
  compile.join();
  if (work->error) std::rethrow_exception(work->error);
  bytes = std::move(work->bytes);
}

CAs2EngineServerHold::CAs2EngineServerHold()
{
  // Objects of one program share one child, which lives as long as any of them.
  localserver::ObjectPtr server;
  kmtutils::CreateLocalServerInstance(CLSID_Movie2, IID_IMovie2, &server, 1);
  server_ = std::move(server);
}

CAs2EngineServerHold::~CAs2EngineServerHold() = default;

// Has no in-process fallback. The log is fetched before bytes is assigned, so a failing GetLog
// fails the conversion with bytes empty; an earlier failure leaves the caller's log untouched.
void ConvertMovieXmlAs3(const std::wstring& xmlPath, std::vector<unsigned char>& bytes, ITarnProgressListener* listener,
                        std::wstring* log)
{
  bytes.clear();
  localserver::ObjectPtr server;
  kmtutils::CreateLocalServerInstance(CLSID_TarnMovie, IID_ITarnMovie, &server, 1);
  if (!server) throw CXml2SwfException(L"Can not create TarnSvr instance");
  // Advised only for a listener; a refused advise leaves the conversion without progress.
  const auto sink = listener ? std::make_shared<CTarnMovieEvents>(listener) : nullptr;
  // Declared outside the try block, so the advise inside it is released first and the sink then
  // lets go of the listener, on success and on an exception alike.
  struct DetachAtEnd {
    const std::shared_ptr<CTarnMovieEvents>& sink;
    ~DetachAtEnd()
    {
      if (sink) sink->Detach();
    }
  } detach{sink};
  try {
    std::shared_ptr<kmtutils::auto_advise> advise;
    if (sink) advise = std::make_shared<kmtutils::auto_advise>(server, sink, DIID_ITarnMovieEvents);
    const std::wstring dllPath = CXml2SwfParamsSingleton::Instance().TarnDllPath;
    if (!dllPath.empty()) kmtutils::InvokeChecked(server, IID_ITarnMovie, "PutDllPath", {dllPath});
    localserver::Value result = kmtutils::InvokeChecked(server, IID_ITarnMovie, "ConvertXmlToSwfInMemory", {xmlPath});
    auto* array = std::get_if<localserver::Bytes>(&result);
    if (!array) throw CXml2SwfException(L"Failed to get upper bound");
    if (log) {
      const localserver::Value text = kmtutils::InvokeChecked(server, IID_ITarnMovie, "GetLog");
      const auto* logText = std::get_if<std::wstring>(&text);
      *log = logText ? *logText : std::wstring();
    }
    bytes = std::move(*array);
  } catch (const kmtutils::com_error& error) {
    throw CXml2SwfException(As3GenerationError(xmlPath, GetComErrorDescription(error)));
  }
}

}  // namespace libswfdom
