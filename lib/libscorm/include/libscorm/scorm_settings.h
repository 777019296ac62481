#pragma once
// The complete input of one package build: where it goes, which movie and files it carries,
// the page's look and the quiz facts. The caller fills it and keeps it alive while a builder
// made over it is used.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "libscorm/lms_settings.h"
#include "libscorm/quiz_info.h"

namespace libscorm {

// A file that travels with the movie: its source path and the folder below the package's
// data folder that receives it (empty: the data folder itself). It keeps its own file name.
class CRelativeFile {
public:
  CRelativeFile(std::wstring path, std::wstring relativeFolder)
      : path_(std::move(path)), relativeFolder_(std::move(relativeFolder))
  {
  }
  virtual ~CRelativeFile() = default;

  const std::wstring& GetPath() const { return path_; }
  const std::wstring& GetRelativeFolder() const { return relativeFolder_; }

private:
  std::wstring path_;
  std::wstring relativeFolder_;
};

std::shared_ptr<CRelativeFile> CreateRelativeFile(const std::wstring& path, const std::wstring& relativeFolder);

// The movie (always stored in the package as "movie.swf") and the further files, in the
// order added.
class CMovieFiles {
public:
  const std::wstring& GetMoviePath() const { return moviePath_; }
  void SetMoviePath(const std::wstring& path) { moviePath_ = path; }
  const std::vector<std::shared_ptr<CRelativeFile>>& GetFiles() const { return files_; }
  void AddFile(const std::wstring& path, const std::wstring& relativeFolder);

private:
  std::wstring moviePath_;
  std::vector<std::shared_ptr<CRelativeFile>> files_;
};

class CScormSettings {
public:
  CScormSettings() = default;
  virtual ~CScormSettings() = default;

  // The folder that receives the package. It must be absolute, and missing, empty or holding
  // an earlier package: a build never replaces a folder with other files in it.
  const std::wstring& GetOutputFolder() const { return outputFolder_; }
  void SetOutputFolder(const std::wstring& value) { outputFolder_ = value; }
  // An archive found here is used in place of the one the program carries.
  const std::wstring& GetTemplatesFolder() const { return templatesFolder_; }
  void SetTemplatesFolder(const std::wstring& value) { templatesFolder_ = value; }
  CMovieFiles& GetMovieFiles() { return movieFiles_; }
  const CMovieFiles& GetMovieFiles() const { return movieFiles_; }
  // A COLORREF (0x00BBGGRR).
  std::uint32_t GetBackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(std::uint32_t value) { backgroundColor_ = value; }
  // Shared with the caller's per-quiz settings.
  const std::shared_ptr<CLmsSettings>& GetLmsSettings() const { return lmsSettings_; }
  void SetLmsSettings(std::shared_ptr<CLmsSettings> value) { lmsSettings_ = std::move(value); }
  // Pixels.
  std::uint32_t GetWidth() const { return width_; }
  void SetWidth(std::uint32_t value) { width_ = value; }
  std::uint32_t GetHeight() const { return height_; }
  void SetHeight(std::uint32_t value) { height_ = value; }
  // Slides of a slide package.
  std::uint32_t GetSlideCount() const { return slideCount_; }
  void SetSlideCount(std::uint32_t value) { slideCount_ = value; }
  // Not owned.
  IQuizzesInfo* GetQuizzesInfo() const { return quizzesInfo_; }
  void SetQuizzesInfo(IQuizzesInfo* value) { quizzesInfo_ = value; }
  // The XML schema of the Blackboard manifest.
  const std::string& GetBlackboardSchema() const { return blackboardSchema_; }
  void SetBlackboardSchema(const std::string& value) { blackboardSchema_ = value; }
  // The movie fills the page: width and height are written as "100%".
  bool GetFullSize() const { return fullSize_; }
  void SetFullSize(bool value) { fullSize_ = value; }
  const std::wstring& GetViewedSlidesLabel() const { return viewedSlidesLabel_; }
  void SetViewedSlidesLabel(const std::wstring& value) { viewedSlidesLabel_ = value; }
  // One quiz rather than a slide show.
  bool IsQuizPackage() const { return quizPackage_; }
  void SetQuizPackage(bool value) { quizPackage_ = value; }
  // Not owned.
  IQuizInfo* GetQuizInfo() const { return quizInfo_; }
  void SetQuizInfo(IQuizInfo* value) { quizInfo_ = value; }
  bool IsGraded() const { return graded_; }
  void SetGraded(bool value) { graded_ = value; }

  // Whether the package reports a result: for a quiz package its graded flag, otherwise
  // whether the LMS settings report quizzes or slide views (false without LMS settings).
  bool IsReporting() const;

private:
  std::wstring outputFolder_;
  std::wstring templatesFolder_;
  CMovieFiles movieFiles_;
  std::uint32_t backgroundColor_ = 0xFFFFFFFF;
  std::shared_ptr<CLmsSettings> lmsSettings_;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::uint32_t slideCount_ = 0;
  IQuizzesInfo* quizzesInfo_ = nullptr;
  std::string blackboardSchema_;
  bool fullSize_ = true;
  std::wstring viewedSlidesLabel_;
  bool quizPackage_ = false;
  IQuizInfo* quizInfo_ = nullptr;
  bool graded_ = false;
};

}  // namespace libscorm
