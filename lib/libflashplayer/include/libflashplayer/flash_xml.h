#pragma once
// The ExternalInterface XML of calls and values: the request "<invoke name=.. returntype="xml">
// <arguments>...</arguments></invoke>" and the value elements, written and read through the
// XML document wrapper.

#include <string>

#include <boost/shared_ptr.hpp>

#include "libflashplayer/flash_call.h"
#include "libflashplayer/flash_types.h"

namespace libflashplayer {

// The request text, a line break between every two adjacent tags (CallFunction of the player
// takes them out). LF and CR inside texts and keys are written as "&#10;" and "&#13;", so
// removing the breaks leaves every string whole.
std::wstring BuildInvokeRequest(const CExternalInterfaceCall& call);

// The value text, free of raw CR and LF; those inside texts and keys stay as references.
std::wstring BuildReturnValue(const IFlashType& value);

class CFlashRequestParser {
public:
  // No message; thrown by value.
  class CParseError {
  public:
    virtual ~CParseError() = default;
  };

  // CParseError for text that does not parse, a root other than "invoke", a missing "name",
  // an unknown value element or a number with characters left over; std::out_of_range for a
  // "property" without a child element. A document the XML wrapper refuses (a DOCTYPE,
  // nesting too deep) raises its xmldoc::CXmlException.
  static boost::shared_ptr<CExternalInterfaceCall> ParseRequest(const std::wstring& text);
  // The same for one value element as the root; the empty text raises CParseError.
  static boost::shared_ptr<IFlashType> ParseReturnValue(const std::wstring& text);
};

}  // namespace libflashplayer
