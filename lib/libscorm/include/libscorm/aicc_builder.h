#pragma once
// AICC packages (LMS version 2): the template "aicc.tpl" with the course files course.crs,
// course.des, course.au and course.cst, a start page and the HACP script; no manifest. The
// build fills the course's identity into course.crs and course.des.

#include "libscorm/scorm_builder.h"

namespace libscorm {

class CAiccBuilder : public CScormBuilder {
public:
  explicit CAiccBuilder(const CScormSettings& settings);
  ~CAiccBuilder() override;

protected:
  void WriteCourseFiles(const std::wstring& workFolder) override;
  std::wstring GetIndexFilePath(const std::wstring& workFolder) override;
  std::wstring GetLmsFilePath(const std::wstring& workFolder) override;
  void WriteManifest(const std::wstring& manifestPath) override;
  std::wstring GetTemplateFileName() const override;
};

// The course files are CSV and INI text: a value that holds a line break would start a new
// record, so line breaks (CR, LF, both) become one space each.
std::wstring FlattenCourseValue(const std::wstring& value);
// A free-text line of course.crs: flattened, and one space before a first "[", ";" or "#",
// which would read as a group header or a comment.
std::wstring CourseTextLine(const std::wstring& value);
// A value for a double-quoted CSV field: flattened, and each '"' doubled.
std::wstring QuoteCourseValue(const std::wstring& value);

}  // namespace libscorm
