#pragma once
// ActionScript 2 byte code the engine writes itself.

#include "bit_writer.h"

namespace velloc {

// The body of a DoAction tag that runs `this._lockroot = true;`.
Bytes LockRootActions();

}  // namespace velloc
