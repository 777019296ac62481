// A local server for the tests: an object with echo, callback, rendezvous, thread-end and crash
// methods, and an event source.

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include <localserver/activation.h>
#include <localserver/framing.h>
#include <localserver/object.h>
#include <localserver/server.h>

#include "test_server_ids.h"

namespace {

using namespace localserver;

// What every open descriptor of this process names, one a line.
std::wstring OpenFiles()
{
  std::wstring list;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // The error-code form skips a descriptor that closes between being listed and being read,
    // where the throwing form would end the call with an exception.
    const auto target = std::filesystem::read_symlink(entry.path(), error);
    if (!error) list += target.wstring() + L"\n";
  }
  return list;
}

// Logs, late, that a thread which served a call ended: as a library's per-thread state is
// freed on that thread's way out.
struct CThreadEndLog {
  // Runs on the ending thread itself, during its thread_local cleanup, so the line appears only if
  // the process lives until that cleanup is done.
  ~CThreadEndLog()
  {
    // A process that ends within these 200 ms without waiting for the thread ends before the line
    // is written.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // With the variable unset nothing is logged. Append mode keeps lines that other threads or
    // processes have already added.
    if (const char* log = std::getenv(test_server::kExitLogVariable))
      std::ofstream(log, std::ios::app) << getpid() << " worker ended\n";
  }
};

// Guards g_inside; g_changed is notified after each increment made under it.
std::mutex g_mutex;
std::condition_variable g_changed;
// Counts Rendezvous arrivals since the process started; it is not lowered when a call leaves.
int g_inside = 0;

// Picks a method by name and argument count together, so a known name with the wrong count falls
// through to DISP_E_UNKNOWNNAME. An argument of the wrong type gets E_INVALIDARG, or E_POINTER in
// CallBack.
class CTestObject : public IObject {
public:
  bool Supports(const IID& iid) const override { return iid == test_server::kITest || iid == test_server::kIUnknown; }

  CallResult Invoke(const std::string& method, std::vector<Value> args) override
  {
    if (method == "Echo" && args.size() == 1) return CallResult::Ok(std::move(args[0]));
    if (method == "GetProcessId") return CallResult::Ok(static_cast<std::int32_t>(getpid()));
    if (method == "OpenFiles") return CallResult::Ok(OpenFiles());
    if (method == "CallBack" && args.size() == 2) {
      const auto* target = std::get_if<ObjectPtr>(&args[0]);
      // The first test catches an argument that is no object, the second an object pointer that is
      // null.
      if (!target || !*target) return CallResult::Error(win32::E_POINTER);
      // The caller's object is invoked while this call is still unanswered, and its result, error
      // or not, becomes the answer.
      return (*target)->Invoke("Echo", {std::move(args[1])});
    }
    if (method == "MakeChild") return CallResult::Ok(ObjectPtr(std::make_shared<CTestObject>()));
    if (method == "Rendezvous" && args.size() == 1) {
      // True when the given number of calls were inside at once.
      const auto* count = std::get_if<std::int32_t>(&args[0]);
      if (!count) return CallResult::Error(win32::E_INVALIDARG);
      std::unique_lock lock(g_mutex);
      ++g_inside;
      g_changed.notify_all();
      // Waiting releases the mutex, so further calls can enter. With a count of 2 the first call
      // waits at 1, the second raises it to 2 and wakes it, and both answer true. If no second
      // call comes within 10 seconds, the first answers false.
      const bool met = g_changed.wait_for(lock, std::chrono::seconds(10), [&] { return g_inside >= *count; });
      return CallResult::Ok(met);
    }
    if (method == "Fail" && args.size() == 2) {
      const auto* hr = std::get_if<std::int32_t>(&args[0]);
      const auto* text = std::get_if<std::wstring>(&args[1]);
      if (!hr || !text) return CallResult::Error(win32::E_INVALIDARG);
      return CallResult::Error(*hr, *text, L"TestServer.Object.1", test_server::kITest);
    }
    if (method == "LogThreadEnd") {
      // Constructed when a thread first passes here and destroyed when that thread ends, so
      // repeated calls on one thread still log one line.
      thread_local CThreadEndLog log;
      static_cast<void>(log);
      return CallResult::Ok(true);
    }
    // Ends the process without an answer, and main never reaches its exit log line.
    if (method == "Abort") std::abort();
    return CallResult::Error(win32::DISP_E_UNKNOWNNAME, L"Unknown method");
  }
};

