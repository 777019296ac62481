/*
 * Wraps the Flash control: it loads movies, calls functions in them, sets return values and passes
 * the control's events to one listener. A CConnection attaches the event sink at construction and
 * detaches it at destruction. CallFunction counts the calls in progress in a counter shared by the
 * players, and tasks given to RunWhenNoMovieCall wait until it is zero. The counter and the task
 * queue have no lock, so they belong to one thread.
 */
#include "libflashplayer/flash_player.h"

#include <deque>
#include <exception>
#include <optional>
#include <utility>

#include <kmtutils/text.h>

namespace libflashplayer {

using win32::FAILED;
using win32::S_OK;

// The sink of the control's events: each goes to the listener, or nowhere while there is none.
class CFlashPlayer::CFlashPlayerEventHandlerImpl : public IShockwaveFlashEvents {
public:
  // The pointer is not owned: the listener must be replaced or set to null here before it is
  // destroyed.
  void SetListener(IFlashPlayerListener* listener) { listener_ = listener; }

  HRESULT OnReadyStateChange(long newState) override
  {
    if (listener_)
      listener_->OnReadyStateChange(newState);
    return S_OK;
  }
  HRESULT OnProgress(long percentDone) override
  {
    if (listener_)
      listener_->OnProgress(percentDone);
    return S_OK;
  }
  HRESULT FSCommand(const wchar_t* command, const wchar_t* args) override
  {
    if (listener_)
      listener_->OnFSCommand(Text(command), Text(args));
    return S_OK;
  }
  HRESULT FlashCall(const wchar_t* request) override
  {
    if (listener_)
      listener_->OnFlashCall(Text(request));
    return S_OK;
  }
  HRESULT OnEvent800100E0() override
  {
    if (listener_)
      listener_->OnEvent800100E0();
    return S_OK;
  }
  HRESULT OnEvent800100E1() override
  {
    if (listener_)
      listener_->OnEvent800100E1();
    return S_OK;
  }

private:
  static std::wstring Text(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(); }

  IFlashPlayerListener* listener_ = nullptr;
};

// The connection of the sink to the control; going, it disconnects.
struct CFlashPlayer::CConnection {
  CConnection(std::shared_ptr<IShockwaveFlash> control, const std::shared_ptr<IShockwaveFlashEvents>& sink)
      : control(std::move(control))
  {
    // Advise fills the cookie. The destructor disconnects only after a success, when the cookie
    // stands for a real connection.
    connected = !FAILED(this->control->Advise(sink, cookie));
  }
  ~CConnection()
  {
    if (connected)
      control->Unadvise(cookie);
  }
  CConnection(const CConnection&) = delete;
  CConnection& operator=(const CConnection&) = delete;

  std::shared_ptr<IShockwaveFlash> control;
  bool connected = false;
  std::uint32_t cookie = 0;
};

namespace {

// The UI thread's calls into movies, and what waits for them to end.
unsigned movieCallDepth = 0;
std::deque<std::function<void()>> waitingTasks;
bool runningWaitingTasks = false;

void RunWaitingTasks()
{
  // A task that calls a movie or adds a task comes back here. Returning leaves the work to the
  // outer loop, so tasks keep their order and do not nest.
  if (runningWaitingTasks)
    return;
  runningWaitingTasks = true;
  // Clears the flag also when a task throws; otherwise no later task would run.
  struct CReset {
    ~CReset() { runningWaitingTasks = false; }
  } reset;
  // A task may itself call a movie; the tasks it leaves waiting run here after it.
  while (movieCallDepth == 0 && !waitingTasks.empty()) {
    // Moved out and removed first, since the task may add to the queue while it runs, and one that
    // throws must not run again.
    std::function<void()> task = std::move(waitingTasks.front());
    waitingTasks.pop_front();
    task();
  }
}

class CMovieCall {
public:
  CMovieCall() { ++movieCallDepth; }
  // Destructors are noexcept by default, so without noexcept(false) an exception from a task would
  // end the program.
  ~CMovieCall() noexcept(false)
  {
    // Nested calls count 1, 2, 1, 0, and tasks run at 0. During unwinding the count still drops
    // but the tasks stay queued, because a second exception leaving this destructor would
    // terminate the program.
    if (--movieCallDepth == 0 && !std::uncaught_exceptions())
      RunWaitingTasks();
  }
  CMovieCall(const CMovieCall&) = delete;
  CMovieCall& operator=(const CMovieCall&) = delete;
};

}  // namespace

CFlashPlayer::CFlashPlayer(const std::shared_ptr<IFlashControl>& control)
{
  if (control)
    flash_ = control->QueryShockwaveFlash();
  sink_ = std::make_shared<CFlashPlayerEventHandlerImpl>();
  if (flash_)
    connection_.reset(new CConnection(flash_, sink_));
}

CFlashPlayer::~CFlashPlayer()
{
  connection_.reset();
  flash_.reset();
}

void CFlashPlayer::LoadMovie(const std::wstring& path, int layer)
{
  if (!flash_ || FAILED(flash_->LoadMovie(layer, path)))
    throw CFlashPlayerError(L"ShockwaveFlash LoadMovie method failed");
}

void CFlashPlayer::SetListener(IFlashPlayerListener* listener)
{
  if (sink_)
    sink_->SetListener(listener);
}

void CFlashPlayer::SetAllowScriptAccess(const std::wstring& value)
{
  // Stricter than FAILED: a success code other than S_OK counts as an error here too.
  if (!flash_ || flash_->put_AllowScriptAccess(value) != S_OK)
    throw CFlashPlayerError(L"ShockwaveFlash put_AllowScriptAccess method failed");
}

void CFlashPlayer::SetReturnValue(const std::wstring& valueXml)
{
  if (!flash_ || FAILED(flash_->SetReturnValue(valueXml)))
    throw CFlashPlayerError(L"ShockwaveFlash SetReturnValue method failed");
}

std::wstring CFlashPlayer::CallFunction(const std::wstring& requestXml)
{
  if (!flash_)
    return std::wstring();
  // The writers put line breaks inside strings as references, so only the breaks between
  // tags go here.
  const std::wstring request = kmtutils::ReplaceAll(requestXml, L"\n", L"");
  std::optional<std::wstring> response;
  HRESULT hr;
  {
    // The call ends with this block, so waiting tasks run at its closing brace, before the result
    // is looked at. An exception from one of them leaves CallFunction in place of the response.
    const CMovieCall call;
    hr = flash_->CallFunction(request, response);
  }
  if (FAILED(hr) || !response)
    return std::wstring();
  return *response;
}

unsigned CFlashPlayer::GetMovieCallDepth() { return movieCallDepth; }

void CFlashPlayer::RunWhenNoMovieCall(std::function<void()> task)
{
  waitingTasks.push_back(std::move(task));
  RunWaitingTasks();
}

}  // namespace libflashplayer
