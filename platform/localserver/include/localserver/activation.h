#pragma once
// Object creation by class id, the way the platform's CoCreateInstance creates objects:
// classes this process registered itself, in-process classes, and local servers started from
// the machine hive's "LocalServer32" command.
//
// One child process serves every object that this process makes from one command while any of
// them lives; dropping the last one closes the connection, and the server ends. Failures are
// HRESULTs, never hangs: a server that does not answer within the start-up time is stopped.

#include <chrono>
#include <functional>
#include <string>

#include "localserver/object.h"

namespace localserver {

using Factory = std::function<ObjectPtr()>;

// Registers a class of this process. CLSCTX_LOCAL_SERVER: the class that this process serves
// to its clients (see RunServer); its own creations of it get an object of this process too.
// CLSCTX_INPROC_SERVER: a class created in process, found only while the class's
// "InprocServer32" key is in the registry, as a library registered there would be.
// Answers a cookie for RevokeClassObject.
DWORD RegisterClassObject(const CLSID& clsid, Factory factory, DWORD clsctx);
void RevokeClassObject(DWORD cookie);

// S_OK with the object; REGDB_E_CLASSNOTREG when no class fits the context;
// CO_E_SERVER_EXEC_FAILURE when the server's program is missing, relative, cannot start or
// does not answer in time; the server's answer otherwise (CLASS_E_CLASSNOTAVAILABLE,
// E_NOINTERFACE). The bitness flags are taken as met.
HRESULT CoCreateInstance(const CLSID& clsid, DWORD clsctx, const IID& iid, ObjectPtr& object);

// The class of a ProgID from its "CLSID" key; CO_E_CLASSSTRING when it is not registered.
HRESULT CLSIDFromProgID(const std::wstring& prog_id, CLSID& clsid);

// The answer of this process's LOCAL_SERVER classes to a client's creation request.
CallResult CreateServedObject(const CLSID& clsid, const IID& iid);

// How long a local server may take to start and answer a creation (10 s unless set).
void SetStartupTimeout(std::chrono::milliseconds timeout);
std::chrono::milliseconds StartupTimeout();

// The program path of a "LocalServer32" command: the whole text, or the part in double
// quotes when it starts with one. Empty when the command is empty or the quote is not closed.
std::wstring LocalServerProgram(const std::wstring& command);

}  // namespace localserver
