// A stand-in AS3 compiler server for the converter's tests: it logs each call and answers as
// its environment tells it (see fake_tarn.h).

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <kmtutils/unicode.h>
#include <localserver/activation.h>
#include <localserver/server.h>

#include "fake_tarn.h"
#include "libswfdom/tarn_movie.h"

namespace {

using namespace localserver;

// Plays the compiler's part in a process of its own: main registers the class and serves requests,
// and each new movie object logs its calls and answers them. The log path and the mode are read
// from the environment on every use, so the server itself stores neither. Progress events go out
// through the connection points that clients advise on.
void Log(const std::string& line)
{
  if (const char* path = std::getenv(fake_tarn::kLogVariable)) std::ofstream(path, std::ios::app) << line << '\n';
}

std::string Mode()
{
  const char* mode = std::getenv(fake_tarn::kModeVariable);
  return mode ? mode : "";
}

class CFakeTarnMovie : public IObject {
public:
  bool Supports(const IID& iid) const override { return iid == libswfdom::IID_ITarnMovie; }

  CallResult Invoke(const std::string& method, std::vector<Value> args) override
  {
    // Set only when the single argument is a text; other calls are logged by method name alone.
    const auto* text = args.size() == 1 ? std::get_if<std::wstring>(&args[0]) : nullptr;
    Log(text ? method + " " + kmtutils::EncodeUtf8(*text) : method);
    // Has to come before the connection points see the call, or the advise would be accepted.
    if (method == "Advise" && Mode() == "noadvise") return CallResult::Error(CONNECT_E_ADVISELIMIT);
    CallResult result;
    if (points_.Handle(method, args, result)) return result;
    if (method == "PutDllPath" && text) return CallResult::Ok();
    if (method == "GetLog") return CallResult::Ok(std::wstring(fake_tarn::kLog));
    if (method != "ConvertXmlToSwfInMemory" || !text) return CallResult::Error(win32::DISP_E_UNKNOWNNAME);
    const std::string mode = Mode();
    if (mode == "fail") return CallResult::Error(win32::E_FAIL, fake_tarn::kFailure, L"TarnSvr", libswfdom::IID_ITarnMovie);
    if (mode == "text") return CallResult::Ok(std::wstring(L"not bytes"));
    Progress(0.25);
    // SIGKILL can't be caught, so the client has had one progress event and never gets an answer.
    if (mode == "die") raise(SIGKILL);
    Progress(0.5);
    Progress(1.0);
    // Leaves out the literal's closing zero, giving 18 bytes. The array's bounds are used because
    // the data has zeros inside, where a string length would stop after 5.
    return CallResult::Ok(Bytes(std::begin(fake_tarn::kSwf), std::end(fake_tarn::kSwf) - 1));
  }

private:
  void Progress(double value) { points_.Fire(libswfdom::DIID_ITarnMovieEvents, libswfdom::kTarnProgressEvent, {value}); }

  CConnectionPoints points_{{libswfdom::DIID_ITarnMovieEvents}};
};

}  // namespace

int main(int argc, char** argv)
{
  // COM starts a local server with this argument; other command lines are refused.
  if (argc != 2 || std::string(argv[1]) != "-Embedding") return 2;
  RegisterClassObject(libswfdom::CLSID_TarnMovie, [] { return std::make_shared<CFakeTarnMovie>(); },
                      win32::CLSCTX_LOCAL_SERVER);
  return RunServer();
}
