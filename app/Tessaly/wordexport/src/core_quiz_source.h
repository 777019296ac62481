#pragma once
// The program's source of the exported quiz: the publishing core.

#include <memory>

#include "wordexport/quiz_source.h"

namespace libLumbrel {
class ICore;
}

namespace wordexport {

// Opens the core's current quiz once more from its file. The core is not owned; null gives a
// source that fails to open.
std::unique_ptr<IQuizSource> CreateCoreQuizSource(libLumbrel::ICore* core);

}  // namespace wordexport
