#pragma once
// The one engine library the program will load: the file the machine hive registers for the
// engine's in-process class, after realpath, a regular file that neither group nor others may
// write. A path from anywhere else loads only when it names that very file.

#include <string>

namespace velloc_adapter {

// True with the resolved path; false with the reason ("Can't find Velloc registry entry" when
// nothing is registered).
bool ResolveRegisteredEngine(std::wstring& path, std::wstring& problem);

// Whether `path` (absolute) resolves to the registered engine library.
bool IsRegisteredEngine(const std::wstring& path);

}  // namespace velloc_adapter
