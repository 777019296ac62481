#pragma once
// Test helpers: answer documents and a compact text of what was read from them.

#include <string>

#include <libtvonline/service_answer.h>
#include <libtvonline/storage.h>

namespace tvonline_test {

constexpr char kNs[] = "http://www.torvane.com/online/service";

// A whole answer around `children`; xsi is declared, and "o" names the service namespace.
inline std::string Answer(const std::string& children)
{
  return std::string("<?xml version='1.0' encoding='UTF-8'?>\n<TorvaneOnlineService xmlns='") + kNs +
         "' xmlns:o='" + kNs + "' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'>" + children +
         "</TorvaneOnlineService>";
}

// One quiz of the storage, as the service lists it.
constexpr char kResource[] =
    "<resource id='7' title='Quiz' type='quiz' url='https://h/q/7' creationTime='2001-09-09T01:46:40Z'/>";

std::string Narrow(const std::wstring& text);

// "title|id|type|url|time|read|write", each permission as 1, 0 or - (absent).
std::string Describe(const libtvonline::IResource& resource);
std::string Describe(const libtvonline::ResourceList& resources);

}  // namespace tvonline_test
