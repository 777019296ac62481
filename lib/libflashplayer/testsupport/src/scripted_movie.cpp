/*
 * Plays a Flash control from tables a test fills in, and keeps what the host did in one record. A
 * host call goes through CallFunction, which records it, runs the script's actions and wait hook,
 * then looks up the answer. A movie request goes from Request through Fire to the sinks, and a
 * SetReturnValue made meanwhile lands in the innermost slot of a stack, so calls and requests can
 * nest.
 */
#include "libflashplayer/scripted_movie.h"

#include <algorithm>

#include <kmtutils/text.h>

#include "libflashplayer/flash_xml.h"

namespace libflashplayer {

using win32::E_FAIL;
using win32::FAILED;
using win32::S_OK;

// The private constructor rules out make_shared; a shared owner must exist before QueryControl or
// QueryShockwaveFlash uses shared_from_this.
std::shared_ptr<CScriptedMovie> CScriptedMovie::Create() { return std::shared_ptr<CScriptedMovie>(new CScriptedMovie); }

void CScriptedMovie::Answer(const std::wstring& function, const CFlashType& value)
{
  answers_[function] = BuildReturnValue(value.GetValue());
  // The later of Answer and Fail wins; without this a function failed earlier would keep failing.
  failing_.erase(function);
}

void CScriptedMovie::Fail(const std::wstring& function) { failing_[function] = true; }

void CScriptedMovie::OnCall(const std::wstring& function, Action action) { actions_.emplace(function, std::move(action)); }

void CScriptedMovie::SetWaitHook(std::function<void()> hook) { waitHook_ = std::move(hook); }

void CScriptedMovie::SetFlashVersion(std::int32_t version) { flashVersion_ = version; }

void CScriptedMovie::SetResult(EStep step, HRESULT result) { results_[step] = result; }

HRESULT CScriptedMovie::ResultOf(EStep step) const
{
  const auto it = results_.find(step);
  return it == results_.end() ? S_OK : it->second;
}

std::optional<std::wstring> CScriptedMovie::Request(const CExternalInterfaceCall& call)
{
  // A movie's XML has no line breaks between its tags.
  return Request(kmtutils::ReplaceAll(BuildInvokeRequest(call), L"\n", L""));
}

std::optional<std::wstring> CScriptedMovie::Request(const std::wstring& requestXml)
{
  if (record_.declared) {
    std::optional<std::wstring> name;
    try {
      name = CFlashRequestParser::ParseRequest(requestXml)->GetFunctionName();
    } catch (const CFlashRequestParser::CParseError&) {
    }
    const auto& declared = *record_.declared;
    // A text that does not parse leaves name empty and passes; an empty declared list drops every
    // request that parses.
    if (name && std::find(declared.begin(), declared.end(), *name) == declared.end()) {
      record_.dropped.push_back(requestXml);
      return std::nullopt;
    }
  }
  pendingReturns_.emplace_back();
  // Removes the slot even when a sink throws. On a normal return the result is copied from the
  // slot first, as locals are destroyed after that.
  struct CPop {
    std::vector<std::optional<std::wstring>>& pending;
    ~CPop() { pending.pop_back(); }
  } pop{pendingReturns_};
  Fire([&requestXml](IShockwaveFlashEvents& sink) { sink.FlashCall(requestXml.c_str()); });
  return pendingReturns_.back();
}

void CScriptedMovie::Fire(const std::function<void(IShockwaveFlashEvents&)>& event)
{
  // A sink may disconnect while it handles the event.
  const auto sinks = sinks_;
  // The copy shares ownership, so a sink disconnected midway stays alive and still gets this
  // event; one connected midway gets only later ones.
  for (const auto& [cookie, sink] : sinks) {
    (void)cookie;
    event(*sink);
  }
}

HRESULT CScriptedMovie::CreateControl(const std::wstring& controlId)
{
  record_.controlId = controlId;
  return ResultOf(EStep::kCreateControl);
}

HRESULT CScriptedMovie::QueryControl(std::shared_ptr<IFlashControl>& control)
{
  const HRESULT hr = ResultOf(EStep::kQueryControl);
  control = FAILED(hr) ? nullptr : shared_from_this();
  return hr;
}

void CScriptedMovie::SetMovieRequests(const std::vector<std::wstring>& names) { record_.declared = names; }

std::shared_ptr<IShockwaveFlash> CScriptedMovie::QueryShockwaveFlash()
{
  if (FAILED(ResultOf(EStep::kQueryShockwaveFlash)))
    return nullptr;
  return shared_from_this();
}

HRESULT CScriptedMovie::LoadMovie(int layer, const std::wstring& url)
{
  const HRESULT hr = ResultOf(EStep::kLoadMovie);
  if (!FAILED(hr)) {
    record_.movie = url;
    record_.layer = layer;
  }
  return hr;
}

HRESULT CScriptedMovie::put_AllowScriptAccess(const std::wstring& value)
{
  const HRESULT hr = ResultOf(EStep::kAllowScriptAccess);
  if (!FAILED(hr))
    record_.allowScriptAccess = value;
  return hr;
}

HRESULT CScriptedMovie::SetReturnValue(const std::wstring& returnValue)
{
  const HRESULT hr = ResultOf(EStep::kSetReturnValue);
  if (FAILED(hr))
    return hr;
  record_.returnValues.push_back(returnValue);
  // Outside a request the text is only recorded; within one, a second call overwrites the first.
  if (!pendingReturns_.empty())
    pendingReturns_.back() = returnValue;
  return hr;
}

HRESULT CScriptedMovie::CallFunction(const std::wstring& request, std::optional<std::wstring>& response)
{
  CCallRecord entry{request, nullptr};
  try {
    entry.call = CFlashRequestParser::ParseRequest(request);
  } catch (const CFlashRequestParser::CParseError&) {
  }
  // Recorded before the checks below, so failing and unreadable calls show up too.
  record_.calls.push_back(entry);
  const std::wstring name = entry.call ? entry.call->GetFunctionName() : std::wstring();
  if (!entry.call || failing_.count(name))
    return E_FAIL;
  // Copied: an action may add to the script.
  std::vector<Action> actions;
  const auto [first, last] = actions_.equal_range(name);
  for (auto it = first; it != last; ++it)
    actions.push_back(it->second);
  for (const Action& action : actions)
    action(*this, *entry.call);
  if (waitHook_) {
    // Copied because the hook may call SetWaitHook, which would replace the function while it
    // runs.
    const auto hook = waitHook_;
    hook();
  }
  // Looked up last, so an Answer given by an action or the hook counts for this call, while a Fail
  // given there starts with the next.
  const auto answer = answers_.find(name);
  response = answer != answers_.end() ? answer->second : std::wstring(L"<undefined/>");
  return S_OK;
}

HRESULT CScriptedMovie::put_Menu(bool menu)
{
  const HRESULT hr = ResultOf(EStep::kMenu);
  if (!FAILED(hr))
    record_.menu = menu;
  return hr;
}

HRESULT CScriptedMovie::get_FlashVersion(std::int32_t& version)
{
  const HRESULT hr = ResultOf(EStep::kFlashVersion);
  if (!FAILED(hr))
    version = flashVersion_;
  return hr;
}

HRESULT CScriptedMovie::Advise(const std::shared_ptr<IShockwaveFlashEvents>& sink, std::uint32_t& cookie)
{
  const HRESULT hr = ResultOf(EStep::kAdvise);
  if (FAILED(hr) || !sink)
    return FAILED(hr) ? hr : win32::E_POINTER;
  // Cookies count up and are not handed back: with sinks 1 and 2 connected, removing 1 still gives
  // the next sink 3.
  cookie = nextCookie_++;
  sinks_[cookie] = sink;
  return hr;
}

HRESULT CScriptedMovie::Unadvise(std::uint32_t cookie)
{
  return sinks_.erase(cookie) ? S_OK : E_FAIL;
}

}  // namespace libflashplayer
