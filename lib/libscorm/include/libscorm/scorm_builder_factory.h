#pragma once
// The package builder for the LMS the user picked.

#include <memory>

#include "libscorm/scorm_builder.h"
#include "libscorm/scorm_settings.h"

namespace libscorm {

// By the LMS version of the settings' LMS settings: 0 SCORM 1.2, 1 SCORM 2004 (whatever the
// edition), 2 AICC, 3 Blackboard. An empty pointer for any other version, and when the settings
// hold no LMS settings. The builder keeps a reference to the settings, which must outlive it.
std::shared_ptr<IScormBuilder> CreateScormBuilder(const CScormSettings& settings);

}  // namespace libscorm
