/*
 * Checks that the global lookups follow the translator installed last and that the installed one
 * stays alive. Each translator is loaded from a small language file in a scratch folder, installed
 * through SetGlobalTranslator and then asked by id. Both tests finish with a null translator,
 * because the global one would otherwise outlast the test.
 */
#include "libi18n/global_translator.h"

#include <gtest/gtest.h>

#include "libi18n/message_translator.h"
#include "testsupport/scratch_folder.h"

namespace {

using libi18n::HasTranslation;
using libi18n::SetGlobalTranslator;
using libi18n::TranslateString;

boost::shared_ptr<libi18n::CMessageTranslator> Translator(const testsupport::ScratchFolder& folder,
                                                          const std::string& name, const std::string& messages)
{
  const auto path = folder.write(name, "<language><messages>" + messages + "</messages></language>");
  auto translator = libi18n::CreateMessageTranslator(path.wstring());
  // A null pointer passed on would be installed as no translator at all and show up later as a
  // puzzling lookup failure.
  if (!translator)
    throw std::runtime_error("fixture does not load");
  return translator;
}

TEST(GlobalTranslator, LookupsFollowTheInstalledTranslator)
{
  testsupport::ScratchFolder folder;
  const auto first = Translator(folder, "first.xml", "<message id=\"IDS_A\">first\\ntext</message><message id=\"IDS_EMPTY\"/>");
  const auto second = Translator(folder, "second.xml", "<message id=\"IDS_B\">second</message>");

  struct Step {
    const char* what;
    boost::shared_ptr<libi18n::CMessageTranslator> install;
    std::wstring a, b;
    bool hasA, hasB, hasEmpty;
  };
  const Step steps[] = {
      {"none yet", nullptr, L"", L"", false, false, false},
      {"first", first, L"first\ntext", L"", true, false, true},
      {"replaced", second, L"", L"second", false, true, false},
      {"removed", nullptr, L"", L"", false, false, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    SetGlobalTranslator(step.install);
    EXPECT_EQ(TranslateString(L"IDS_A"), step.a);
    EXPECT_EQ(TranslateString(L"IDS_B"), step.b);
    EXPECT_EQ(HasTranslation(L"IDS_A"), step.hasA);
    EXPECT_EQ(HasTranslation(L"IDS_B"), step.hasB);
    // IDS_EMPTY is in the first file without a text, so only HasTranslation can tell it from an id
    // that is missing.
    EXPECT_EQ(HasTranslation(L"IDS_EMPTY"), step.hasEmpty);
    EXPECT_EQ(TranslateString(L"IDS_EMPTY"), L"");
  }
}

TEST(GlobalTranslator, KeepsTheTranslatorAliveAfterTheCallerDropsIt)
{
  testsupport::ScratchFolder folder;
  // The test's only pointer is a temporary that ends with this statement, so the next lookup works
  // only if the global side shares ownership.
  SetGlobalTranslator(Translator(folder, "language.xml", "<message id=\"IDS_A\">kept</message>"));
  EXPECT_EQ(TranslateString(L"IDS_A"), L"kept");
  SetGlobalTranslator(nullptr);
  EXPECT_EQ(TranslateString(L"IDS_A"), L"");
}

}  // namespace
