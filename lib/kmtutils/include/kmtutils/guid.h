#pragma once
// GUID texts in the registry form, and fresh GUIDs from a replaceable source so that tests can
// pin the names made from them.

#include <functional>
#include <optional>
#include <string>

#include <win32/guid.h>

namespace kmtutils {

using win32::GUID;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", 38 upper-case characters; false leaves `text` as it was.
bool GuidToString(GUID guid, std::wstring& text);
// A new GUID's text; false, with `text` unchanged, when no GUID could be made.
bool CreateGuidString(std::wstring& text);

// A new GUID, or nothing when none can be made. Without a source of its own the process draws
// random version-4 GUIDs from the system.
using GuidSource = std::function<std::optional<GUID>()>;
std::optional<GUID> CreateGuid();

// Replaces the GUID source for its own lifetime and puts the previous one back afterwards.
class ScopedGuidSource {
public:
  explicit ScopedGuidSource(GuidSource source);
  ~ScopedGuidSource();
  ScopedGuidSource(const ScopedGuidSource&) = delete;
  ScopedGuidSource& operator=(const ScopedGuidSource&) = delete;

private:
  GuidSource previous_;
};

}  // namespace kmtutils
