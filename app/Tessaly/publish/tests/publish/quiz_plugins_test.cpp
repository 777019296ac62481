// The automation switches of an AS3 generation answer with the COM result codes users of the
// type library expect, and change the switches only for the two boolean values.

#include <gtest/gtest.h>

#include <libLumbrel/as3_generation_settings.h>

#include "publish/quiz_plugins.h"

namespace {

using publish::CQuizPlugins;
using publish::VARIANT_BOOL;
using Plugins = libLumbrel::CAS3GenerationSettings::CPlugins;

enum class Switch { Preloader, Connector };

// Looks at the settings themselves, past the COM object, so a stored value is not judged by the
// object's own getter.
bool Read(const Plugins& plugins, Switch which)
{
  return which == Switch::Preloader ? plugins.GetShowPreloader() : plugins.GetUseHtmlConnector();
}

win32::HRESULT Put(CQuizPlugins& object, Switch which, VARIANT_BOOL value)
{
  return which == Switch::Preloader ? object.put_ShowPreloader(value) : object.put_UseHtmlConnector(value);
}

win32::HRESULT Get(const CQuizPlugins& object, Switch which, VARIANT_BOOL* out)
{
  return which == Switch::Preloader ? object.get_ShowPreloader(out) : object.get_UseHtmlConnector(out);
}

struct PutCase {
  const char* name;
  Switch which;
  // Given to both switches before the call. The rejected rows choose it so that a wrongly stored
  // value would show.
  bool before;
  // COM's true is -1 and its false is 0. So 1 and -2 are refused, although C++ would take either
  // as true.
  VARIANT_BOOL value;
  win32::HRESULT result;
  // Equals "before" whenever the result is an error: a refused value leaves the switch as it was.
  bool after;
};

const PutCase kPutCases[] = {
    {"PreloaderTrue", Switch::Preloader, false, publish::VARIANT_TRUE, win32::S_OK, true},
    {"PreloaderFalse", Switch::Preloader, true, publish::VARIANT_FALSE, win32::S_OK, false},
    {"PreloaderOneIsNoBoolean", Switch::Preloader, false, 1, win32::E_INVALIDARG, false},
    {"PreloaderMinusTwo", Switch::Preloader, true, -2, win32::E_INVALIDARG, true},
    {"ConnectorTrue", Switch::Connector, false, publish::VARIANT_TRUE, win32::S_OK, true},
    {"ConnectorFalse", Switch::Connector, true, publish::VARIANT_FALSE, win32::S_OK, false},
    {"ConnectorOne", Switch::Connector, true, 1, win32::E_INVALIDARG, true},
};

class QuizPluginsPut : public ::testing::TestWithParam<PutCase> {};

TEST_P(QuizPluginsPut, StoresOnlyBooleans)
{
  const PutCase& c = GetParam();
  Plugins plugins;
  plugins.SetShowPreloader(c.before);
  plugins.SetUseHtmlConnector(c.before);
  CQuizPlugins object;
  // The object works on these settings through the pointer and does not copy them, as the Read
  // below shows. They must outlive its use, so they are declared first.
  object.SetPlugins(&plugins);
  EXPECT_EQ(Put(object, c.which, c.value), c.result);
  EXPECT_EQ(Read(plugins, c.which), c.after);
  // 7 is neither boolean value, so the check below can pass only if the getter wrote its answer.
  VARIANT_BOOL out = 7;
  EXPECT_EQ(Get(object, c.which, &out), win32::S_OK);
  EXPECT_EQ(out, c.after ? publish::VARIANT_TRUE : publish::VARIANT_FALSE);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuizPluginsPut, ::testing::ValuesIn(kPutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QuizPlugins, WithoutSwitchesEveryCallFails)
{
  CQuizPlugins object;
  // A new object starts with no references; nobody holds it until someone adds one.
  EXPECT_EQ(object.GetReferenceCount(), 0u);
  VARIANT_BOOL out = 7;
  for (Switch which : {Switch::Preloader, Switch::Connector}) {
    EXPECT_EQ(Get(object, which, &out), win32::E_FAIL);
    // With both faults present, the missing switches win over the null pointer: E_FAIL, not
    // E_POINTER.
    EXPECT_EQ(Get(object, which, nullptr), win32::E_FAIL);
    EXPECT_EQ(Put(object, which, publish::VARIANT_TRUE), win32::E_FAIL);
  }
  // Still the starting value, so failed calls wrote nothing to the caller's variable.
  EXPECT_EQ(out, 7);
}

TEST(QuizPlugins, NullOutIsAPointerError)
{
  Plugins plugins;
  CQuizPlugins object;
  // With switches attached, the null pointer is the one fault left, and it gets its own result
  // code.
  object.SetPlugins(&plugins);
  EXPECT_EQ(object.get_ShowPreloader(nullptr), win32::E_POINTER);
  EXPECT_EQ(object.get_UseHtmlConnector(nullptr), win32::E_POINTER);
}

}  // namespace
