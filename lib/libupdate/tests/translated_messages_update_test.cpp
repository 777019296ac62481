/*
 * Checks the update texts that CMessagesUpdate takes from the installed language file. Each getter
 * must give a translated text with no key or {PRODUCT} field left in it, and the product name must
 * appear in exactly the texts meant to carry it. The translator is global, so the test sets it
 * first and clears it at the end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <libupdate/translated_messages_update.h>
#include <testsupport/scratch_folder.h>

namespace {

using libupdate::CMessagesUpdate;

TEST(MessagesUpdate, InstalledTextsNameTheProductWhereTheyShould)
{
  libi18n::SetGlobalTranslator(libi18n::CreateMessageTranslator(TESSALY_SOURCE_ROOT L"/lng/language.xml"));
  // The name itself contains something that looks like a field. If the finished text were searched
  // again, {VERSION} could be replaced and the comparison below would fail.
  const CMessagesUpdate messages(L"Free Examora {VERSION}");
  const struct {
    std::function<std::wstring()> text;
    bool namesProduct;
  } slots[] = {
      {[&] { return messages.GetChecking(); }, false},
      {[&] { return messages.GetNotAvailable(); }, true},
      {[&] { return messages.GetLastVersionInstalled(); }, true},
      {[&] { return messages.GetAvailable(); }, true},
      {[&] { return messages.GetStartCheck(); }, false},
      {[&] { return messages.GetDownload(); }, false},
      {[&] { return messages.GetEveryday(); }, false},
      {[&] { return messages.GetEveryWeek(); }, false},
      {[&] { return messages.GetEvery2Weeks(); }, false},
      {[&] { return messages.GetEveryMonth(); }, false},
      {[&] { return messages.GetNever(); }, false},
      {[&] { return messages.GetPressCheck(); }, false},
      {[&] { return messages.GetError(); }, false},
      {[&] { return messages.GetOffline(); }, false},
  };
  for (std::size_t i = 0; i < std::size(slots); ++i) {
    // Counted from 1, so a failure names the slot by its place in the list.
    SCOPED_TRACE(i + 1);
    const std::wstring text = slots[i].text();
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find(L"IDS_"), std::wstring::npos);
    EXPECT_EQ(text.find(L"{PRODUCT}"), std::wstring::npos);
    // The name goes in once and is not searched again for fields.
    EXPECT_EQ(text.find(L"Free Examora {VERSION}") != std::wstring::npos, slots[i].namesProduct) << text;
  }
  // The same messages object now answers with keys, which shows that texts are looked up at each
  // call and not kept from construction.
  libi18n::SetGlobalTranslator(nullptr);
  // Without a language file each slot names its key.
  EXPECT_EQ(messages.GetError(), L"IDS_UPDATE_ERROR");
  EXPECT_EQ(messages.GetAvailable(), L"IDS_UPDATE_AVAILABLE");
}

}  // namespace
