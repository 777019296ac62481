#pragma once
// The automation objects on the session bus. The root object offers the three creatable
// classes; every other object is exported when it is first handed to a client, under
// /com/torvane/Tessaly6/<Class>/<n> with a number that is never used again.
//
// Lifetime: every path handed to a client counts as one reference of that client's unique
// name. Release drops one; when the name leaves the bus, all of its references and server
// locks go with it. An object stays exported while a client or its owner holds it. Only the
// user the server runs as is served.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <sdbus-c++/sdbus-c++.h>

#include "automation/status.h"
#include "automation_dbus/names.h"

namespace automation {
class CAs3GenerationSettings;
class CCompressionSettings;
class CCore;
class CEditorDialog;
class CQuiz;
class CQuizPlugins;
class CSettings;
class CSkin;
class CSkins;
}  // namespace automation

namespace automation_dbus {

// The bus error a status answers with; empty for Ok.
std::string ErrorName(automation::Status status);
// The bus error of a failure's recorded kind.
std::string ErrorName(automation::ErrorKind kind);

// Whether a caller running as that user may use the server: only the server's own user.
bool IsCallerAllowed(uid_t callerUid);

// Path arguments are absolute or empty (where empty has a meaning of its own).
bool IsAcceptedPathArgument(const std::wstring& path);

class CExportBase;
class CRootObject;

class CBusServer {
public:
  // Exports the root object on the connection, which the caller dispatches (on the thread
  // that owns the automation objects) and keeps alive longer than the server.
  explicit CBusServer(sdbus::IConnection& connection);
  // Unexports every object and drops every client's references and locks.
  ~CBusServer();
  CBusServer(const CBusServer&) = delete;
  CBusServer& operator=(const CBusServer&) = delete;

  // Asks for the service name, after the root object is there. False when the bus does not
  // give it (another process owns it).
  bool RequestName();

  // Frees the objects that left the bus once no client that was handed their path is
  // connected any more: until then their path answers NoSuchObject. The event loop calls it
  // between dispatches (calls also do it on entry).
  void CollectRetired();

  // How the server learns a caller's user; the default asks the bus for the sender's
  // credentials. Tests put a foreign user here.
  void SetCallerUidSource(std::function<uid_t(const sdbus::Message&)> source);

  // Paths exported now, and the references a client holds on one.
  std::vector<std::string> ExportedPaths() const;
  long ReferencesOf(const std::string& client, const std::string& path) const;

  // --- Used by the exported objects ---

  // Runs one member for the caller of the message: checks the caller, counts the nesting,
  // and retires the objects nobody holds any more when the outermost call ends.
  void Enter(const sdbus::Message* message, CExportBase* self);
  void Leave();

  // Exports the object when needed and counts one reference of the current caller.
  sdbus::ObjectPath Hand(const std::shared_ptr<automation::CCore>& object);
  sdbus::ObjectPath Hand(const std::shared_ptr<automation::CQuiz>& object);
  sdbus::ObjectPath Hand(const std::shared_ptr<automation::CSettings>& object);
  sdbus::ObjectPath Hand(const std::shared_ptr<automation::CCompressionSettings>& object);
  sdbus::ObjectPath Hand(const std::shared_ptr<automation::CSkins>& object);
  sdbus::ObjectPath Hand(const std::shared_ptr<automation::CSkin>& object);
  sdbus::ObjectPath Hand(const std::shared_ptr<automation::CAs3GenerationSettings>& object);
  sdbus::ObjectPath Hand(const std::shared_ptr<automation::CQuizPlugins>& object);
  sdbus::ObjectPath Hand(const std::shared_ptr<automation::CEditorDialog>& object);
  // The path of an object named in a signal: exported when needed, no reference counted.
  sdbus::ObjectPath PathOf(const std::shared_ptr<automation::CQuiz>& object);

  // The server's own AS3 settings object at that path. Throws NoSuchObject for an unknown
  // path and InvalidArg for an object of another class.
  std::shared_ptr<automation::CAs3GenerationSettings> FindAs3Settings(const std::string& path) const;

  // Root members.
  void Release(const std::string& path);
  void LockServer(bool lock);

  // Signals of an exported object; nothing when the object is no longer exported.
  CExportBase* FindExport(const std::string& path) const;

private:
  struct Entry {
    std::string path;
    const void* key = nullptr;
    const std::type_info* type = nullptr;
    std::weak_ptr<void> weak;
    std::shared_ptr<void> strong;  // while any client holds the path
    std::map<std::string, long> clients;
    std::set<std::string> everHeld;  // clients that were handed the path
    std::unique_ptr<CExportBase> exported;
  };
  struct Retired {
    std::unique_ptr<CExportBase> exported;
    std::set<std::string> everHeld;
  };

  template <typename Object>
  Entry& Export(const std::shared_ptr<Object>& object, const char* className);
  template <typename Object>
  sdbus::ObjectPath HandTo(const std::shared_ptr<Object>& object, const char* className);
  // By value: callers pass keys of the table it erases from.
  void Retire(std::string path);
  void RetireUnheld();
  void ClientGone(const std::string& client);
  const std::string& Caller() const;

  sdbus::IConnection& connection_;
  std::unique_ptr<CRootObject> root_;
  std::map<std::string, Entry> entries_;
  std::map<const void*, std::string> byKey_;
  std::vector<Retired> retired_;
  std::map<std::string, long> locks_;
  std::map<std::string, bool> allowed_;  // by unique name, which the bus never gives twice
  std::vector<std::string> callers_;
  std::vector<CExportBase*> running_;
  std::uint64_t lastNumber_ = 0;
  std::function<uid_t(const sdbus::Message&)> uidSource_;
  sdbus::Slot nameWatch_;
};

}  // namespace automation_dbus
