#pragma once

namespace xerces_platform {

// Initialises Xerces-C for the whole process and terminates it on destruction.
// Create exactly one, in main (or the test main), before any XML is parsed or written;
// the XML layers are called with dont_initialize and never initialise it themselves.
class CInitializer {
public:
  CInitializer();
  ~CInitializer();
  CInitializer(const CInitializer&) = delete;
  CInitializer& operator=(const CInitializer&) = delete;
};

}  // namespace xerces_platform
