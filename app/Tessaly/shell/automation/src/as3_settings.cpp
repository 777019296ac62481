/*
 * Lets a client edit the settings of an AS3 generation and copies such settings into the plain
 * values the core's generator works from. The client's object owns the core's settings and a child
 * object that points at their plug-in part; its accessors pass values straight through, except
 * that truth values are checked first. The proxy runs the other way: its constructor reads the
 * client's interface once, throws at the first getter that fails, and takes the plug-in library
 * paths from the installation. The client's object answers with a Status, the proxy with
 * exceptions, so the proxy has to be built inside a Guard.
 */
#include "automation/as3_settings.h"

#include <stdexcept>

#include <publish/path_settings.h>

namespace automation {
namespace {

// Bool can carry other numbers than its two truth values. A client that passes 1 for true fails
// this test, because true is -1 here.
bool IsBool(Bool value) { return value == kTrue || value == kFalse; }

// Puts the refused number into the text: for 1 the client reads "a truth value is -1 or 0, not 1".
Status NotATruthValue(Bool value)
{
  return Failure(ErrorKind::InvalidArg, L"a truth value is -1 or 0, not " + std::to_wstring(value), Status::InvalidArg);
}

// Ends the proxy's setters below. The proxy is a copy for reading, so a write to it throws instead
// of changing a value the client would never see.
[[noreturn]] void NotImplemented() { throw std::logic_error("not implemented"); }

// A getter of the client's object that fails ends the generation with this text.
template <typename Value, typename Getter>
Value Read(Getter&& getter, const char* failure)
{
  // Value-initialised, so a getter that answers Ok without writing leaves a defined result: 0, an
  // empty string or a null pointer.
  Value value{};
  // Any status but Ok counts as failure. The status itself is dropped; the fixed text is all that
  // travels on in the exception.
  if (getter(value) != Status::Ok) throw std::runtime_error(failure);
  return value;
}

}  // namespace

// The new object points at no settings yet; CAs3GenerationSettings::Create attaches it right
// afterwards.
std::shared_ptr<CQuizPlugins> CQuizPlugins::Create() { return std::shared_ptr<CQuizPlugins>(new CQuizPlugins()); }

Status CQuizPlugins::GetShowPreloader(Bool& show) const
{
  // The flag is fixed to true in this class, so the plugins_ pointer alone tells an attached
  // object from a detached one.
  return CallAttached(true, plugins_, [&](const libLumbrel::IAS3GenerationSettings::IPlugins& p) {
    show = ToBool(p.GetShowPreloader());
    return Status::Ok;
  });
}

Status CQuizPlugins::PutShowPreloader(Bool show)
{
  return CallAttached(true, plugins_, [&](libLumbrel::IAS3GenerationSettings::IPlugins& p) {
    // The check comes before the setter, so a refused value leaves the old one in place.
    if (!IsBool(show)) return NotATruthValue(show);
    // Only -1 and 0 get this far, so the comparison maps them to true and false with no third
    // case.
    p.SetShowPreloader(show == kTrue);
    return Status::Ok;
  });
}

Status CQuizPlugins::GetUseHtmlConnector(Bool& use) const
{
  return CallAttached(true, plugins_, [&](const libLumbrel::IAS3GenerationSettings::IPlugins& p) {
    use = ToBool(p.GetUseHtmlConnector());
    return Status::Ok;
  });
}

Status CQuizPlugins::PutUseHtmlConnector(Bool use)
{
  return CallAttached(true, plugins_, [&](libLumbrel::IAS3GenerationSettings::IPlugins& p) {
    if (!IsBool(use)) return NotATruthValue(use);
    p.SetUseHtmlConnector(use == kTrue);
    return Status::Ok;
  });
}

// The caller's pointer is assigned last, so a failure on the way leaves it as it was and no
// half-built object gets out.
Status CAs3GenerationSettings::Create(std::shared_ptr<CAs3GenerationSettings>& settings)
{
  return Guard([&] {
    std::shared_ptr<CAs3GenerationSettings> made(new CAs3GenerationSettings());
    made->plugins_ = CQuizPlugins::Create();
    // The child keeps a bare pointer to a part of settings_, which lives inside this object. That
    // pointer is good only as long as the object is, so the destructor has to cut it.
    made->plugins_->Attach(&made->settings_.GetPlugins());
    settings = std::move(made);
    return Status::Ok;
  });
}

CAs3GenerationSettings::~CAs3GenerationSettings()
{
  // A client may hold the child from GetPlugins longer than this object. The null test covers an
  // object whose creation ended before the child was made.
  if (plugins_) plugins_->Detach();
}

// Common entrance of the accessors below. The target handed to the lambda goes unused, since each
// body has captured its own this; that is also why a const method can serve the setters, whose
// captured this is not const.
template <typename Body>
Status CAs3GenerationSettings::Call(Body&& body) const
{
  // Without its plug-ins object the object never finished its creation.
  return CallAttached(plugins_ != nullptr, this, [&](const CAs3GenerationSettings&) { return body(); });
}

Status CAs3GenerationSettings::GetPlugins(std::shared_ptr<IQuizPlugins>& plugins) const
{
  return Call([&] {
    // Hands out a share of the one child, so all callers of one settings object edit the same
    // plug-in values.
    plugins = plugins_;
    return Status::Ok;
  });
}

Status CAs3GenerationSettings::GetWidth(std::uint32_t& width) const
{
  return Call([&] {
    width = settings_.GetWidth();
    return Status::Ok;
  });
}

Status CAs3GenerationSettings::PutWidth(std::uint32_t width)
{
  return Call([&] {
    // No range is checked on this side: 0 or a very large number goes to the core's settings as it
    // is. Height and frame rate are handled alike.
    settings_.SetWidth(width);
    return Status::Ok;
  });
}

Status CAs3GenerationSettings::GetHeight(std::uint32_t& height) const
{
  return Call([&] {
    height = settings_.GetHeight();
    return Status::Ok;
  });
}

Status CAs3GenerationSettings::PutHeight(std::uint32_t height)
{
  return Call([&] {
    settings_.SetHeight(height);
    return Status::Ok;
  });
}

Status CAs3GenerationSettings::GetFrameRate(std::uint32_t& frameRate) const
{
  return Call([&] {
    frameRate = settings_.GetFrameRate();
    return Status::Ok;
  });
}

Status CAs3GenerationSettings::PutFrameRate(std::uint32_t frameRate)
{
  return Call([&] {
    settings_.SetFrameRate(frameRate);
    return Status::Ok;
  });
}

Status CAs3GenerationSettings::GetAutoSize(Bool& autoSize) const
{
  return Call([&] {
    autoSize = ToBool(settings_.GetAutoSize());
    return Status::Ok;
  });
}

Status CAs3GenerationSettings::PutAutoSize(Bool autoSize)
{
  return Call([&] {
    // Same rule as for the plug-in switches: 1 is refused and the stored value stays.
    if (!IsBool(autoSize)) return NotATruthValue(autoSize);
    settings_.SetAutoSize(autoSize == kTrue);
    return Status::Ok;
  });
}

Status CAs3GenerationSettings::GetInitializationCode(std::wstring& code) const
{
  return Call([&] {
    code = settings_.GetInitializationCode();
    return Status::Ok;
  });
}

Status CAs3GenerationSettings::PutInitializationCode(const std::wstring& code)
{
  return Call([&] {
    settings_.SetInitializationCode(code);
    return Status::Ok;
  });
}

Status CAs3GenerationSettings::GetCoreModulePath(std::wstring& path) const
{
  return Call([&] {
    path = settings_.GetCoreModulePath();
    return Status::Ok;
  });
}

Status CAs3GenerationSettings::PutCoreModulePath(const std::wstring& path)
{
  return Call([&] {
    // The path is passed on as text; nothing here looks whether a file is there.
    settings_.SetCoreModulePath(path);
    return Status::Ok;
  });
}

Status CAs3GenerationSettings::GetSkinModulePath(std::wstring& path) const
{
  return Call([&] {
    path = settings_.GetSkinModulePath();
    return Status::Ok;
  });
}

Status CAs3GenerationSettings::PutSkinModulePath(const std::wstring& path)
{
  return Call([&] {
    settings_.SetSkinModulePath(path);
    return Status::Ok;
  });
}

Status CAs3GenerationSettings::GetSkinFactoryName(std::wstring& name) const
{
  return Call([&] {
    name = settings_.GetSkinFactoryName();
    return Status::Ok;
  });
}

Status CAs3GenerationSettings::PutSkinFactoryName(const std::wstring& name)
{
  return Call([&] {
    settings_.SetSkinFactoryName(name);
    return Status::Ok;
  });
}

// Reads everything up front, so changes the client makes later do not reach a generation that
// already has its proxy. A failing getter throws out of the constructor, so no partly filled proxy
// exists.
CAs3GenerationSettingsProxy::CAs3GenerationSettingsProxy(const IAs3GenerationSettings& settings)
{
  const auto plugins = Read<std::shared_ptr<IQuizPlugins>>(
      [&](std::shared_ptr<IQuizPlugins>& value) { return settings.GetPlugins(value); },
      "pSettings->get_Plugins(&pPlugins) failed");
  // A client's own implementation may answer Ok and still give no object; this stops it before the
  // plug-in reads further down dereference the pointer.
  if (!plugins) throw std::runtime_error("pSettings->get_Plugins(&pPlugins) failed");
  width_ = Read<std::uint32_t>([&](std::uint32_t& v) { return settings.GetWidth(v); },
                               "m_pSettings->get_Width(&width) failed");
  height_ = Read<std::uint32_t>([&](std::uint32_t& v) { return settings.GetHeight(v); },
                                "m_pSettings->get_Height(&height) failed");
  frameRate_ = Read<std::uint32_t>([&](std::uint32_t& v) { return settings.GetFrameRate(v); },
                                   "m_pSettings->get_FrameRate(&frameRate) failed");
  // Reading is more lenient than PutAutoSize: anything but 0 counts as true, so an implementation
  // that answers 1 is understood.
  autoSize_ = Read<Bool>([&](Bool& v) { return settings.GetAutoSize(v); },
                         "m_pSettings->get_AutoSize(&autoSize) failed") != kFalse;
  initializationCode_ = Read<std::wstring>([&](std::wstring& v) { return settings.GetInitializationCode(v); },
                                           "m_pSettings->get_InitializationCode(&code) failed");
  coreModulePath_ = Read<std::wstring>([&](std::wstring& v) { return settings.GetCoreModulePath(v); },
                                       "m_pSettings->get_CoreModulePath(&corePath) failed");
  skinModulePath_ = Read<std::wstring>([&](std::wstring& v) { return settings.GetSkinModulePath(v); },
                                       "m_pSettings->get_SkinModulePath(&skinPath) failed");
  skinFactoryName_ = Read<std::wstring>([&](std::wstring& v) { return settings.GetSkinFactoryName(v); },
                                        "m_pSettings->get_SkinFactoryName(&skinName) failed");
  plugins_.showPreloader_ = Read<Bool>([&](Bool& v) { return plugins->GetShowPreloader(v); },
                                       "m_pPlugins->get_ShowPreloader(&showPreloader) failed") != kFalse;
  plugins_.useHtmlConnector_ = Read<Bool>([&](Bool& v) { return plugins->GetUseHtmlConnector(v); },
                                          "m_pPlugins->get_UseHtmlConnector(&useHtmlConnector) failed") != kFalse;
  // The plug-in libraries are the installation's, whatever the client says.
  const publish::IPathSettings& paths = publish::GetPathSettingsInstance();
  // Both library paths are filled in whether or not the switch that goes with each is on.
  plugins_.preloaderPath_ = paths.GetPreloaderSwcPath();
  plugins_.htmlConnectorPath_ = paths.GetHtmlConnectorSwcPath();
}

void CAs3GenerationSettingsProxy::SetWidth(std::uint32_t) { NotImplemented(); }
void CAs3GenerationSettingsProxy::SetHeight(std::uint32_t) { NotImplemented(); }
void CAs3GenerationSettingsProxy::SetFrameRate(std::uint32_t) { NotImplemented(); }
void CAs3GenerationSettingsProxy::SetAutoSize(bool) { NotImplemented(); }
void CAs3GenerationSettingsProxy::SetInitializationCode(const std::wstring&) { NotImplemented(); }
void CAs3GenerationSettingsProxy::SetCoreModulePath(const std::wstring&) { NotImplemented(); }
void CAs3GenerationSettingsProxy::SetSkinModulePath(const std::wstring&) { NotImplemented(); }
void CAs3GenerationSettingsProxy::SetSkinFactoryName(const std::wstring&) { NotImplemented(); }
// The constructor reads neither this value nor the background colour from the client.
void CAs3GenerationSettingsProxy::SetSwfVersion(std::int32_t) { NotImplemented(); }
void CAs3GenerationSettingsProxy::SetBackgroundColor(std::uint32_t) { NotImplemented(); }
void CAs3GenerationSettingsProxy::CPluginsProxy::SetShowPreloader(bool) { NotImplemented(); }
void CAs3GenerationSettingsProxy::CPluginsProxy::SetPreloaderPath(const std::wstring&) { NotImplemented(); }
void CAs3GenerationSettingsProxy::CPluginsProxy::SetUseHtmlConnector(bool) { NotImplemented(); }
void CAs3GenerationSettingsProxy::CPluginsProxy::SetHtmlConnectorPath(const std::wstring&) { NotImplemented(); }

}  // namespace automation
