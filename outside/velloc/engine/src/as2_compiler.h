#pragma once
// The ActionScript 2 the system generates, compiled to AVM1 byte code: variables, assignments
// to variables and members, `+=`, calls, `new`, `if`/`else` on `==`/`!=`, functions and
// `return`, string, number and constant literals. Everything else is refused with the line.

#include <cstdint>
#include <string>
#include <string_view>

#include "bit_writer.h"

namespace velloc {

// Names the engine hands out to literals moved out of functions too large for
// DefineFunction; one counter per movie keeps them apart across scripts.
struct ScriptNames {
  std::uint32_t nextConstant = 0;
};

// The body of a DoAction tag (ending with ActionEnd) for the UTF-8 script `text`. Throws
// CEngineError "<name>, line N: reason", name being the script's id or include file.
Bytes CompileActionScript(const std::string& name, std::string_view text, ScriptNames& names);

// The body of a DoAction tag that opens the URL in the target window.
Bytes GetUrlActions(const std::string& url, const std::string& target);
// The body of a DoAction tag that stops the timeline.
Bytes StopActions();

}  // namespace velloc
