#pragma once
// The server side of a local server program started with "-Embedding", and the registration
// steps its command line asks for.

#include <functional>
#include <string>

#include <registry_store/store.h>

namespace localserver {

// Serves the classes that this process registered with CLSCTX_LOCAL_SERVER to the client on
// standard input and output, until the client closes the connection. Standard output is
// moved to standard error first, so nothing the server prints can break a message.
// Answers the process exit code.
int RunServer();

// A server's "/RegServer" step: registers it with the absolute path of its own program. On a
// failure it says why on standard error, with the name and the hive's path. Answers the exit code.
int RunRegistration(const char* name, const std::function<registry_store::LONG(const std::wstring& program)>& registration);
// A server's "/UnregServer" step, reported the same way.
int RunUnregistration(const char* name, const std::function<registry_store::LONG()>& unregistration);

}  // namespace localserver
