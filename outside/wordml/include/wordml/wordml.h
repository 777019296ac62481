#pragma once
// The Word the export drives on Linux: it writes WordprocessingML (.docx) files itself, in
// the export's own process.

#include <memory>

#include "wordexport/word_application.h"

namespace wordml {

// A new Word application; never null.
std::shared_ptr<wordexport::IWordApplication> CreateApplication();

}  // namespace wordml
