/*
 * Checks the generation settings at three levels: the object's own getters and setters, the proxy
 * through which the pipeline reads them, and whole generations run by a Quiz object over a
 * scripted fake quiz. CFailingSettings makes one chosen getter fail and serves both the proxy and
 * the generation tests. The generation fixture also records the Core's events, which show how far
 * a call got before it ended.
 */
#include "automation/as3_settings.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "automation/core.h"
#include "automation/quiz.h"
#include "automation_fixture.h"
#include "fake_quiz.h"

namespace {

using automation::Bool;
using automation::CAs3GenerationSettings;
using automation::IQuizPlugins;
using automation::kFalse;
using automation::kTrue;
using automation::Status;

// ASSERT_EQ returns without a value, so a helper that returns one can only use EXPECT_EQ; the
// calling test goes on even if creation failed.
std::shared_ptr<CAs3GenerationSettings> MakeSettings()
{
  std::shared_ptr<CAs3GenerationSettings> settings;
  EXPECT_EQ(CAs3GenerationSettings::Create(settings), Status::Ok);
  return settings;
}

std::shared_ptr<IQuizPlugins> PluginsOf(const automation::IAs3GenerationSettings& settings)
{
  std::shared_ptr<IQuizPlugins> plugins;
  EXPECT_EQ(settings.GetPlugins(plugins), Status::Ok);
  return plugins;
}

TEST(AutomationAs3Settings, ANewObjectHoldsTheDefaults)
{
  const auto settings = MakeSettings();
  std::uint32_t number = 0;
  ASSERT_EQ(settings->GetWidth(number), Status::Ok);
  EXPECT_EQ(number, 720u);
  ASSERT_EQ(settings->GetHeight(number), Status::Ok);
  EXPECT_EQ(number, 540u);
  ASSERT_EQ(settings->GetFrameRate(number), Status::Ok);
  EXPECT_EQ(number, 24u);
  // Set to the opposite of the expected default before the read, so a getter that answers Ok
  // without writing its parameter is caught. The same variable is set again before each later flag
  // for that reason.
  Bool flag = kTrue;
  ASSERT_EQ(settings->GetAutoSize(flag), Status::Ok);
  EXPECT_EQ(flag, kFalse);
  std::wstring text = L"x";
  ASSERT_EQ(settings->GetSkinFactoryName(text), Status::Ok);
  EXPECT_EQ(text, L"");
  const auto plugins = PluginsOf(*settings);
  flag = kTrue;
  ASSERT_EQ(plugins->GetShowPreloader(flag), Status::Ok);
  EXPECT_EQ(flag, kFalse);
  flag = kTrue;
  ASSERT_EQ(plugins->GetUseHtmlConnector(flag), Status::Ok);
  EXPECT_EQ(flag, kFalse);
}

TEST(AutomationAs3Settings, SwitchesTakeOnlyTrueAndFalse)
{
  const auto settings = MakeSettings();
  const auto plugins = PluginsOf(*settings);
  // Pairs a setter with its getter so that one loop covers switches living on two objects. The
  // lambdas hold references to the local settings and plugins, which therefore have to outlive the
  // table.
  struct Switch {
    const char* name;
    std::function<Status(Bool)> put;
    std::function<Status(Bool&)> get;
  };
  const Switch switches[] = {
      {"AutoSize", [&](Bool v) { return settings->PutAutoSize(v); }, [&](Bool& v) { return settings->GetAutoSize(v); }},
      {"ShowPreloader", [&](Bool v) { return plugins->PutShowPreloader(v); },
       [&](Bool& v) { return plugins->GetShowPreloader(v); }},
      {"UseHtmlConnector", [&](Bool v) { return plugins->PutUseHtmlConnector(v); },
       [&](Bool& v) { return plugins->GetUseHtmlConnector(v); }},
  };
  for (const Switch& s : switches) {
    SCOPED_TRACE(s.name);
    Bool read = kFalse;
    ASSERT_EQ(s.put(kTrue), Status::Ok);
    ASSERT_EQ(s.get(read), Status::Ok);
    EXPECT_EQ(read, kTrue);
    // Other nonzero numbers are refused, not read as true. The switch stands at kTrue here, so the
    // read after each refusal shows that the bad value neither replaced nor cleared what was
    // stored.
    for (const Bool bad : {Bool{1}, Bool{2}, Bool{-2}}) {
      EXPECT_EQ(s.put(bad), Status::InvalidArg);
      ASSERT_EQ(s.get(read), Status::Ok);
      EXPECT_EQ(read, kTrue);
    }
    ASSERT_EQ(s.put(kFalse), Status::Ok);
    ASSERT_EQ(s.get(read), Status::Ok);
    EXPECT_EQ(read, kFalse);
  }
}

TEST(AutomationAs3Settings, PluginsKeptAfterTheirSettingsFail)
{
  std::shared_ptr<IQuizPlugins> plugins;
  {
    // The block drops the test's only reference to the settings while plugins lives on. The setter
    // works inside the block, so the failures after it come from the settings having gone and not
    // from a plug-ins object that never worked.
    const auto settings = MakeSettings();
    plugins = PluginsOf(*settings);
    ASSERT_EQ(plugins->PutShowPreloader(kTrue), Status::Ok);
  }
  Bool flag = kFalse;
  EXPECT_EQ(plugins->GetShowPreloader(flag), Status::Fail);
  EXPECT_EQ(plugins->PutShowPreloader(kFalse), Status::Fail);
  EXPECT_EQ(plugins->GetUseHtmlConnector(flag), Status::Fail);
  EXPECT_EQ(plugins->PutUseHtmlConnector(kTrue), Status::Fail);
}

// A client's own settings object whose one member fails.
class CFailingSettings : public automation::IAs3GenerationSettings {
public:
  // The text must match a name that an override passes to Fails: "Plugins", "Width" or
  // "SkinFactoryName". With any other text every call is simply forwarded.
  explicit CFailingSettings(std::string failing) : failing_(std::move(failing)) {}

