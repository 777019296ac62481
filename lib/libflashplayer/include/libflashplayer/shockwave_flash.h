#pragma once
// The seam where the Flash control begins: what the player and the hosts call on the control
// and on the window that hosts it. The movie host implements it over its web view, the
// scripted movie of the tests over a script. Results are the platform's HRESULTs.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <win32/constants.h>

namespace libflashplayer {

using win32::HRESULT;

// The control's events, as its event interface delivers them. Text arguments may be null,
// as a null BSTR can.
class IShockwaveFlashEvents {
public:
  virtual ~IShockwaveFlashEvents() = default;
  virtual HRESULT OnReadyStateChange(long newState) = 0;
  virtual HRESULT OnProgress(long percentDone) = 0;
  virtual HRESULT FSCommand(const wchar_t* command, const wchar_t* args) = 0;
  virtual HRESULT FlashCall(const wchar_t* request) = 0;
  virtual HRESULT OnEvent800100E0() = 0;
  virtual HRESULT OnEvent800100E1() = 0;
};

// The control's interface.
class IShockwaveFlash {
public:
  virtual ~IShockwaveFlash() = default;
  virtual HRESULT LoadMovie(int layer, const std::wstring& url) = 0;
  virtual HRESULT put_AllowScriptAccess(const std::wstring& value) = 0;
  // Answers the FlashCall event being handled.
  virtual HRESULT SetReturnValue(const std::wstring& returnValue) = 0;
  // Calls a function of the movie. While the call waits, events (the movie's own requests
  // among them) are delivered. A null response is std::nullopt.
  virtual HRESULT CallFunction(const std::wstring& request, std::optional<std::wstring>& response) = 0;
  virtual HRESULT put_Menu(bool menu) = 0;
  // A 32-bit value whose high word is the major version (0x000A0000 for version 10).
  virtual HRESULT get_FlashVersion(std::int32_t& version) = 0;
  // The control's connection point of its events: it holds the sink until Unadvise.
  virtual HRESULT Advise(const std::shared_ptr<IShockwaveFlashEvents>& sink, std::uint32_t& cookie) = 0;
  virtual HRESULT Unadvise(std::uint32_t cookie) = 0;
};

// The control as its host window hands it out (what a host gets as the control's IUnknown).
class IFlashControl {
public:
  virtual ~IFlashControl() = default;
  // Null when the control offers no IShockwaveFlash.
  virtual std::shared_ptr<IShockwaveFlash> QueryShockwaveFlash() = 0;
};

// The window that hosts the control, in the order a host runs the creation steps: create the
// control (by the text of its class id or its ProgID), then ask for the control, then declare
// the requests its movie may make, before the movie loads.
class IFlashControlSite {
public:
  virtual ~IFlashControlSite() = default;
  virtual HRESULT CreateControl(const std::wstring& controlId) = 0;
  // A failed result or a null control means the host has none.
  virtual HRESULT QueryControl(std::shared_ptr<IFlashControl>& control) = 0;
  // The names of the requests (FlashCall) the window handles, compared exactly. The control
  // drops every other request of the movie before any handler hears of it.
  virtual void SetMovieRequests(const std::vector<std::wstring>& names) = 0;
};

}  // namespace libflashplayer
