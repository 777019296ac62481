/*
 * Keeps Xerces initialised for an object's lifetime; Xerces counts the calls, so lifetimes may
 * overlap.
 */
#include "xerces_platform/initializer.h"

#include <xercesc/util/PlatformUtils.hpp>

namespace xerces_platform {

CInitializer::CInitializer() { xercesc::XMLPlatformUtils::Initialize(); }

CInitializer::~CInitializer() { xercesc::XMLPlatformUtils::Terminate(); }

}  // namespace xerces_platform
