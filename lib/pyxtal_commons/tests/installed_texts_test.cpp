// The installation's texts for the message boxes use only the placeholders their boxes fill.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <string>

#include "libi18n/global_translator.h"
#include "libi18n/message_translator.h"
#include "pyxtal_commons/translated_catalogues.h"

namespace {

using namespace pyxtal_commons;

// Collects the distinct placeholders of a text, that is letters and underscores in braces. A
// repeated one counts once, and braces around digits are not matched, so the comparison in the
// test would not notice them.
std::set<std::wstring> Placeholders(const std::wstring& text)
{
  // Static, so the pattern is compiled on the first call only.
  static const std::wregex placeholder(LR"(\{[A-Za-z_]+\})");
  std::set<std::wstring> found;
  for (std::wsregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it)
    found.insert(it->str());
  return found;
}

TEST(InstalledTexts, BoxTextsUseOnlyThePlaceholdersTheirBoxesFill)
{
  const auto translator = libi18n::CreateMessageTranslator(TESSALY_SOURCE_ROOT L"/lng/language.xml");
  ASSERT_TRUE(translator);
  // The catalogues look their texts up through this global translator at the time of the call, so
  // it has to be in place before the loop fetches the first text.
  libi18n::SetGlobalTranslator(translator);

  CMessagesCommon common;
  CMessagesOnline online;
  CMessagesLms lms;
  // The text is a callable, so the lookup runs inside the loop, under the trace that names the
  // case.
  struct Case {
    const char* name;
    std::function<std::wstring()> text;
    std::set<std::wstring> filled;
  };
  // An empty set is a demand too: such a text must hold no placeholder at all, since its box would
  // show the braces to the user as they stand.
  const Case cases[] = {
      {"width", [&] { return common.GetWidthIsInvalid(); }, {L"{MIN}", L"{MAX}"}},
      {"height", [&] { return common.GetHeightIsInvalid(); }, {L"{MIN}", L"{MAX}"}},
      {"frame rate", [&] { return common.GetFrameRateIsInvalid(); }, {L"{MIN}", L"{MAX}"}},
      {"file name", [&] { return common.GetSpecifyFileName(); }, {}},
      {"folder", [&] { return common.GetSpecifyFolder(); }, {}},
      {"ftp", [&] { return common.GetSpecifyFtp(); }, {}},
      {"flash launch", [&] { return common.GetComponentCheckFlashLaunch(); }, {L"{VERSION}", L"{PRODUCT}"}},
      {"reinstall", [&] { return common.GetComponentCheckReinstall(); }, {L"{COMPONENTS}", L"{PRODUCT}"}},
      {"reinstall closing programs", [&] { return common.GetComponentCheckReinstallClosePowerPoint(); },
       {L"{COMPONENTS}", L"{PRODUCT}"}},
      {"network error", [&] { return common.GetOnlineNetworkError(); }, {L"{CODE}"}},
      {"server error", [&] { return common.GetOnlineServerError(); }, {L"{CODE}", L"{MESSAGE}"}},
      {"bad login or URL", [&] { return online.GetOnlineBadLoginPasswordUrl(); }, {}},
      {"bad URL", [&] { return online.GetOnlineBadUrl(); }, {}},
      {"subscription", [&] { return online.GetOnlineUpdateAccountSubscription(); }, {}},
      {"empty name", [&] { return online.GetOnlineErrorEmptyName(); }, {}},
      {"permissions", [&] { return online.GetOnlinePermissionsRewrite(); }, {}},
      {"resource exists", [&] { return online.GetOnlineErrorResourceExists(); }, {L"{NAME}"}},
      {"course title", [&] { return lms.GetCourseTitleEmpty(); }, {}},
      {"lesson title", [&] { return lms.GetLessonTitleEmpty(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring text = c.text();
    EXPECT_FALSE(text.empty());
    // A missing entry comes back as its own key, which is not empty, so the check above would let
    // it through; the key prefixes give it away.
    EXPECT_EQ(text.find(L"IDS_"), std::wstring::npos);
    EXPECT_EQ(text.find(L"IDC_"), std::wstring::npos);
    // Each filled placeholder appears, and nothing else that looks like one.
    EXPECT_EQ(Placeholders(text), c.filled);
  }
  // The translator is global and would outlive this test, so it is taken out for tests that run
  // later in the same process.
  libi18n::SetGlobalTranslator(nullptr);
}

}  // namespace