// Must be owned by a shared_ptr, as the factory in main makes it, because FireOutsideCall uses
// shared_from_this.
class CEventSource : public IObject, public std::enable_shared_from_this<CEventSource> {
public:
  bool Supports(const IID& iid) const override
  {
    return iid == test_server::kIEventSource || iid == test_server::kIUnknown;
  }

  CallResult Invoke(const std::string& method, std::vector<Value> args) override
  {
    CallResult result;
    // The connection points see each call first; only what they do not handle is compared with the
    // names below.
    if (points_.Handle(method, args, result)) return result;
    if (method == "Fire" && args.size() == 1) {
      const auto* count = std::get_if<std::int32_t>(&args[0]);
      if (!count) return CallResult::Error(win32::E_INVALIDARG);
      // Fires before the call is answered: a count of 3 sends 0, 1 and 2, then returns 3. Zero or
      // a negative count sends nothing.
      for (std::int32_t i = 0; i < *count; ++i) points_.Fire(test_server::kITestEvents, "OnEvent", {i});
      return CallResult::Ok(*count);
    }
    if (method == "FireOutsideCall" && args.size() == 1) {
      // Fires from a thread of its own once the call has been answered.
      const auto* count = std::get_if<std::int32_t>(&args[0]);
      if (!count) return CallResult::Error(win32::E_INVALIDARG);
      // The detached thread holds its own reference and a copy of the count, since the arguments,
      // and perhaps the client's last reference, are gone by the time it fires.
      std::thread([self = shared_from_this(), count = *count] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (std::int32_t i = 0; i < count; ++i) self->points_.Fire(test_server::kITestEvents, "OnEvent", {i});
      }).detach();
      return CallResult::Ok(*count);
    }
    return CallResult::Error(win32::DISP_E_UNKNOWNNAME, L"Unknown method");
  }

private:
  CConnectionPoints points_{{test_server::kITestEvents}};
};

// Reads the client's first frame, answers with the bytes of a file as they are, and logs what
// comes back until the client closes.
int RunHostile(const char* bytes_file, const char* log_file)
{
  std::ifstream in(bytes_file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CFrameReader reader([](char* buffer, std::size_t size) { return read(STDIN_FILENO, buffer, size); });
  std::string body, problem;
  // Exit code 3 means no whole first frame arrived, 4 that writing the answer failed.
  if (reader.Next(body, problem) != FrameStatus::Ok) return 3;
  // A write may take only part of the bytes, so each round goes on from what is already out.
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (written <= 0) return 4;
    done += static_cast<std::size_t>(written);
  }
  std::ofstream log(log_file ? log_file : "/dev/null", std::ios::binary);
  while (reader.Next(body, problem) == FrameStatus::Ok) log << body << '\n' << std::flush;
  return 0;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 2 || std::string(argv[1]) != "-Embedding") return 2;
  // Decided before any class is registered: in this mode RunServer is not entered and the exit log
  // is not written.
  if (const char* hostile = std::getenv(test_server::kHostileVariable))
    return RunHostile(hostile, std::getenv(test_server::kHostileLogVariable));
  // Both classes are registered before RunServer starts; each factory call makes a new object.
  RegisterClassObject(test_server::kTestObject, [] { return std::make_shared<CTestObject>(); },
                      win32::CLSCTX_LOCAL_SERVER);
  RegisterClassObject(test_server::kEventSource, [] { return std::make_shared<CEventSource>(); },
                      win32::CLSCTX_LOCAL_SERVER);
  const int code = RunServer();
  // Reached only when RunServer returns, so a process that was killed or aborted leaves no such
  // line.
  if (const char* log = std::getenv(test_server::kExitLogVariable))
    std::ofstream(log, std::ios::app) << getpid() << ' ' << code << '\n';
  return code;
}
