/*
 * Resets out-of-range LMS numbers to 0, creates relative file entries and decides whether a
 * package reports results.
 */
#include "libscorm/lms_settings.h"
#include "libscorm/scorm_settings.h"

namespace libscorm {

// Not a clamp to the nearest limit: 3 stays 3, but 4 becomes 0.
std::uint32_t ValidateLmsVersion(std::uint32_t value) { return value < 4 ? value : 0; }

std::uint32_t ValidateScormEdition(std::uint32_t value) { return value < 3 ? value : 0; }

std::shared_ptr<CRelativeFile> CreateRelativeFile(const std::wstring& path, const std::wstring& relativeFolder)
{
  return std::make_shared<CRelativeFile>(path, relativeFolder);
}

void CMovieFiles::AddFile(const std::wstring& path, const std::wstring& relativeFolder)
{
  files_.push_back(CreateRelativeFile(path, relativeFolder));
}

bool CScormSettings::IsReporting() const
{
  // For a quiz package graded_ alone decides; the LMS report flags are not consulted.
  if (quizPackage_) return graded_;
  return lmsSettings_ && (lmsSettings_->GetReportQuiz() || lmsSettings_->GetReportSlideViews());
}

}  // namespace libscorm
