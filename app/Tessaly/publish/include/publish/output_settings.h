/*
 * Keeps one run's publishing choices in memory behind an abstract interface, so callers depend on
 * the accessors and not on how the values are held. Each setter replaces a single field and the
 * matching getter returns a copy, with no notification, locking or storage access. Only the Flash
 * version is checked on the way in; sizes, frame rate and colour are kept exactly as passed, zero
 * and negative sizes included.
 */
#pragma once
// The options of the player movie and of the files written around it.

#include <cstdint>

#include "publish/publish_defaults.h"

namespace publish {

class IOutputSettings {
public:
  // Virtual, so an implementation can be deleted through a pointer to this interface.
  virtual ~IOutputSettings() = default;
  // A colour as the colour dialog gives it: red in the low byte.
  virtual std::uint32_t GetBackgroundColor() const = 0;
  // With red in the low byte, pure red is 0x000000FF and pure blue is 0x00FF0000.
  virtual void SetBackgroundColor(std::uint32_t color) = 0;
  virtual int GetMovieWidth() const = 0;
  virtual void SetMovieWidth(int width) = 0;
  virtual int GetMovieHeight() const = 0;
  virtual void SetMovieHeight(int height) = 0;
  virtual int GetFrameRate() const = 0;
  virtual void SetFrameRate(int frameRate) = 0;
  virtual bool GetAutoSize() const = 0;
  virtual void SetAutoSize(bool autoSize) = 0;
  virtual bool GetGenerateExeFile() const = 0;
  virtual void SetGenerateExeFile(bool generate) = 0;
  virtual bool GetGenerateHtmlFile() const = 0;
  virtual void SetGenerateHtmlFile(bool generate) = 0;
  virtual bool GetGenerateXHtmlFile() const = 0;
  virtual void SetGenerateXHtmlFile(bool generate) = 0;
  virtual bool GetZipFiles() const = 0;
  virtual void SetZipFiles(bool zip) = 0;
  // The Word destination's "Show correct answers and quiz details"; never stored.
  virtual bool GetShowCorrectAnswers() const = 0;
  virtual void SetShowCorrectAnswers(bool show) = 0;
  virtual int GetFlashVersion() const = 0;
  // 8, 9 and 10 are kept; anything else is 10.
  virtual void SetFlashVersion(int version) = 0;
};

class COutputSettings : public IOutputSettings {
public:
  std::uint32_t GetBackgroundColor() const override { return backgroundColor_; }
  void SetBackgroundColor(std::uint32_t color) override { backgroundColor_ = color; }
  int GetMovieWidth() const override { return movieWidth_; }
  void SetMovieWidth(int width) override { movieWidth_ = width; }
  int GetMovieHeight() const override { return movieHeight_; }
  void SetMovieHeight(int height) override { movieHeight_ = height; }
  int GetFrameRate() const override { return frameRate_; }
  void SetFrameRate(int frameRate) override { frameRate_ = frameRate; }
  bool GetAutoSize() const override { return autoSize_; }
  // Leaves the stored width and height untouched, so they are still there when the flag is cleared
  // again.
  void SetAutoSize(bool autoSize) override { autoSize_ = autoSize; }
  bool GetGenerateExeFile() const override { return generateExeFile_; }
  void SetGenerateExeFile(bool generate) override { generateExeFile_ = generate; }
  bool GetGenerateHtmlFile() const override { return generateHtmlFile_; }
  // Does not clear the XHTML flag: the two are independent here and can both be true.
  void SetGenerateHtmlFile(bool generate) override { generateHtmlFile_ = generate; }
  bool GetGenerateXHtmlFile() const override { return generateXHtmlFile_; }
  void SetGenerateXHtmlFile(bool generate) override { generateXHtmlFile_ = generate; }
  bool GetZipFiles() const override { return zipFiles_; }
  void SetZipFiles(bool zip) override { zipFiles_ = zip; }
  bool GetShowCorrectAnswers() const override { return showCorrectAnswers_; }
  void SetShowCorrectAnswers(bool show) override { showCorrectAnswers_ = show; }
  int GetFlashVersion() const override { return flashVersion_; }
  void SetFlashVersion(int version) override
  {
    // The whole range test picks the value: 9 stays 9, while 7 or 11 becomes the default. A
    // rejected version does not leave the earlier one in place.
    flashVersion_ = version >= 8 && version <= 10 ? version : kDefaultFlashVersion;
  }

private:
  // There is no constructor, so these initialisers are what give a new object defined values; a
  // field added without one would start indeterminate.
  bool generateHtmlFile_ = kDefaultGenerateHtmlFile;
  bool generateXHtmlFile_ = kDefaultGenerateXHtmlFile;
  bool generateExeFile_ = kDefaultGenerateExeFile;
  bool zipFiles_ = kDefaultZipFiles;
  int movieWidth_ = kDefaultMovieWidth;
  int movieHeight_ = kDefaultMovieHeight;
  bool autoSize_ = kDefaultAutoSize;
  int frameRate_ = kDefaultFrameRate;
  std::uint32_t backgroundColor_ = kDefaultBackgroundColor;
  // Set without passing through the setter's check, so the constant itself has to lie within 8 to
  // 10.
  int flashVersion_ = kDefaultFlashVersion;
  bool showCorrectAnswers_ = false;
};

}  // namespace publish
