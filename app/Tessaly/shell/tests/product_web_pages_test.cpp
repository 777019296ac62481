/*
 * Checks the addresses built from the program's real string table and what reaches the opener. A
 * fake opener records addresses and owners, and a fake message box shows that nothing is reported
 * to the user. The host and installation id are pinned, so whole addresses can be compared as
 * text.
 */
#include "shell/product_web_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <kmtutils/encoding.h>
#include <kmtutils/os_description.h>
#include <kmtutils/product_web_settings.h>
#include <kmtutils/reg_key.h>
#include <ui/fake_message_box.h>
#include <ui/installed.h>
#include <ui/opener.h>

#include "pinned_product_web.h"
#include "testsupport/scratch_hives.h"

namespace {

// A pinned web host, installation id and opener; the test program carries the version record
// 6.2.0.3812.
class ProductWebPages : public ::testing::Test {
protected:
  // Writes the installation id to the machine hive; hives_ is a member and therefore already in
  // place when this runs.
  void SetUp() override { PinProductWeb(); }
  void TearDown() override { kmtutils::ResetProductWebSettings(); }

  testsupport::ScratchHives hives_;
  // Each fake is declared before the install object that refers to it, so it is destroyed after
  // that object.
  ui::CFakeOpener opener_;
  ui::CScopedInstall<ui::IOpener> install_opener_{opener_};
  ui::CFakeMessageBox box_;
  ui::CScopedInstall<ui::IMessageBox> install_box_{box_};
  // An arbitrary value, used only to see that the owner arrives at the opener unchanged.
  const ui::HWND owner_ = reinterpret_cast<ui::HWND>(0x1234);
  const ProductPageFields fields_{L"examorafree", L"6.2.0.3812", L"Debian GNU/Linux 12 (bookworm)  [Version: 6.1.0]"};
};

TEST_F(ProductWebPages, OpensEachPageOnTheWebHostWithTheFieldsEncoded)
{
  struct Case {
    unsigned id;
    std::wstring url;
  };
  // The support page has a query of its own, so the uid follows with "&"; the other addresses have
  // none and get it with "?". The system text has a slash, brackets, a colon and two blanks in a
  // row to exercise the encoding.
  const Case cases[] = {
      {1023, L"https://web.example.test/go/support?p=examorafree&v=6.2.0.3812"
             L"&os=Debian%20GNU%2FLinux%2012%20%28bookworm%29%20%20%5BVersion%3A%206.1.0%5D"
             L"&uid=examorafree;6.2.0.3812;id-7"},
      {212, L"https://web.example.test/go/docs/examora/6.0?uid=examorafree;6.2.0.3812;id-7"},
      {213, L"https://web.example.test/go/forum?uid=examorafree;6.2.0.3812;id-7"},
      {1020, L"https://web.example.test/?uid=examorafree;6.2.0.3812;id-7"},
      {1029, L"https://web.example.test/go/community?uid=examorafree;6.2.0.3812;id-7"},
  };
  for (const auto& c : cases) OpenProductWebPage(c.id, owner_, fields_);
  // Stops the test on a different count, since the loop below indexes the recorded calls.
  ASSERT_EQ(opener_.Opened().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(opener_.Opened()[i], cases[i].url) << cases[i].id;
    EXPECT_EQ(opener_.Owners()[i], owner_);
  }
  EXPECT_TRUE(box_.Calls().empty());
}

TEST_F(ProductWebPages, FieldValuesCannotAddQueryParametersOrFields)
{
  // Values that look like placeholders or query separators must come out as plain text: "{"
  // becomes %7B, "&" becomes %26 and "=" becomes %3D, so no second replacement and no parameter x
  // arises.
  const ProductPageFields tricky{L"{VERSION}", L"1&x=2", L"{PRODUCT}"};
  OpenProductWebPage(1023, owner_, tricky);
  ASSERT_EQ(opener_.Opened().size(), 1u);
  EXPECT_EQ(opener_.Opened()[0], L"https://web.example.test/go/support?p=%7BVERSION%7D&v=1%26x%3D2"
                                 L"&os=%7BPRODUCT%7D&uid=examorafree;6.2.0.3812;id-7");
}

TEST_F(ProductWebPages, TheProgramsOwnFieldsAreTheEditionVersionAndSystem)
{
  const ProductPageFields own = GetProductPageFields();
  EXPECT_EQ(own.product, L"examorafree");
  EXPECT_EQ(own.version, L"6.2.0.3812");
  EXPECT_EQ(own.operating_system, kmtutils::GetOsDescription());

  OpenProductWebPage(1023, owner_);
  ASSERT_EQ(opener_.Opened().size(), 1u);
  EXPECT_EQ(opener_.Opened()[0], L"https://web.example.test/go/support?p=examorafree&v=6.2.0.3812&os=" +
                                     kmtutils::UrlEncode(kmtutils::GetOsDescription()) +
                                     L"&uid=examorafree;6.2.0.3812;id-7");
}

TEST_F(ProductWebPages, AMissingStringOpensNothingAndShowsNoBox)
{
  opener_.SetSucceeds(false);
  OpenProductWebPage(99999, owner_, fields_);
  // The overload that gathers its own fields takes the same early exit.
  OpenProductWebPage(0, owner_);
  EXPECT_TRUE(opener_.Opened().empty());
  EXPECT_TRUE(box_.Calls().empty());
  EXPECT_EQ(MakeProductWebPageUrl(99999, fields_), L"");

  // A failing opener is not reported either.
  OpenProductWebPage(1020, owner_, fields_);
  // The fake records the attempt even though it is set to fail, so the count proves the opener was
  // reached.
  EXPECT_EQ(opener_.Opened().size(), 1u);
  EXPECT_TRUE(box_.Calls().empty());
}

TEST_F(ProductWebPages, FollowUsPagesAreOpenedAsTheSettingsGiveThem)
{
  // Starts from the current settings so that the pinned values stay as they are.
  kmtutils::ProductWebSettings settings = kmtutils::GetProductWebSettings();
  settings.follow_us_pages = {L"https://one.example/p", L"https://two.example/q?a=1", L"https://three.example/"};
  kmtutils::SetProductWebSettings(settings);
  // The second configured page comes back with its own host, and the uid joins the existing query
  // with "&".
  EXPECT_EQ(MakeProductWebPageUrl(376, fields_), L"https://two.example/q?a=1&uid=examorafree;6.2.0.3812;id-7");
}

}  // namespace
