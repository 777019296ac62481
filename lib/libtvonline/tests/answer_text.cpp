/*
 * Turns parsed resources into one-line texts, so that a test can compare a whole answer with a
 * single string. The list form joins the texts of the single form.
 */
#include "answer_text.h"

#include <libpxonline/text_encoding.h>

#include <optional>

namespace tvonline_test {

std::string Narrow(const std::wstring& text) { return libpxonline::WideToUtf8(text); }

namespace {

// An absent flag has to stay distinct from false, so it is tested before the value is read.
std::string Flag(std::optional<bool> flag) { return !flag ? "-" : *flag ? "1" : "0"; }

}  // namespace

std::string Describe(const libtvonline::IResource& resource)
{
  const libtvonline::IPermissions* permissions = resource.GetPermissions();
  return Narrow(resource.GetTitle()) + "|" + std::to_string(resource.GetId()) + "|" + Narrow(resource.GetType()) +
         "|" + Narrow(resource.GetUrl()) + "|" + std::to_string(resource.GetCreationTime()) + "|" +
         (permissions ? Flag(permissions->GetRead()) + "|" + Flag(permissions->GetWrite()) : "null");
}

std::string Describe(const libtvonline::ResourceList& resources)
{
  std::string out = "[";
  // The text is longer than its opening bracket once a resource has been added, so the first gets
  // no separator and an empty list gives "[]".
  for (const auto& resource : resources) out += (out.size() > 1 ? "; " : "") + Describe(*resource);
  return out + "]";
}

}  // namespace tvonline_test
