/*
 * Holds the values that describe one movie: its size, frame rate, SWF version, background color,
 * initialization code, module paths and plugin options. An abstract interface declares a getter
 * and setter for each value, and a concrete class stores them in plain members with usable
 * defaults. The plugin options form a nested object of their own, reached through GetPlugins and
 * changed in place. Nothing is validated or derived here, so whoever reads the settings gets
 * exactly what was last set.
 */
#pragma once
// The parameters of one AS3 movie generation. The automation objects implement the same
// interface over their own values, so the publishing quiz sees only the interface.

#include <cstdint>
#include <string>

namespace libLumbrel {

class IAS3GenerationSettings {
public:
  // Each option pairs a switch with a path, and the two are independent: CAS3GenerationSettings
  // neither clears the path when the switch goes off nor turns the switch on when a path is set.
  class IPlugins {
  public:
    virtual ~IPlugins() = default;
    virtual bool GetShowPreloader() const = 0;
    virtual void SetShowPreloader(bool show) = 0;
    // Text is returned by value, so an implementation may build it on the call and need not hold a
    // std::wstring to refer to.
    virtual std::wstring GetPreloaderPath() const = 0;
    virtual void SetPreloaderPath(const std::wstring& path) = 0;
    virtual bool GetUseHtmlConnector() const = 0;
    virtual void SetUseHtmlConnector(bool use) = 0;
    virtual std::wstring GetHtmlConnectorPath() const = 0;
    virtual void SetHtmlConnectorPath(const std::wstring& path) = 0;
  };

  virtual ~IAS3GenerationSettings() = default;
  virtual std::uint32_t GetWidth() const = 0;
  virtual void SetWidth(std::uint32_t width) = 0;
  virtual std::uint32_t GetHeight() const = 0;
  virtual void SetHeight(std::uint32_t height) = 0;
  virtual std::uint32_t GetFrameRate() const = 0;
  virtual void SetFrameRate(std::uint32_t frameRate) = 0;
  virtual bool GetAutoSize() const = 0;
  virtual void SetAutoSize(bool autoSize) = 0;
  virtual std::wstring GetInitializationCode() const = 0;
  virtual void SetInitializationCode(const std::wstring& code) = 0;
  virtual std::wstring GetCoreModulePath() const = 0;
  virtual void SetCoreModulePath(const std::wstring& path) = 0;
  virtual std::wstring GetSkinModulePath() const = 0;
  virtual void SetSkinModulePath(const std::wstring& path) = 0;
  virtual std::wstring GetSkinFactoryName() const = 0;
  virtual void SetSkinFactoryName(const std::wstring& name) = 0;
  virtual std::int32_t GetSwfVersion() const = 0;
  virtual void SetSwfVersion(std::int32_t version) = 0;
  // COLORREF layout: red in the lowest byte.
  virtual std::uint32_t GetBackgroundColor() const = 0;
  // Under this layout 0x0000FF is pure red and 0xFF0000 pure blue, so a color written as RRGGBB
  // must have its outer bytes swapped first.
  virtual void SetBackgroundColor(std::uint32_t color) = 0;
  virtual const IPlugins& GetPlugins() const = 0;
  // The overload for writing: changes made through the reference act on these settings directly,
  // and there is no setter to hand a plugins object back. Settings held as const give only the
  // read-only overload above.
  virtual IPlugins& GetPlugins() = 0;
};

// Setters store their argument unchecked, including zero sizes and empty paths. All members are
// values, so a copy of the object is independent of the original, plugin options included.
class CAS3GenerationSettings : public IAS3GenerationSettings {
public:
  class CPlugins : public IPlugins {
  public:
    bool GetShowPreloader() const override { return showPreloader_; }
    void SetShowPreloader(bool show) override { showPreloader_ = show; }
    std::wstring GetPreloaderPath() const override { return preloaderPath_; }
    void SetPreloaderPath(const std::wstring& path) override { preloaderPath_ = path; }
    bool GetUseHtmlConnector() const override { return useHtmlConnector_; }
    void SetUseHtmlConnector(bool use) override { useHtmlConnector_ = use; }
    std::wstring GetHtmlConnectorPath() const override { return htmlConnectorPath_; }
    void SetHtmlConnectorPath(const std::wstring& path) override { htmlConnectorPath_ = path; }

  private:
    bool showPreloader_ = false;
    std::wstring preloaderPath_;
    bool useHtmlConnector_ = false;
    std::wstring htmlConnectorPath_;
  };

  std::uint32_t GetWidth() const override { return width_; }
  void SetWidth(std::uint32_t width) override { width_ = width; }
  std::uint32_t GetHeight() const override { return height_; }
  void SetHeight(std::uint32_t height) override { height_ = height; }
  std::uint32_t GetFrameRate() const override { return frameRate_; }
  void SetFrameRate(std::uint32_t frameRate) override { frameRate_ = frameRate; }
  bool GetAutoSize() const override { return autoSize_; }
  void SetAutoSize(bool autoSize) override { autoSize_ = autoSize; }
  std::wstring GetInitializationCode() const override { return initializationCode_; }
  void SetInitializationCode(const std::wstring& code) override { initializationCode_ = code; }
  std::wstring GetCoreModulePath() const override { return coreModulePath_; }
  void SetCoreModulePath(const std::wstring& path) override { coreModulePath_ = path; }
  std::wstring GetSkinModulePath() const override { return skinModulePath_; }
  void SetSkinModulePath(const std::wstring& path) override { skinModulePath_ = path; }
  std::wstring GetSkinFactoryName() const override { return skinFactoryName_; }
  void SetSkinFactoryName(const std::wstring& name) override { skinFactoryName_ = name; }
  std::int32_t GetSwfVersion() const override { return swfVersion_; }
  void SetSwfVersion(std::int32_t version) override { swfVersion_ = version; }
  std::uint32_t GetBackgroundColor() const override { return backgroundColor_; }
  void SetBackgroundColor(std::uint32_t color) override { backgroundColor_ = color; }
  const IPlugins& GetPlugins() const override { return plugins_; }
  IPlugins& GetPlugins() override { return plugins_; }

private:
  std::uint32_t width_ = 720;
  std::uint32_t height_ = 540;
  std::uint32_t frameRate_ = 24;
  // Only a stored flag: setting it leaves width_ and height_ as they are.
  bool autoSize_ = false;
  std::wstring initializationCode_;
  std::wstring coreModulePath_;
  std::wstring skinModulePath_;
  std::wstring skinFactoryName_;
  // SWF 9 is the first version that can carry ActionScript 3 code.
  std::int32_t swfVersion_ = 9;
  // White, which reads the same whichever end red is on.
  std::uint32_t backgroundColor_ = 0xFFFFFF;
  // GetPlugins hands out references to this member, so they are valid only as long as the settings
  // object lives.
  CPlugins plugins_;
};

}  // namespace libLumbrel
