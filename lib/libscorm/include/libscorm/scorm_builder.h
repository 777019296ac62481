#pragma once
// The run of one package build, common to every LMS kind. A build makes a private work
// folder, extracts the kind's template archive into it, fills the placeholders of the start
// page (and, for a slide package, of the LMS script "res/common.js"), lets the kind write its
// manifest or course files, copies the movie files in and finally puts the package in the
// place of the output folder. Every failure becomes one error text; the work folder is
// removed in every case, and the output folder changes only when the whole package is ready.
//
// A kind derives from CScormBuilder and supplies its template archive's name and its
// manifest; the other steps have defaults it may replace.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kmtutils/placeholders.h"
#include "libscorm/output_files.h"
#include "libscorm/scorm_exception.h"
#include "libscorm/scorm_settings.h"
#include "libscorm/template_info.h"

namespace libscorm {

class IScormBuilder {
public:
  virtual ~IScormBuilder() = default;
  // Runs the whole build; false with the error text set when it failed.
  virtual bool Build() = 0;
  // Empty after a success.
  virtual const std::wstring& GetErrorText() const = 0;
  // What the last successful build wrote; empty after a failure.
  virtual const IOutputFiles& GetOutputFiles() const = 0;
};

class CScormBuilder : public IScormBuilder {
public:
  // The settings are kept by reference and must outlive the builder.
  explicit CScormBuilder(const CScormSettings& settings);
  ~CScormBuilder() override;
  CScormBuilder(const CScormBuilder&) = delete;
  CScormBuilder& operator=(const CScormBuilder&) = delete;

  // Error texts: a CScormException's own text; a standard exception's message behind
  // "out_of_range exception: ", "logic_error exception: ", "bad_alloc exception: " or
  // "exception exception: "; anything else "unknown exception".
  bool Build() override;
  const std::wstring& GetErrorText() const override { return errorText_; }
  const IOutputFiles& GetOutputFiles() const override { return outputFiles_; }

  // "RRGGBB" in lower-case hexadecimal of a COLORREF (0x00BBGGRR); the top byte is ignored.
  static std::wstring FormatColor(std::uint32_t color);
  // Fixed notation with ten decimals, trailing zeros and a last point cut, in any locale:
  // 1.0 gives "1", 0.3333333333333 gives "0.3333333333".
  static std::wstring FormatReal(double value);

protected:
  virtual COutputFiles& GetOutputFileList() { return outputFiles_; }
  // AICC's course files; called for that kind only, after the template is extracted.
  virtual void WriteCourseFiles(const std::wstring& workFolder);
  // At the package root.
  virtual std::wstring GetManifestFileName() const;
  // The work folder and the template's index file.
  virtual std::wstring GetIndexFilePath(const std::wstring& workFolder);
  // The work folder and "res/common.js".
  virtual std::wstring GetLmsFilePath(const std::wstring& workFolder);
  // Writes the manifest at the path; called for every kind but AICC, after the placeholders.
  virtual void WriteManifest(const std::wstring& manifestPath) = 0;
  // "scorm12.tpl" and its kind: the archive's name in the templates folder and among the
  // program's own templates.
  virtual std::wstring GetTemplateFileName() const = 0;
  // 13 letters and digits, the first a letter, drawn from kmtutils' random source.
  virtual std::wstring MakeIdentifier();
  // The schema set whose files the package carries at its root: the folder "schemas/<set>/" of
  // the template archive, else of the program's own archive of that name. Empty for none.
  virtual std::wstring GetSchemaSet() const;

  const CScormSettings& GetSettings() const { return settings_; }
  // The settings' LMS settings; throws CScormException "lms settings must be set".
  const CLmsSettings& GetLmsSettings() const;
  // The work folder's "template.xml", read on first use and kept.
  std::shared_ptr<CTemplateInfo> GetTemplateInfo();
  // Ends with a separator while a build runs; empty otherwise.
  const std::wstring& GetWorkFolder() const { return workFolder_; }
  // Full paths inside the work folder of every file that goes into the package, in order.
  const std::vector<std::wstring>& GetPackageFiles() const { return packageFiles_; }
  // The names of the schema set's files at the package root, in byte order.
  const std::vector<std::wstring>& GetPackageSchemaFiles() const { return schemaFiles_; }

  // The work folder joined with a relative path from a template or the settings. Throws
  // CScormException "Unsafe path in package: " + path for an absolute path, a ".." part or
  // anything else that could leave the work folder.
  std::wstring GetPackagePath(const std::wstring& relative) const;
  // Copies a file into the work or staging folder, making the destination's folders and
  // writing it in place (those folders are the build's own). Throws "Can not create folder
  // for file: " + destination or "Can not copy file from " + source + " to " + destination.
  static void CopyFile(const std::wstring& source, const std::wstring& destination);
  // Fills the "{NAME}" fields of a UTF-8 file of the work folder in one pass (an inserted value
  // is never searched again), values as given. Throws "Can not read file: " or "Can not write
  // file: " + path.
  static void ReplaceFieldsInFile(const std::wstring& path, const kmtutils::PlaceholderMap& values);

private:
  void RunSteps();
  void CreateTempFolder();
  void CollectOutputFiles();
  void ExtractTemplate();
  void ExtractProgramArchive(const std::wstring& name, const std::wstring& folder) const;
  void CollectSchemaFiles();
  void ReplacePlaceholders(const std::wstring& path);
  std::wstring FormatQuizzes() const;
  void CopyMovieFiles();
  void CopyPackageToOutput();
  void RemoveWorkFolder();

  const CScormSettings& settings_;
  std::wstring errorText_;
  std::wstring workFolder_;
  COutputFiles outputFiles_;
  std::shared_ptr<CTemplateInfo> templateInfo_;
  std::vector<std::wstring> packageFiles_;
  std::vector<std::wstring> schemaFiles_;
};

// Folders of a build. EnsureFolder makes an absolute folder and its missing parents (false
// for a relative path); EnsureFolderForFile does so for a file's folder.
bool EnsureFolder(const std::wstring& path);
bool EnsureFolderForFile(const std::wstring& path);
// A new private folder "Torvane/<word>[number]" (else "Torvane<word>[number]") in the
// program's temporary folder, with a final separator; empty text when none can be made.
std::wstring MakeWorkFolder(const std::wstring& word);

}  // namespace libscorm
