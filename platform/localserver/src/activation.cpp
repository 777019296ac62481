/*
 * Answers requests for an object of a class, either from a factory in this process or from a child
 * server program that is started when needed. CoCreateInstance looks in the in-memory factory
 * table first, then reads the class's command from the registry and lets the child make the object
 * over a connection. Two global tables, each behind its own mutex, hold the state: factories by
 * cookie and running servers by program path. The server table holds weak references, so a server
 * lives as long as the proxies that own it. Factories must be registered before anything can be
 * created from them.
 */
#include "localserver/activation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>

#include <registry_store/store.h>

#include "child_process.h"
#include "kmtutils/unicode.h"
#include "localserver/connection.h"

namespace localserver {
namespace {

using registry_store::HKEY;

struct ClassEntry {
  CLSID clsid;
  Factory factory;
  DWORD clsctx;
};

std::mutex& TableMutex()
{
  static std::mutex mutex;
  return mutex;
}

std::map<DWORD, ClassEntry>& ClassTable()
{
  static std::map<DWORD, ClassEntry> table;
  return table;
}

Factory FindFactory(const CLSID& clsid, DWORD clsctx)
{
  std::lock_guard lock(TableMutex());
  // The map runs in cookie order, so of several matching registrations the oldest one wins. The
  // factory is returned as a copy, which lets the caller run it without holding the table lock.
  for (const auto& [cookie, entry] : ClassTable())
    if (entry.clsid == clsid && (entry.clsctx & clsctx)) return entry.factory;
  return nullptr;
}

std::atomic<std::int64_t> g_startup_ms{10000};

// A running local server: its connection and its process. Proxies of its objects keep it
// alive; when the last goes, the connection closes and the child is reaped.
class CChildServer {
public:
  CChildServer(std::shared_ptr<CConnection> connection, std::shared_ptr<CChildProcess> child)
      : connection_(std::move(connection)), child_(std::move(child))
  {
  }
  ~CChildServer()
  {
    // The connection closes before the process reference goes, because ~CChildProcess waits for
    // the child to end and the child first has to see its input close. The connection's
    // describe_end holds a second reference, so that wait may come only when the connection itself
    // is destroyed.
    connection_->Close();
    child_.reset();
  }
  CChildServer(const CChildServer&) = delete;
  CChildServer& operator=(const CChildServer&) = delete;

  const std::shared_ptr<CConnection>& connection() const { return connection_; }
  // A server that failed its start-up is not given the grace to end by itself.
  void Abandon() { child_->Kill(); }

private:
  std::shared_ptr<CConnection> connection_;
  std::shared_ptr<CChildProcess> child_;
};

std::mutex& ServersMutex()
{
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, std::weak_ptr<CChildServer>>& Servers()
{
  static std::map<std::string, std::weak_ptr<CChildServer>> servers;
  return servers;
}

// The running server of the program, or a new one; `fresh` tells which.
std::shared_ptr<CChildServer> FindOrStart(const std::string& program, bool& fresh)
{
  // The lock stays held across the start, so two threads that ask for the same program at once
  // share one child instead of starting two.
  std::lock_guard lock(ServersMutex());
  auto& slot = Servers()[program];
  // Old proxies can keep a server object alive after its connection ended, so a live pointer alone
  // is not enough. Such a server is replaced in the slot by a new one.
  if (auto running = slot.lock(); running && running->connection()->Connected()) {
    fresh = false;
    return running;
  }
  int socket = -1;
  auto child = CChildProcess::Start(program, socket);
  if (!child) return nullptr;
  CConnection::Options options;
  options.describe_end = [child] { return child->Describe(); };
  // What the server asks of this process outside a call reaches its event sinks: one after
  // the other, on one thread.
  options.request_threads = 1;
  auto connection = CConnection::Start(socket, socket, std::move(options));
  auto server = std::make_shared<CChildServer>(std::move(connection), std::move(child));
  // The connection gets a weak reference, since the server already owns the connection and a
  // strong one would form a cycle. It is set before the first CreateInstance, so each proxy can
  // take hold of the server.
  server->connection()->SetOwner(server);
  slot = server;
  fresh = true;
  return server;
}

bool ReadDefaultString(const HKEY& root, const std::wstring& path, std::wstring& text)
{
  HKEY key;
  if (registry_store::OpenKey(root, path, registry_store::KEY_QUERY_VALUE, key) != 0) return false;
  DWORD type = 0;
  std::vector<unsigned char> data;
  if (registry_store::GetValue(key, nullptr, type, data) != 0 ||
      (type != win32::REG_SZ && type != win32::REG_EXPAND_SZ))
    return false;
  std::u16string units;
  // Registry text is UTF-16 with the low byte first: the bytes 41 00 give 0x0041, "A". Reading
  // stops at the first null unit, and an odd last byte is ignored.
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
    const char16_t unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    if (unit == 0) break;
    units.push_back(unit);
  }
  text = kmtutils::FromUtf16(units);
  return true;
}

bool KeyExists(const std::wstring& path)
{
  HKEY key;
  return registry_store::OpenKey(registry_store::HKEY_CLASSES_ROOT, path, registry_store::KEY_QUERY_VALUE, key) == 0;
}

HRESULT CreateInProcess(const Factory& factory, const IID& iid, ObjectPtr& object)
{
  ObjectPtr created = factory();
  if (!created) return win32::E_OUTOFMEMORY;
  if (!created->Supports(iid)) return win32::E_NOINTERFACE;
  object = std::move(created);
  return win32::S_OK;
}

HRESULT CreateInChild(const CLSID& clsid, const IID& iid, const std::wstring& command, ObjectPtr& object)
{
  const std::wstring program = LocalServerProgram(command);
  // Only an absolute path names a program; a relative one would depend on the current folder.
  if (program.empty() || program.front() != L'/') return win32::CO_E_SERVER_EXEC_FAILURE;
  const std::string path = kmtutils::EncodeUtf8(program);
  struct stat info{};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || access(path.c_str(), X_OK) != 0)
    return win32::CO_E_SERVER_EXEC_FAILURE;
  bool fresh = false;
  const auto server = FindOrStart(path, fresh);
  if (!server) return win32::CO_E_SERVER_EXEC_FAILURE;
  // The time limit starts once the process has been found or started, and covers the wait for its
  // answer.
  const auto deadline = std::chrono::steady_clock::now() + StartupTimeout();
  CallResult result = server->connection()->CreateInstance(clsid, iid, deadline);
  if (result.hr == RPC_E_TIMEOUT || result.hr == win32::RPC_E_DISCONNECTED) {
    // Only a server started by this very call is killed. One that was already running may still
    // serve objects to other callers.
    if (fresh) server->Abandon();
    return win32::CO_E_SERVER_EXEC_FAILURE;
  }
  if (!result.ok()) return result.hr;
  auto* created = std::get_if<ObjectPtr>(&result.value);
  if (!created || !*created) return win32::E_UNEXPECTED;
  object = std::move(*created);
  return win32::S_OK;
}

}  // namespace

