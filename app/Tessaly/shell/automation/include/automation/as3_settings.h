#pragma once
// What a client describes an AS3 movie with: the settings and plug-in interfaces, the
// program's own objects that implement them, and the proxy that shows a client's object to
// the quiz builder's pipeline for one generation.

#include <cstdint>
#include <memory>
#include <string>

#include <libLumbrel/as3_generation_settings.h>

#include "automation/status.h"

namespace automation {

class IQuizPlugins {
public:
  virtual ~IQuizPlugins() = default;
  virtual Status GetShowPreloader(Bool& show) const = 0;
  // kTrue or kFalse; InvalidArg for anything else.
  virtual Status PutShowPreloader(Bool show) = 0;
  virtual Status GetUseHtmlConnector(Bool& use) const = 0;
  virtual Status PutUseHtmlConnector(Bool use) = 0;
};

class IAs3GenerationSettings {
public:
  virtual ~IAs3GenerationSettings() = default;
  virtual Status GetPlugins(std::shared_ptr<IQuizPlugins>& plugins) const = 0;
  virtual Status GetWidth(std::uint32_t& width) const = 0;
  virtual Status PutWidth(std::uint32_t width) = 0;
  virtual Status GetHeight(std::uint32_t& height) const = 0;
  virtual Status PutHeight(std::uint32_t height) = 0;
  virtual Status GetFrameRate(std::uint32_t& frameRate) const = 0;
  virtual Status PutFrameRate(std::uint32_t frameRate) = 0;
  virtual Status GetAutoSize(Bool& autoSize) const = 0;
  // kTrue or kFalse; InvalidArg for anything else.
  virtual Status PutAutoSize(Bool autoSize) = 0;
  virtual Status GetInitializationCode(std::wstring& code) const = 0;
  virtual Status PutInitializationCode(const std::wstring& code) = 0;
  virtual Status GetCoreModulePath(std::wstring& path) const = 0;
  virtual Status PutCoreModulePath(const std::wstring& path) = 0;
  virtual Status GetSkinModulePath(std::wstring& path) const = 0;
  virtual Status PutSkinModulePath(const std::wstring& path) = 0;
  virtual Status GetSkinFactoryName(std::wstring& name) const = 0;
  virtual Status PutSkinFactoryName(const std::wstring& name) = 0;
};

class CQuizPlugins : public IQuizPlugins {
public:
  static std::shared_ptr<CQuizPlugins> Create();
  void Attach(libLumbrel::IAS3GenerationSettings::IPlugins* plugins) { plugins_ = plugins; }
  void Detach() { plugins_ = nullptr; }

  Status GetShowPreloader(Bool& show) const override;
  Status PutShowPreloader(Bool show) override;
  Status GetUseHtmlConnector(Bool& use) const override;
  Status PutUseHtmlConnector(Bool use) override;

private:
  CQuizPlugins() = default;

  CModuleLock lock_;
  libLumbrel::IAS3GenerationSettings::IPlugins* plugins_ = nullptr;
};

// 720 x 540 at 24 frames per second, no automatic size, empty texts, both plug-ins off.
class CAs3GenerationSettings : public IAs3GenerationSettings {
public:
  static Status Create(std::shared_ptr<CAs3GenerationSettings>& settings);
  // Detaches the plug-ins object, which a client may keep.
  ~CAs3GenerationSettings() override;
  CAs3GenerationSettings(const CAs3GenerationSettings&) = delete;
  CAs3GenerationSettings& operator=(const CAs3GenerationSettings&) = delete;

