/*
 * Chooses the builder class from the LMS version in the settings and constructs it from those same
 * settings; the result is null when there are no LMS settings or the version has no case here.
 */
#include "libscorm/scorm_builder_factory.h"

#include "libscorm/aicc_builder.h"
#include "libscorm/blackboard_builder.h"
#include "libscorm/scorm_builder12.h"
#include "libscorm/scorm_builder2004.h"

namespace libscorm {

std::shared_ptr<IScormBuilder> CreateScormBuilder(const CScormSettings& settings)
{
  if (!settings.GetLmsSettings())
    return nullptr;
  switch (settings.GetLmsSettings()->GetLmsVersion()) {
  case kLmsScorm12:
    return std::make_shared<CScormBuilder12>(settings);
  case kLmsScorm2004:
    return std::make_shared<CScormBuilder2004>(settings);
  case kLmsAicc:
    return std::make_shared<CAiccBuilder>(settings);
  case kLmsBlackboard:
    return std::make_shared<CBlackboardBuilder>(settings);
  default:
    return nullptr;
  }
}

}  // namespace libscorm
