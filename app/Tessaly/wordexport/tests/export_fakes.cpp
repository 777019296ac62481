#include "export_fakes.h"

#include <sstream>

#include "kmtutils/encoding.h"

namespace wordexport_tests {

void CRecordingListener::OnOperation(const wchar_t* text)
{
  log_.push_back("operation " + kmtutils::WStringToUtf8(text));
}

void CRecordingListener::OnProgress(float fraction)
{
  fractions.push_back(fraction);
  std::ostringstream text;
  text << "progress " << fraction;
  log_.push_back(text.str());
}

EventLog CRecordingHost::Ends() const
{
  EventLog ends;
  for (const auto& event : log)
    if (event == "finish" || event == "box")
      ends.push_back(event);
  return ends;
}

const char* TypeName(int kind)
{
  static const char* const names[] = {
      "True/False",   "Multiple choice",      "Multiple response", "Type in",
      "Matching",     "Sequence",             "Numeric",           "Fill in the blank",
      "Multiple choice text", "Word bank",    "Essay",             "Hotspot",
      "Likert scale", "Yes/No",               "Pick one",          "Pick many",
      "Short answer", "Numeric (survey)",     "Ranking",           "Matching (survey)",
      "Which word",   "Blank slide",          "Fill in the blank (survey)", "Multiple choice text (survey)",
  };
  return names[kind];
}

std::vector<std::string> EventsStartingWith(const EventLog& log, const std::string& prefix)
{
  std::vector<std::string> found;
  for (const auto& event : log)
    if (event.rfind(prefix, 0) == 0)
      found.push_back(event);
  return found;
}

}  // namespace wordexport_tests
