#pragma once
// The engine's in-process class over its C API, as the platform would have created it from
// the library registered under the class's "InprocServer32" key. The class serves only while
// that key exists; the library is loaded (only from the registered file) when a movie is
// first loaded or the version read, so the properties set before that always succeed.

#include <win32/constants.h>

namespace velloc_adapter {

// Adds the class to this process's in-process class table; answers the cookie that
// localserver::RevokeClassObject takes.
win32::DWORD RegisterEngineClass();

}  // namespace velloc_adapter
