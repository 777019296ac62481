#pragma once
// ActionScript 2 statements and expressions compiled to AVM1 byte code: one constant pool per
// DoAction, DefineFunction2 with registers from SWF 7 (DefineFunction before), the timeline's
// global functions as their own actions. Errors name the script, the line and what was expected.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bit_writer.h"

namespace velloc {

// Names the engine hands out to literals moved out of functions too large for one function
// body; one counter per movie keeps them apart across scripts.
struct ScriptNames {
  std::uint32_t nextConstant = 0;
};

// The text of a file a script names: an `#include` path as written, or a class file
// ("a/b/C.as" for a.b.C) on the class path. No value when there is no such file.
using ScriptSource = std::function<std::optional<std::string>(const std::string& path)>;

// The body of a DoAction tag (ending with ActionEnd) for the UTF-8 script `text` of a movie of
// `swfVersion`. The classes the script names are compiled before it, each once per tag, as
// the authoring tool sets them up. Throws CEngineError "<name>, line N: reason", name being
// the script's id, its include file or the class file the fault is in.
Bytes CompileActionScript(const std::string& name, std::string_view text, ScriptNames& names, int swfVersion = 8,
                          const ScriptSource& source = nullptr);

// The body of a DoAction tag that opens the URL in the target window.
Bytes GetUrlActions(const std::string& url, const std::string& target);
// The body of a DoAction tag that stops the timeline.
Bytes StopActions();

}  // namespace velloc
