#pragma once
// The player: one Flash control that a host has created, its five operations and its six
// events. Requests and return values pass through as the ExternalInterface XML text.

#include <functional>
#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include <kmtutils/error.h>

#include "libflashplayer/shockwave_flash.h"

namespace libflashplayer {

class IFlashPlayerListener {
public:
  virtual void OnReadyStateChange(long newState) = 0;
  virtual void OnProgress(long percentDone) = 0;
  virtual void OnFSCommand(const std::wstring& command, const std::wstring& args) = 0;
  virtual void OnFlashCall(const std::wstring& request) = 0;
  virtual void OnEvent800100E0() = 0;
  virtual void OnEvent800100E1() = 0;
  virtual ~IFlashPlayerListener() = default;
};

class IFlashPlayer {
public:
  virtual void LoadMovie(const std::wstring& path, int layer) = 0;
  // Not owned; it must outlive the player or be replaced before it goes.
  virtual void SetListener(IFlashPlayerListener* listener) = 0;
  virtual void SetAllowScriptAccess(const std::wstring& value) = 0;
  virtual void SetReturnValue(const std::wstring& valueXml) = 0;
  virtual std::wstring CallFunction(const std::wstring& requestXml) = 0;
  virtual ~IFlashPlayer() = default;
};

class CFlashPlayerError : public kmtutils::error {
public:
  // Like every error of the utility library, it records the error header's position rather
  // than the thrower's; errors are told apart by class and message.
  explicit CFlashPlayerError(const std::wstring& message) : kmtutils::error(message, "kmtutils/error.h", 9) {}
};

class CFlashPlayer : public IFlashPlayer {
public:
  // Asks the control for IShockwaveFlash and connects the event sink; raises nothing. A
  // control that refuses the connection leaves a player that reports no events. Without
  // IShockwaveFlash every operation fails as a failing control would.
  explicit CFlashPlayer(const std::shared_ptr<IFlashControl>& control);
  ~CFlashPlayer() override;
  CFlashPlayer(const CFlashPlayer&) = delete;
  CFlashPlayer& operator=(const CFlashPlayer&) = delete;

  // CFlashPlayerError "ShockwaveFlash LoadMovie method failed" on a negative result.
  void LoadMovie(const std::wstring& path, int layer) override;
  void SetListener(IFlashPlayerListener* listener) override;
  // CFlashPlayerError "ShockwaveFlash put_AllowScriptAccess method failed" on anything but S_OK.
  void SetAllowScriptAccess(const std::wstring& value) override;
  // CFlashPlayerError "ShockwaveFlash SetReturnValue method failed" on a negative result.
  void SetReturnValue(const std::wstring& valueXml) override;
  // Sends the request without its LFs (CRs stay); a failed call gives the empty text.
  std::wstring CallFunction(const std::wstring& requestXml) override;

  // Host-to-movie calls in progress in the whole process (calls nest: a movie's request
  // inside a call may make another call).
  static unsigned GetMovieCallDepth();
  // Runs the task at once when no call is in progress, otherwise right after the outermost
  // call has returned, in the order given. The hosts' timers fire through this, so that a
  // deferred action never runs inside a call. A task's exception leaves through whatever ran
  // it; tasks still waiting then run at the next chance.
  static void RunWhenNoMovieCall(std::function<void()> task);

  class CFlashPlayerEventHandlerImpl;

private:
  struct CConnection;

  std::shared_ptr<IShockwaveFlash> flash_;
  std::shared_ptr<CFlashPlayerEventHandlerImpl> sink_;
  boost::shared_ptr<CConnection> connection_;
};

}  // namespace libflashplayer
