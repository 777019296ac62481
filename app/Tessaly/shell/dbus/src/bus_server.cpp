/*
 * Calls from bus clients become counted references on automation objects, and objects nobody holds
 * are taken off the bus again. Enter pushes the caller onto a stack that Hand, Release and
 * LockServer read, and Leave pops it. entries_ finds a live export by path and byKey_ finds that
 * path by the object's address; Export and Retire keep the two in step. An export goes in two
 * stages: Retire removes it from both tables, then retired_ keeps it while a call runs or a client
 * once handed the path is still connected. A client's departure goes through the same stages for
 * everything it held.
 */
#include "automation_dbus/bus_server.h"

#include <unistd.h>

#include <algorithm>

#include <automation_dbus/tessaly6_adaptor.h>

#include "automation/as3_settings.h"
#include "automation/core.h"
#include "automation/editor_dialog.h"
#include "automation/quiz.h"
#include "automation/settings.h"
#include "automation/skins.h"
#include "exports.h"

namespace automation_dbus {

using automation::Status;

std::string ErrorName(Status status)
{
  // There is no default, so a compiler can warn about a status added later; until it gets a case,
  // it ends in the general Fail error below.
  switch (status) {
    case Status::Ok: return {};
    case Status::InvalidArg: return kErrorInvalidArg;
    case Status::OutOfMemory: return kErrorOutOfMemory;
    case Status::InUse: return kErrorInUse;
    // The connection-point codes have no caller on the bus, where events are signals.
    case Status::Fail:
    case Status::NoConnection:
    case Status::CannotConnect: break;
  }
  return kErrorFail;
}

std::string ErrorName(automation::ErrorKind kind)
{
  switch (kind) {
    case automation::ErrorKind::InvalidArg: return kErrorInvalidArg;
    case automation::ErrorKind::NotFound: return kErrorNotFound;
    case automation::ErrorKind::Refused: return kErrorRefused;
    case automation::ErrorKind::Fail: break;
  }
  return kErrorFail;
}

bool IsCallerAllowed(uid_t callerUid) { return callerUid == ::geteuid(); }

// The server has its own working directory, so a relative path would not mean what the caller
// meant: "/a.quiz" and "" pass, "a.quiz" does not.
bool IsAcceptedPathArgument(const std::wstring& path) { return path.empty() || path.front() == L'/'; }

// The root object: the three creatable classes, Release and LockServer.
class CRootObject final : public sdbus::AdaptorInterfaces<com::torvane::Tessaly6::Server_adaptor>,
                          public CExportBase {
public:
  CRootObject(CBusServer& server, sdbus::IConnection& connection)
      : AdaptorInterfaces(connection, kRootPath), server_(server)
  {
    // Registration comes last, once server_ is set, because calls can reach the members from then
    // on. The destructor unregisters first, while the members they use still exist.
    registerAdaptor();
  }
  ~CRootObject() override { unregisterAdaptor(); }

private:
  template <typename Body>
  auto Serve(Body&& body)
  {
    return ServeCall(server_, getObject(), nullptr, std::forward<Body>(body));
  }
  template <typename Object>
  sdbus::ObjectPath Create()
  {
    // Check throws on a failed creation, so Hand is reached only with an object that was made.
    // Handing it over inside Serve is what credits the reference to the calling client.
    return Serve([&] {
      std::shared_ptr<Object> object;
      Check(Object::Create(object));
      return server_.Hand(object);
    });
  }

  sdbus::ObjectPath CreateCore() override { return Create<automation::CCore>(); }
  sdbus::ObjectPath CreateEditorDialog() override { return Create<automation::CEditorDialog>(); }
  sdbus::ObjectPath CreateAs3GenerationSettings() override { return Create<automation::CAs3GenerationSettings>(); }
  void Release(const sdbus::ObjectPath& object) override
  {
    Serve([&] { server_.Release(object); });
  }
  void LockServer(const bool& lock) override
  {
    Serve([&] { server_.LockServer(lock); });
  }

  CBusServer& server_;
};

CBusServer::CBusServer(sdbus::IConnection& connection) : connection_(connection)
{
  // Set before the root object is exported, because Enter needs it for the first call of each
  // client.
  uidSource_ = [](const sdbus::Message& message) { return message.getCredsUid(); };
  root_ = std::make_unique<CRootObject>(*this, connection_);
  // A client that leaves the bus, or dies, lets go of everything it held.
  nameWatch_ = connection_.addMatch(
      "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',member='NameOwnerChanged'",
      [this](sdbus::Message& message) {
        std::string name, oldOwner, newOwner;
        message >> name >> oldOwner >> newOwner;
        // An empty new owner means the name has gone. Only unique names such as ":1.42" matter,
        // because references and locks are recorded under the sender of a message; a well-known
        // name that loses its owner is ignored.
        if (newOwner.empty() && !name.empty() && name.front() == ':') ClientGone(name);
      });
}

CBusServer::~CBusServer()
{
  // The watch goes first so that no departure is handled while the tables are being taken apart.
  nameWatch_.reset();
  // The names are copied because ClientGone erases from the very maps they come from. A client
  // listed twice does no harm: the second pass finds nothing left to drop.
  std::vector<std::string> clients;
  for (const auto& [client, count] : locks_) clients.push_back(client);
  for (const auto& [path, entry] : entries_)
    for (const auto& [client, count] : entry.clients) clients.push_back(client);
  for (const auto& client : clients) ClientGone(client);
  while (!entries_.empty()) Retire(entries_.begin()->first);
  // Waits for no client, unlike CollectRetired: the exports refer to this server and must go
  // before it does.
  retired_.clear();
  root_.reset();
}

bool CBusServer::RequestName()
{
  try {
    connection_.requestName(kServiceName);
    return true;
  } catch (const sdbus::Error&) {
    return false;
  }
}

void CBusServer::CollectRetired()
{
  // An export whose member is still running may be in retired_, so nothing is freed until the
  // outermost call has returned.
  if (!running_.empty()) return;
  std::erase_if(retired_, [](const Retired& item) { return item.everHeld.empty(); });
}

void CBusServer::SetCallerUidSource(std::function<uid_t(const sdbus::Message&)> source)
{
  uidSource_ = std::move(source);
  // The verdicts came from the previous source, so each client is asked about again at its next
  // call.
  allowed_.clear();
}

std::vector<std::string> CBusServer::ExportedPaths() const
{
  std::vector<std::string> paths;
  // Map order is by text, so ".../Quiz/10" comes before ".../Quiz/2". The root object and retired
  // paths are not in this table.
  for (const auto& [path, entry] : entries_) paths.push_back(path);
  return paths;
}

long CBusServer::ReferencesOf(const std::string& client, const std::string& path) const
{
  const auto entry = entries_.find(path);
  if (entry == entries_.end()) return 0;
  const auto count = entry->second.clients.find(client);
  return count == entry->second.clients.end() ? 0 : count->second;
}

// Throws before anything is pushed when the caller is refused, so Leave must be called only after
// an Enter that returned; otherwise it would pop another call's frame.
void CBusServer::Enter(const sdbus::Message* message, CExportBase* self)
{
  if (message == nullptr) throw sdbus::Error(kErrorAccessDenied, "No caller.");
  const std::string sender = message->getSender();
  auto known = allowed_.find(sender);
  if (known == allowed_.end()) {
    bool allowed = false;
    try {
      // The credentials are asked for once per unique name and the answer is kept until that
      // client leaves. A failed lookup counts as a refusal and is kept in the same way.
      allowed = IsCallerAllowed(uidSource_(*message));
    } catch (const sdbus::Error&) {
      allowed = false;
    }
    known = allowed_.emplace(sender, allowed).first;
  }
  if (!known->second) throw sdbus::Error(kErrorAccessDenied, "Only the user running the server may call it.");
  // Objects retired earlier are freed only when no call is running, and never the one that
  // is being called.
  if (running_.empty()) {
    std::erase_if(retired_,
                  [&](const Retired& item) { return item.everHeld.empty() && item.exported.get() != self; });
  }
  running_.push_back(self);
  callers_.push_back(sender);
}

void CBusServer::Leave()
{
  running_.pop_back();
  callers_.pop_back();
  // Retiring waits for the outermost call, so an object that a nested call lets go of keeps its
  // export while an outer call may still be using it.
  if (running_.empty()) RetireUnheld();
}

const std::string& CBusServer::Caller() const
{
  static const std::string none;
  // Outside a call this is the empty name, so Hand, Release and LockServer are meaningful only
  // between Enter and Leave.
  return callers_.empty() ? none : callers_.back();
}

template <typename Object>
CBusServer::Entry& CBusServer::Export(const std::shared_ptr<Object>& object, const char* className)
{
  if (!object) throw sdbus::Error(kErrorFail, "The call failed.");
  const void* key = object.get();
  const auto known = byKey_.find(key);
  if (known != byKey_.end()) {
    Entry& entry = entries_.at(known->second);
    // The same address may belong to a newer object once the old one is gone.
    if (!entry.weak.expired() && *entry.type == typeid(Object)) return entry;
    Retire(known->second);
  }
  // One counter serves all classes: a first Core gets ".../Core/1" and a Quiz handed out next gets
  // ".../Quiz/2".
  const std::string path = std::string(kRootPath) + "/" + className + "/" + std::to_string(++lastNumber_);
  Entry entry;
  entry.path = path;
  entry.key = key;
  entry.type = &typeid(Object);
  entry.weak = object;
  entry.exported = MakeExport(*this, connection_, path, object);
  byKey_[key] = path;
  return entries_.emplace(path, std::move(entry)).first->second;
}

template <typename Object>
sdbus::ObjectPath CBusServer::HandTo(const std::shared_ptr<Object>& object, const char* className)
{
  Entry& entry = Export(object, className);
  // Handing the same object to a client twice gives the same path with a count of 2, and that
  // client must then release it twice. The strong pointer is shared by all clients and keeps the
  // object alive for them.
  ++entry.clients[Caller()];
  entry.everHeld.insert(Caller());
  entry.strong = object;
  return sdbus::ObjectPath(entry.path);
}

sdbus::ObjectPath CBusServer::Hand(const std::shared_ptr<automation::CCore>& object) { return HandTo(object, "Core"); }
sdbus::ObjectPath CBusServer::Hand(const std::shared_ptr<automation::CQuiz>& object) { return HandTo(object, "Quiz"); }
sdbus::ObjectPath CBusServer::Hand(const std::shared_ptr<automation::CSettings>& object)
{
  return HandTo(object, "Settings");
}
sdbus::ObjectPath CBusServer::Hand(const std::shared_ptr<automation::CCompressionSettings>& object)
{
  return HandTo(object, "CompressionSettings");
}
sdbus::ObjectPath CBusServer::Hand(const std::shared_ptr<automation::CSkins>& object) { return HandTo(object, "Skins"); }
sdbus::ObjectPath CBusServer::Hand(const std::shared_ptr<automation::CSkin>& object) { return HandTo(object, "Skin"); }
sdbus::ObjectPath CBusServer::Hand(const std::shared_ptr<automation::CAs3GenerationSettings>& object)
{
  return HandTo(object, "As3GenerationSettings");
}
sdbus::ObjectPath CBusServer::Hand(const std::shared_ptr<automation::CQuizPlugins>& object)
{
  return HandTo(object, "QuizPlugins");
}
sdbus::ObjectPath CBusServer::Hand(const std::shared_ptr<automation::CEditorDialog>& object)
{
  return HandTo(object, "EditorDialog");
}

sdbus::ObjectPath CBusServer::PathOf(const std::shared_ptr<automation::CQuiz>& object)
{
  // With no reference counted, the export lasts only as long as something else owns the quiz;
  // RetireUnheld takes it away afterwards.
  return sdbus::ObjectPath(Export(object, "Quiz").path);
}

std::shared_ptr<automation::CAs3GenerationSettings> CBusServer::FindAs3Settings(const std::string& path) const
{
  const auto entry = entries_.find(path);
  if (entry == entries_.end()) ThrowNoSuchObject(path);
  auto object = entry->second.weak.lock();
  if (!object) ThrowNoSuchObject(path);
  // The cast below starts from a void pointer and cannot check anything itself, so it is valid
  // only because the recorded type was compared exactly.
  if (*entry->second.type != typeid(automation::CAs3GenerationSettings))
    throw sdbus::Error(kErrorInvalidArg, "Not an As3GenerationSettings object of the server: " + path);
  return std::static_pointer_cast<automation::CAs3GenerationSettings>(object);
}

CExportBase* CBusServer::FindExport(const std::string& path) const
{
  const auto entry = entries_.find(path);
  return entry == entries_.end() ? nullptr : entry->second.exported.get();
}

void CBusServer::Release(const std::string& path)
{
  const auto entry = entries_.find(path);
  if (entry == entries_.end()) ThrowNoSuchObject(path);
  auto& clients = entry->second.clients;
  const auto count = clients.find(Caller());
  // A path this client does not hold is, for it, already released.
  if (count == clients.end()) ThrowNoSuchObject(path);
  // With a count of 2, the first Release leaves 1 and the second removes the client. When the last
  // client goes, only the strong pointer is dropped; the entry itself stays until Leave finds the
  // object gone. everHeld keeps the client's name, so the path goes on answering NoSuchObject to
  // it.
  if (--count->second == 0) clients.erase(count);
  if (clients.empty()) entry->second.strong.reset();
}

void CBusServer::LockServer(bool lock)
{
  // Indexing creates a zero entry for a client without locks, which the refusal below erases
  // again. After two locks, two unlocks succeed and a third is refused, so no client can undo
  // another's lock.
  auto& mine = locks_[Caller()];
  if (lock) {
    ++mine;
    automation::CLumbrelModuleFree::Instance().Lock();
    return;
  }
  if (mine == 0) {
    locks_.erase(Caller());
    ThrowStatus(automation::Failure(automation::ErrorKind::Refused, L"this client holds no lock of the server"));
  }
  if (--mine == 0) locks_.erase(Caller());
  automation::CLumbrelModuleFree::Instance().Unlock();
}

void CBusServer::Retire(std::string path)
{
  const auto entry = entries_.find(path);
  if (entry == entries_.end()) return;
  // Taken out of both tables before the object is let go, so that anything its destruction
  // triggers no longer finds this entry.
  Entry taken = std::move(entry->second);
  entries_.erase(entry);
  const auto key = byKey_.find(taken.key);
  // The address may by now be mapped to a newer export, whose mapping must stay.
  if (key != byKey_.end() && key->second == path) byKey_.erase(key);
  if (taken.exported) {
    taken.exported->retired = true;
    retired_.push_back({std::move(taken.exported), std::move(taken.everHeld)});
  }
  // The object may go now; what it owns may then go too.
  taken.strong.reset();
}

void CBusServer::RetireUnheld()
{
  // Releasing one object can free the objects it owned, so repeat until nothing changes.
  bool changed = true;
  while (changed) {
    changed = false;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      // An object without clients stays exported while its owner keeps it alive, so handing it out
      // again gives the same path.
      if (it->second.clients.empty() && it->second.weak.expired()) {
        Retire(it->first);
        changed = true;
        // Retire has erased the element the iterator stands on, so the search starts again from
        // the beginning.
        break;
      }
    }
  }
}

void CBusServer::ClientGone(const std::string& client)
{
  allowed_.erase(client);
  for (auto& [path, entry] : entries_) {
    entry.everHeld.erase(client);
    if (entry.clients.erase(client) > 0 && entry.clients.empty()) entry.strong.reset();
  }
  for (auto& item : retired_) item.everHeld.erase(client);
  const auto locks = locks_.find(client);
  if (locks != locks_.end()) {
    const long count = locks->second;
    locks_.erase(locks);
    // The module's lock count is shared by all clients, so exactly as many locks are returned as
    // this one still held.
    for (long i = 0; i < count; ++i) automation::CLumbrelModuleFree::Instance().Unlock();
  }
  // If the departure is noticed during a call, both steps are left to the end of that call and to
  // later collections.
  if (running_.empty()) {
    RetireUnheld();
    CollectRetired();
  }
}

}  // namespace automation_dbus
