#pragma once
// The AS3 compiler server TarnSvr as the converter drives it: its class and interface ids,
// the progress listener the converter's callers implement, and the event sink that hands the
// server's progress events to that listener.

#include <mutex>
#include <string>
#include <vector>

#include <localserver/object.h>

namespace libswfdom {

constexpr win32::CLSID CLSID_TarnMovie = win32::MakeGuid("{A88A0464-C1AA-4F60-A536-8491F13F7B29}");
constexpr win32::IID IID_ITarnMovie = win32::MakeGuid("{3980607F-F80C-437F-8DD9-B7D2B5F45F6A}");
// The server's event interface; its only event is "OnProgress" (one double, 0 to 1).
constexpr win32::IID DIID_ITarnMovieEvents = win32::MakeGuid("{8BCBB06E-F400-4474-9648-6FF3C587E933}");
constexpr win32::GUID LIBID_TarnSvr = win32::MakeGuid("{7299FDF7-5DD0-4D53-809B-1864516F6D4E}");

// The name of the progress event on the wire.
constexpr char kTarnProgressEvent[] = "OnProgress";

class ITarnProgressListener {
public:
  virtual ~ITarnProgressListener() = default;
  virtual void OnProgress(double progress) = 0;
};

// Receives the server's events. Events that arrive while a call of the converter runs are
// handed over on the converter's thread, before the call returns. The listener is not owned.
class CTarnMovieEvents : public localserver::IObject {
public:
  explicit CTarnMovieEvents(ITarnProgressListener* listener = nullptr) : listener_(listener) {}

  bool Supports(const win32::IID& iid) const override;
  // Answers S_OK to every event; the progress event reaches the listener when one is set. A
  // listener's exception ends there.
  localserver::CallResult Invoke(const std::string& method, std::vector<localserver::Value> args) override;

  win32::HRESULT OnProgress(double progress);

  // Lets go of the listener, waiting for a progress call that runs on another thread. An event
  // the server fired outside the call reaches the sink later, on the dispatcher's thread, when
  // the caller's listener may be gone.
  void Detach();

private:
  std::mutex mutex_;
  ITarnProgressListener* listener_;
};

}  // namespace libswfdom