  Status GetPlugins(std::shared_ptr<IQuizPlugins>& plugins) const override
  {
    // On failure the out parameter stays as the caller left it, so the status is the only sign.
    return Fails("Plugins") ? Status::Fail : inner_->GetPlugins(plugins);
  }
  Status GetWidth(std::uint32_t& v) const override { return Fails("Width") ? Status::Fail : inner_->GetWidth(v); }
  Status PutWidth(std::uint32_t v) override { return inner_->PutWidth(v); }
  Status GetHeight(std::uint32_t& v) const override { return inner_->GetHeight(v); }
  Status PutHeight(std::uint32_t v) override { return inner_->PutHeight(v); }
  Status GetFrameRate(std::uint32_t& v) const override { return inner_->GetFrameRate(v); }
  Status PutFrameRate(std::uint32_t v) override { return inner_->PutFrameRate(v); }
  Status GetAutoSize(Bool& v) const override { return inner_->GetAutoSize(v); }
  Status PutAutoSize(Bool v) override { return inner_->PutAutoSize(v); }
  Status GetInitializationCode(std::wstring& v) const override { return inner_->GetInitializationCode(v); }
  Status PutInitializationCode(const std::wstring& v) override { return inner_->PutInitializationCode(v); }
  Status GetCoreModulePath(std::wstring& v) const override { return inner_->GetCoreModulePath(v); }
  Status PutCoreModulePath(const std::wstring& v) override { return inner_->PutCoreModulePath(v); }
  Status GetSkinModulePath(std::wstring& v) const override { return inner_->GetSkinModulePath(v); }
  Status PutSkinModulePath(const std::wstring& v) override { return inner_->PutSkinModulePath(v); }
  Status GetSkinFactoryName(std::wstring& v) const override
  {
    return Fails("SkinFactoryName") ? Status::Fail : inner_->GetSkinFactoryName(v);
  }
  Status PutSkinFactoryName(const std::wstring& v) override { return inner_->PutSkinFactoryName(v); }

private:
  bool Fails(const char* member) const { return failing_ == member; }

