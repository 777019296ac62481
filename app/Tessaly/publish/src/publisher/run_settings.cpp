/*
 * Lets a run work either on the live output settings or on a private copy. Until TakeOutputCopy is
 * called both getters forward to the live object; afterwards they return the copy, and later edits
 * on either side no longer reach the other.
 */
#include "publish/run_settings.h"

namespace publish {

// Copies property by property through the interface, so a property added to it must be added here
// too.
COutputSettings CopyOutputSettings(const IOutputSettings& from)
{
  COutputSettings copy;
  copy.SetBackgroundColor(from.GetBackgroundColor());
  copy.SetMovieWidth(from.GetMovieWidth());
  copy.SetMovieHeight(from.GetMovieHeight());
  copy.SetFrameRate(from.GetFrameRate());
  copy.SetAutoSize(from.GetAutoSize());
  copy.SetGenerateExeFile(from.GetGenerateExeFile());
  copy.SetGenerateHtmlFile(from.GetGenerateHtmlFile());
  copy.SetGenerateXHtmlFile(from.GetGenerateXHtmlFile());
  copy.SetZipFiles(from.GetZipFiles());
  copy.SetShowCorrectAnswers(from.GetShowCorrectAnswers());
  copy.SetFlashVersion(from.GetFlashVersion());
  return copy;
}

void CRunSettings::TakeOutputCopy()
{
  output_ = CopyOutputSettings(live_.GetOutputSettings());
  copied_ = true;
}

const IOutputSettings& CRunSettings::GetOutputSettings() const
{
  return copied_ ? static_cast<const IOutputSettings&>(output_) : live_.GetOutputSettings();
}

IOutputSettings& CRunSettings::GetOutputSettings()
{
  return copied_ ? static_cast<IOutputSettings&>(output_) : live_.GetOutputSettings();
}

}  // namespace publish
