/*
 * Builds an error's text from its place, leaving out a zero line and, when the element is empty,
 * both line and element.
 */
#include "engine_error.h"

namespace velloc {

namespace {

std::string Compose(const Place& place, const std::string& reason)
{
  if (place.element.empty()) return reason;
  std::string text;
  if (place.line != 0) text = "line " + std::to_string(place.line) + ", ";
  return text + "<" + place.element + ">: " + reason;
}

}  // namespace

CEngineError::CEngineError(const Place& place, const std::string& reason) : std::runtime_error(Compose(place, reason)) {}

}  // namespace velloc