  std::string failing_;
  // A real settings object answers everything else: with "SkinFactoryName" failing, GetWidth still
  // gives the default 720.
  std::shared_ptr<CAs3GenerationSettings> inner_ = MakeSettings();
};

class AutomationAs3SettingsProxy : public automation_test::ScratchInstallation {
protected:
  void SetUp() override { SetUpInstallation(); }
};

TEST_F(AutomationAs3SettingsProxy, AFailingGetterThrowsItsTextAndSettersAreRefused)
{
  // The texts are compared in full, down to the pointer's name: pSettings for the plug-ins,
  // m_pSettings for the other two.
  const std::pair<const char*, const char*> cases[] = {
      {"Plugins", "pSettings->get_Plugins(&pPlugins) failed"},
      {"Width", "m_pSettings->get_Width(&width) failed"},
      {"SkinFactoryName", "m_pSettings->get_SkinFactoryName(&skinName) failed"},
  };
  for (const auto& [member, text] : cases) {
    SCOPED_TRACE(member);
    const CFailingSettings settings(member);
    try {
      // Construction alone has to throw, which shows that these getters are read at once and not
      // when the pipeline first asks for a value.
      automation::CAs3GenerationSettingsProxy proxy(settings);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), text);
    }
  }
  const auto settings = MakeSettings();
  automation::CAs3GenerationSettingsProxy proxy(*settings);
  // A refused setter throws logic_error and an unreadable setting runtime_error. Neither type
  // derives from the other, so a handler for one does not catch the other.
  EXPECT_THROW(proxy.SetWidth(1), std::logic_error);
  EXPECT_THROW(proxy.SetSwfVersion(10), std::logic_error);
  EXPECT_THROW(proxy.GetPlugins().SetShowPreloader(true), std::logic_error);
  // EXPECT_THROW checks only the type, so the text needs a handler of its own. ADD_FAILURE covers
  // a setter that returns normally.
  try {
    proxy.SetBackgroundColor(0);
    ADD_FAILURE() << "no exception";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "not implemented");
  }
}

// Generations through a Quiz object over a scripted publishing quiz.
class AutomationAs3Generation : public automation_test::ScratchInstallation {
protected:
  void SetUp() override
  {
    SetUpInstallation();
    ASSERT_EQ(automation::CCore::Create(core_), Status::Ok);
    quiz_ = automation::CQuiz::Create();
    libLumbrel::CCore& inner = core_->GetLumbrelCore();
    // Only the quiz is a fake; the skins and the compression settings come from the real core, and
    // passing the Core is what lets the sink registered on it see this quiz's events.
    quiz_->Attach(core_.get(), &fake_, &inner.GetSkins(), &inner.GetSettings().GetCompression());
    unsigned cookie = 0;
    ASSERT_EQ(core_->Advise(sink_, cookie), Status::Ok);
  }
  // Attach was given plain addresses of the fake and of parts of the core, so the Quiz object is
  // cut off while they still exist.
  void TearDown() override { quiz_->Detach(); }

  automation_test::CFakeQuiz fake_;
  std::shared_ptr<automation::CCore> core_;
  std::shared_ptr<automation::CQuiz> quiz_;
  std::shared_ptr<automation_test::CRecordingSink> sink_ = std::make_shared<automation_test::CRecordingSink>();
};

