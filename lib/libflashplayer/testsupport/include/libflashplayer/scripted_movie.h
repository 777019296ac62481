#pragma once
// A Flash control with its host window whose movie is a script, for the tests of every host
// of a movie: an answer per function name, actions when a call arrives (the movie's own
// requests to the host, sent while the host's call waits), a hook run while a call waits,
// and a record of what the host did.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "libflashplayer/flash_call.h"
#include "libflashplayer/flash_types.h"
#include "libflashplayer/shockwave_flash.h"

namespace libflashplayer {

class CScriptedMovie : public IFlashControlSite,
                       public IFlashControl,
                       public IShockwaveFlash,
                       public std::enable_shared_from_this<CScriptedMovie> {
public:
  // What the host asks of the site and the control, in the order of the creation steps, then
  // the player's other calls. Each gives S_OK unless SetResult says otherwise; a failed
  // kQueryControl or kQueryShockwaveFlash hands out nothing.
  enum class EStep {
    kCreateControl,
    kQueryControl,
    kQueryShockwaveFlash,
    kMenu,
    kFlashVersion,
    kLoadMovie,
    kAllowScriptAccess,
    kSetReturnValue,
    kAdvise,
  };

  struct CCallRecord {
    std::wstring request;                            // the text as it reached the control
    boost::shared_ptr<CExternalInterfaceCall> call;  // the call it holds; null when it does not parse
  };

  struct CRecord {
    std::wstring controlId;  // given to CreateControl
    // The requests the host declared, none until it declares; then every request of another
    // name is dropped, as the movie host drops it, and its text kept in dropped.
    std::optional<std::vector<std::wstring>> declared;
    std::vector<std::wstring> dropped;
    std::optional<bool> menu;
    std::wstring allowScriptAccess;
    std::wstring movie;  // the last LoadMovie
    int layer = -1;
    std::vector<CCallRecord> calls;
    std::vector<std::wstring> returnValues;  // every SetReturnValue text
  };

  using Action = std::function<void(CScriptedMovie& movie, const CExternalInterfaceCall& call)>;

  static std::shared_ptr<CScriptedMovie> Create();

  // The script. A function without an answer returns undefined, as one that returns nothing.
  void Answer(const std::wstring& function, const CFlashType& value);
  // Calls of the function fail; the host's CallFunction then gives "".
  void Fail(const std::wstring& function);
  // Runs when a call of the function arrives, before it returns; actions run in the order added.
  void OnCall(const std::wstring& function, Action action);
  // Runs in every call while it waits, after the call's actions.
  void SetWaitHook(std::function<void()> hook);
  void SetFlashVersion(std::int32_t version);  // 0x000A0000 unless set
  void SetResult(EStep step, HRESULT result);

  // The movie's side: a request to the host through the FlashCall event of every connected
  // sink. Gives the return value the host set while handling it, if any. Once the host has
  // declared its requests, a request of another name reaches no sink and gives nothing; a
  // text that does not read as a request still goes to the host, whose own reading refuses it.
  std::optional<std::wstring> Request(const CExternalInterfaceCall& call);
  std::optional<std::wstring> Request(const std::wstring& requestXml);
  // Any other event, to every connected sink.
  void Fire(const std::function<void(IShockwaveFlashEvents&)>& event);

  const CRecord& Record() const { return record_; }
  std::size_t SinkCount() const { return sinks_.size(); }

  // IFlashControlSite
  HRESULT CreateControl(const std::wstring& controlId) override;
  HRESULT QueryControl(std::shared_ptr<IFlashControl>& control) override;
  void SetMovieRequests(const std::vector<std::wstring>& names) override;
  // IFlashControl
  std::shared_ptr<IShockwaveFlash> QueryShockwaveFlash() override;
  // IShockwaveFlash
  HRESULT LoadMovie(int layer, const std::wstring& url) override;
  HRESULT put_AllowScriptAccess(const std::wstring& value) override;
  HRESULT SetReturnValue(const std::wstring& returnValue) override;
  HRESULT CallFunction(const std::wstring& request, std::optional<std::wstring>& response) override;
  HRESULT put_Menu(bool menu) override;
  HRESULT get_FlashVersion(std::int32_t& version) override;
  HRESULT Advise(const std::shared_ptr<IShockwaveFlashEvents>& sink, std::uint32_t& cookie) override;
  HRESULT Unadvise(std::uint32_t cookie) override;

private:
  CScriptedMovie() = default;
  HRESULT ResultOf(EStep step) const;

  std::map<std::wstring, std::wstring> answers_;  // function name to value text
  std::map<std::wstring, bool> failing_;
  std::multimap<std::wstring, Action> actions_;
  std::function<void()> waitHook_;
  std::int32_t flashVersion_ = 0x000A0000;
  std::map<EStep, HRESULT> results_;
  std::map<std::uint32_t, std::shared_ptr<IShockwaveFlashEvents>> sinks_;
  std::uint32_t nextCookie_ = 1;
  // One slot per request being handled, innermost last.
  std::vector<std::optional<std::wstring>> pendingReturns_;
  CRecord record_;
};

}  // namespace libflashplayer