DWORD RegisterClassObject(const CLSID& clsid, Factory factory, DWORD clsctx)
{
  static DWORD next_cookie = 1;
  std::lock_guard lock(TableMutex());
  const DWORD cookie = next_cookie++;
  ClassTable().emplace(cookie, ClassEntry{clsid, std::move(factory), clsctx});
  return cookie;
}

void RevokeClassObject(DWORD cookie)
{
  // Declared before the lock, so it is destroyed after the lock is released: whatever the factory
  // captured may run its destructor without the table mutex held.
  Factory gone;
  std::lock_guard lock(TableMutex());
  if (const auto found = ClassTable().find(cookie); found != ClassTable().end()) {
    gone = std::move(found->second.factory);
    ClassTable().erase(found);
  }
}

HRESULT CoCreateInstance(const CLSID& clsid, DWORD clsctx, const IID& iid, ObjectPtr& object)
{
  object.reset();
  const std::wstring class_key = L"CLSID\\" + win32::GuidToWText(clsid);
  // The in-process way needs both a factory and the InprocServer32 key; if either is missing, the
  // local server is tried when the caller allows it. Once a factory is chosen its failure is
  // final, with no second attempt.
  if (clsctx & win32::CLSCTX_INPROC_SERVER) {
    if (const Factory factory = FindFactory(clsid, win32::CLSCTX_INPROC_SERVER);
        factory && KeyExists(class_key + L"\\InprocServer32"))
      return CreateInProcess(factory, iid, object);
  }
  if (clsctx & win32::CLSCTX_LOCAL_SERVER) {
    // A process that serves the class makes its own object instead of starting another server.
    if (const Factory factory = FindFactory(clsid, win32::CLSCTX_LOCAL_SERVER))
      return CreateInProcess(factory, iid, object);
    std::wstring command;
    if (ReadDefaultString(registry_store::HKEY_CLASSES_ROOT, class_key + L"\\LocalServer32", command))
      return CreateInChild(clsid, iid, command, object);
  }
  return win32::REGDB_E_CLASSNOTREG;
}

HRESULT CLSIDFromProgID(const std::wstring& prog_id, CLSID& clsid)
{
  std::wstring text;
  if (prog_id.empty() || !ReadDefaultString(registry_store::HKEY_CLASSES_ROOT, prog_id + L"\\CLSID", text))
    return win32::CO_E_CLASSSTRING;
  const auto parsed = win32::ParseGuid(text);
  if (!parsed) return win32::CO_E_CLASSSTRING;
  clsid = *parsed;
  return win32::S_OK;
}

CallResult CreateServedObject(const CLSID& clsid, const IID& iid)
{
  const Factory factory = FindFactory(clsid, win32::CLSCTX_LOCAL_SERVER);
  if (!factory) return CallResult::Error(win32::CLASS_E_CLASSNOTAVAILABLE);
  ObjectPtr object;
  const HRESULT hr = CreateInProcess(factory, iid, object);
  if (win32::FAILED(hr)) return CallResult::Error(hr);
  return CallResult::Ok(std::move(object));
}

void SetStartupTimeout(std::chrono::milliseconds timeout) { g_startup_ms = timeout.count(); }

std::chrono::milliseconds StartupTimeout() { return std::chrono::milliseconds(g_startup_ms.load()); }

// A quoted command yields the text between its quotes: "/a b" -x gives /a b, with the closing
// quote at index 5 and so four characters. An unquoted command is taken whole, spaces and
// arguments included. A missing closing quote gives an empty string, which CreateInChild refuses.
std::wstring LocalServerProgram(const std::wstring& command)
{
  if (command.empty() || command.front() != L'"') return command;
  const auto close = command.find(L'"', 1);
  if (close == std::wstring::npos) return {};
  return command.substr(1, close - 1);
}

}  // namespace localserver