TEST_F(AutomationAs3Generation, ThePipelineSeesTheValuesOfTheCallsStart)
{
  const auto settings = MakeSettings();
  const auto plugins = PluginsOf(*settings);
  ASSERT_EQ(settings->PutWidth(800), Status::Ok);
  ASSERT_EQ(settings->PutAutoSize(kTrue), Status::Ok);
  ASSERT_EQ(settings->PutSkinFactoryName(L"ClassicFactory"), Status::Ok);
  ASSERT_EQ(plugins->PutShowPreloader(kTrue), Status::Ok);

  // Each starting value differs from the one expected below, so a callback that never ran cannot
  // pass.
  struct Seen {
    std::uint32_t width = 0;
    bool autoSize = false;
    std::wstring factory;
    bool preloader = false;
    std::int32_t swfVersion = 0;
    std::uint32_t background = 0;
    std::wstring preloaderPath, connectorPath;
  } seen;
  fake_.run = [&](const libLumbrel::ICustomBuildStepListeners*, const libLumbrel::IAS3GenerationSettings* proxy) {
    // A failed ASSERT leaves only this lambda, not the test; seen then keeps its starting values
    // and the later checks fail as well.
    ASSERT_NE(proxy, nullptr);
    // The client changes its object while the generation runs.
    settings->PutWidth(100);
    settings->PutAutoSize(kFalse);
    settings->PutSkinFactoryName(L"Other");
    plugins->PutShowPreloader(kFalse);
    // Read after the client's changes: a proxy that forwarded to the live object would report a
    // width of 100, the factory "Other" and both switches off.
    seen = {proxy->GetWidth(),
            proxy->GetAutoSize(),
            proxy->GetSkinFactoryName(),
            proxy->GetPlugins().GetShowPreloader(),
            proxy->GetSwfVersion(),
            proxy->GetBackgroundColor(),
            proxy->GetPlugins().GetPreloaderPath(),
            proxy->GetPlugins().GetHtmlConnectorPath()};
  };
  ASSERT_EQ(quiz_->GenerateAs3Swf(L"/out/quiz.swf", settings), Status::Ok);
  EXPECT_EQ(seen.width, 800u);
  EXPECT_TRUE(seen.autoSize);
  EXPECT_EQ(seen.factory, L"ClassicFactory");
  EXPECT_TRUE(seen.preloader);
  // The client's interface has no member for the SWF version or the background, so these two
  // values come from the proxy's side.
  EXPECT_EQ(seen.swfVersion, 9);
  EXPECT_EQ(seen.background, 0xFFFFFFu);
  // The installation's plug-in libraries, whatever the client says.
  EXPECT_EQ(seen.preloaderPath, install_.wstring() + L"/plugins//preloader.swc");
  // Compared as text and not as a path, so the doubled slash counts.
  EXPECT_EQ(seen.connectorPath, install_.wstring() + L"/plugins//htmlconnector.swc");
  EXPECT_EQ(sink_->events, (std::vector<std::string>{"Start", "Finish"}));
}

TEST_F(AutomationAs3Generation, SettingsThatCannotBeReadEndTheCallBeforeAnyEvent)
{
  bool ran = false;
  fake_.run = [&](const libLumbrel::ICustomBuildStepListeners*, const libLumbrel::IAS3GenerationSettings*) { ran = true; };
  for (const char* member : {"Plugins", "Width"}) {
    SCOPED_TRACE(member);
    // The settings are read before Start is sent, so an unreadable one leaves no trace with the
    // sink and never reaches the pipeline.
    EXPECT_EQ(quiz_->GenerateAs3Swf(L"/out/quiz.swf", std::make_shared<CFailingSettings>(member)), Status::Fail);
  }
  // A missing object is the caller's mistake and gives InvalidArg, unlike an object whose getter
  // fails.
  EXPECT_EQ(quiz_->GenerateAs3Swf(L"/out/quiz.swf", nullptr), Status::InvalidArg);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(sink_->events.empty());
}

TEST_F(AutomationAs3Generation, APipelineThatWritesASettingFails)
{
  fake_.run = [](const libLumbrel::ICustomBuildStepListeners*, const libLumbrel::IAS3GenerationSettings* proxy) {
    // The pipeline is handed a const pointer, so the cast is needed to reach a setter at all. The
    // proxy's setter throws, and the Quiz object has to turn that into a status.
    const_cast<libLumbrel::IAS3GenerationSettings*>(proxy)->SetSwfVersion(10);
  };
  EXPECT_EQ(quiz_->GenerateAs3Swf(L"/out/quiz.swf", MakeSettings()), Status::Fail);
  // Start without Finish: the call failed after the generation had begun, unlike unreadable
  // settings, which send neither.
  EXPECT_EQ(sink_->events, (std::vector<std::string>{"Start"}));
}

}  // namespace
