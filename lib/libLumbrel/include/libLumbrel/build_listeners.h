#pragma once
// What a publish run reports while it works: the progress manager of the publishing side and
// the automation objects implement these.

#include <string>

namespace libLumbrel {

class ISwfGenerationListener {
public:
  virtual ~ISwfGenerationListener() = default;
  virtual void OnFlashGenerationStart() = 0;
  // As the compiler reports it.
  virtual void OnFlashGenerationProgress(double progress) = 0;
  virtual void OnFlashGenerationFinish() = 0;
};

class IVideoProcessingListener {
public:
  virtual ~IVideoProcessingListener() = default;
  virtual void OnConvertQuizVideoStart() = 0;
  // As the media encoder reports it, a fraction of 1.
  virtual void OnConvertQuizVideoProgress(double progress) = 0;
  virtual void OnConvertQuizVideoEnd() = 0;
};

class IQuizResourceConversionListener {
public:
  virtual ~IQuizResourceConversionListener() = default;
  // Steps 0 to 5 are the asset kinds; 6 is the SWF generation of an AS3 run.
  virtual void OnResourceConversionStart(unsigned step) = 0;
  virtual void OnResourceConversionProgress(float fractionDone) = 0;
  // Once after the fonts are embedded: the characters of the quiz that no installed font has,
  // which the movie draws as missing-glyph boxes. Not called when there are none.
  virtual void OnCharactersInNoFont(const std::wstring& characters) { (void)characters; }
};

class ICustomBuildStepListeners {
public:
  virtual ~ICustomBuildStepListeners() = default;
  virtual IVideoProcessingListener* GetVideoProcessingListener() const = 0;
  virtual ISwfGenerationListener* GetSwfGenerationListener() const = 0;
};

// The two listeners of a run, not owned; either may be null.
class CCustomBuildStepListeners : public ICustomBuildStepListeners {
public:
  CCustomBuildStepListeners(IVideoProcessingListener* video, ISwfGenerationListener* swf) : video_(video), swf_(swf) {}
  IVideoProcessingListener* GetVideoProcessingListener() const override { return video_; }
  ISwfGenerationListener* GetSwfGenerationListener() const override { return swf_; }

private:
  IVideoProcessingListener* video_;
  ISwfGenerationListener* swf_;
};

}  // namespace libLumbrel
