#pragma once
// The stand-in of the AS3 compiler server TarnSvr: its one class, which answers every
// compilation with a clear error because no ActionScript 3 compiler exists on this platform,
// and its registration under the class id the converter creates.

#include <string>

#include <localserver/object.h>
#include <registry_store/store.h>

namespace tarnsvr {

// The description of every failed compilation, and the compiler's log.
extern const wchar_t kCompilationUnavailable[];

// A new object of the class: ITarnMovie with its event source ITarnMovieEvents.
localserver::ObjectPtr CreateTarnMovie();

// Serves the class to the client that started this process.
void RegisterClassObjects();

enum class ServerCommand { Serve, Register, Unregister };

// "/RegServer" or "-RegServer" registers, "/UnregServer" or "-UnregServer" unregisters (case
// ignored); any other argument list serves.
ServerCommand ParseCommandLine(int argc, const char* const* argv);

// Writes the class with `program` (absolute) as its local server; the class has no ProgID.
// Answers a Win32 error code.
registry_store::LONG RegisterServer(const std::wstring& program);
registry_store::LONG UnregisterServer();

}  // namespace tarnsvr
