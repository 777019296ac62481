/*
 * Builds an AICC package by filling in the template's course files instead of writing a manifest.
 * The base build calls WriteCourseFiles once the template is unpacked, then replaces the other
 * placeholders in the files whose paths are returned here. The free functions first shape a title
 * or description for the line-based or CSV file it lands in.
 */
#include "libscorm/aicc_builder.h"

#include "kmtutils/paths.h"

namespace libscorm {

// Keeps a value on one line: "a\r\nb" becomes "a b", while "a\n\nb" gets two spaces.
std::wstring FlattenCourseValue(const std::wstring& value)
{
  std::wstring flat;
  flat.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const wchar_t c = value[i];
    if (c == L'\r' && i + 1 < value.size() && value[i + 1] == L'\n') continue;  // CR LF is one break
    flat += (c == L'\r' || c == L'\n') ? L' ' : c;
  }
  return flat;
}

// A leading "[", ";" or "#" gets a space before it, so "[Intro]" becomes " [Intro]".
std::wstring CourseTextLine(const std::wstring& value)
{
  const std::wstring flat = FlattenCourseValue(value);
  return !flat.empty() && (flat[0] == L'[' || flat[0] == L';' || flat[0] == L'#') ? L' ' + flat : flat;
}

// Doubles quotes as CSV requires: 5" disk becomes 5"" disk. The enclosing quotes are the
// template's.
std::wstring QuoteCourseValue(const std::wstring& value)
{
  std::wstring quoted;
  for (const wchar_t c : FlattenCourseValue(value)) {
    quoted += c;
    if (c == L'"') quoted += L'"';
  }
  return quoted;
}

CAiccBuilder::CAiccBuilder(const CScormSettings& settings) : CScormBuilder(settings) {}

CAiccBuilder::~CAiccBuilder() = default;

void CAiccBuilder::WriteCourseFiles(const std::wstring&)
{
  const CLmsSettings& lms = GetLmsSettings();
  // course.crs keeps one value a line, and its description line never reads as a header.
  ReplaceFieldsInFile(GetPackagePath(L"course.crs"), {
                                                         {L"{COURSE_CREATOR}", FlattenCourseValue(lms.GetCourseCreator())},
                                                         {L"{COURSE_DESCRIPTION}", CourseTextLine(lms.GetDescription())},
                                                         {L"{COURSE_ID}", FlattenCourseValue(lms.GetCourseId())},
                                                         {L"{COURSE_TITLE}", FlattenCourseValue(lms.GetCourseTitle())},
                                                     });
  // course.des is CSV whose text fields are double-quoted in the template.
  ReplaceFieldsInFile(GetPackagePath(L"course.des"), {
                                                         {L"{COURSE_DESCRIPTION}", QuoteCourseValue(lms.GetDescription())},
                                                         {L"{COURSE_TITLE}", QuoteCourseValue(lms.GetCourseTitle())},
                                                     });
}

// The name is fixed because the base version would read template.xml, which an AICC build does not
// open.
std::wstring CAiccBuilder::GetIndexFilePath(const std::wstring& workFolder)
{
  return kmtutils::AddTrailingSlash(workFolder) + L"index.html";
}

std::wstring CAiccBuilder::GetLmsFilePath(const std::wstring& workFolder)
{
  return kmtutils::AddTrailingSlash(workFolder) + L"common.js";
}

// The build writes no manifest for this kind.
void CAiccBuilder::WriteManifest(const std::wstring&) {}

std::wstring CAiccBuilder::GetTemplateFileName() const { return L"aicc.tpl"; }

}  // namespace libscorm