  Status GetPlugins(std::shared_ptr<IQuizPlugins>& plugins) const override;
  Status GetWidth(std::uint32_t& width) const override;
  Status PutWidth(std::uint32_t width) override;
  Status GetHeight(std::uint32_t& height) const override;
  Status PutHeight(std::uint32_t height) override;
  Status GetFrameRate(std::uint32_t& frameRate) const override;
  Status PutFrameRate(std::uint32_t frameRate) override;
  Status GetAutoSize(Bool& autoSize) const override;
  Status PutAutoSize(Bool autoSize) override;
  Status GetInitializationCode(std::wstring& code) const override;
  Status PutInitializationCode(const std::wstring& code) override;
  Status GetCoreModulePath(std::wstring& path) const override;
  Status PutCoreModulePath(const std::wstring& path) override;
  Status GetSkinModulePath(std::wstring& path) const override;
  Status PutSkinModulePath(const std::wstring& path) override;
  Status GetSkinFactoryName(std::wstring& name) const override;
  Status PutSkinFactoryName(const std::wstring& name) override;

private:
  CAs3GenerationSettings() = default;
  template <typename Body>
  Status Call(Body&& body) const;

  CModuleLock lock_;
  libLumbrel::CAS3GenerationSettings settings_;
  std::shared_ptr<CQuizPlugins> plugins_;
};

// A client's settings for the pipeline of one generation. Every value is read when the proxy
// is made, so the pipeline sees one consistent set even when a client changes its object
// while the generation runs (an event sink, say). A getter that fails throws
// std::runtime_error; the SWF version is always 9, the background white, and the plug-in
// libraries are the installation's. Setters throw std::logic_error "not implemented".
class CAs3GenerationSettingsProxy : public libLumbrel::IAS3GenerationSettings {
public:
  class CPluginsProxy : public IPlugins {
  public:
    bool GetShowPreloader() const override { return showPreloader_; }
    void SetShowPreloader(bool) override;
    std::wstring GetPreloaderPath() const override { return preloaderPath_; }
    void SetPreloaderPath(const std::wstring&) override;
    bool GetUseHtmlConnector() const override { return useHtmlConnector_; }
    void SetUseHtmlConnector(bool) override;
    std::wstring GetHtmlConnectorPath() const override { return htmlConnectorPath_; }
    void SetHtmlConnectorPath(const std::wstring&) override;

  private:
    friend class CAs3GenerationSettingsProxy;
    bool showPreloader_ = false;
    std::wstring preloaderPath_;
    bool useHtmlConnector_ = false;
    std::wstring htmlConnectorPath_;
  };

  explicit CAs3GenerationSettingsProxy(const IAs3GenerationSettings& settings);

  std::uint32_t GetWidth() const override { return width_; }
  void SetWidth(std::uint32_t) override;
  std::uint32_t GetHeight() const override { return height_; }
  void SetHeight(std::uint32_t) override;
  std::uint32_t GetFrameRate() const override { return frameRate_; }
  void SetFrameRate(std::uint32_t) override;
  bool GetAutoSize() const override { return autoSize_; }
  void SetAutoSize(bool) override;
  std::wstring GetInitializationCode() const override { return initializationCode_; }
  void SetInitializationCode(const std::wstring&) override;
  std::wstring GetCoreModulePath() const override { return coreModulePath_; }
  void SetCoreModulePath(const std::wstring&) override;
  std::wstring GetSkinModulePath() const override { return skinModulePath_; }
  void SetSkinModulePath(const std::wstring&) override;
  std::wstring GetSkinFactoryName() const override { return skinFactoryName_; }
  void SetSkinFactoryName(const std::wstring&) override;
  std::int32_t GetSwfVersion() const override { return 9; }
  void SetSwfVersion(std::int32_t) override;
  std::uint32_t GetBackgroundColor() const override { return 0xFFFFFF; }
  void SetBackgroundColor(std::uint32_t) override;
  const IPlugins& GetPlugins() const override { return plugins_; }
  IPlugins& GetPlugins() override { return plugins_; }

private:
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::uint32_t frameRate_ = 0;
  bool autoSize_ = false;
  std::wstring initializationCode_;
  std::wstring coreModulePath_;
  std::wstring skinModulePath_;
  std::wstring skinFactoryName_;
  CPluginsProxy plugins_;
};

}  // namespace automation
