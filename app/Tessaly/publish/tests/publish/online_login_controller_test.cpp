// The login dialog's controller over the online settings: every operation reaches them, and
// nothing is saved until the caller saves.
#include <gtest/gtest.h>

#include <libpxonline/online_exception.h>
#include <publish/online_login_dlg_controller.h>
#include <publish/publish_dialog_views.h>
#include <publish/settings_keys.h>
#include <testsupport/environment_guard.h>
#include <testsupport/scratch_folder.h>
#include <testsupport/scratch_hives.h>

#include "publish_test_support.h"

namespace {

using publish::COnlineLoginDlgController;
using publish::COnlineSettings;

// Gives the settings scratch hives and a HOME inside a scratch folder. home_ reads the path of
// scratch_, so it has to be declared after it.
class OnlineLoginController : public ::testing::Test {
protected:
  testsupport::ScratchHives hives_;
  testsupport::ScratchFolder scratch_;
  testsupport::EnvironmentGuard home_{"HOME", (scratch_.path() / "home").c_str()};
};

TEST_F(OnlineLoginController, ForwardsEveryValueAndSavesNothing)
{
  COnlineSettings settings;
  // The old values differ from the ones set later, so a setter that did not reach the settings
  // would show up in the second half.
  settings.SetLogin(L"old@example");
  settings.SetPassword(L"old");
  settings.SetSavePassword(false);
  settings.SetAccountUrl(L"old.example");
  COnlineLoginDlgController controller(settings);
  EXPECT_EQ(controller.GetLogin(), L"old@example");
  EXPECT_EQ(controller.GetPassword(), L"old");
  EXPECT_FALSE(controller.GetSavePassword());
  EXPECT_EQ(controller.GetAccountUrl(), L"old.example");
  EXPECT_EQ(controller.GetHost(), settings.GetHost());
  EXPECT_FALSE(controller.GetHost().empty());

  controller.SetLogin(L"new@example");
  controller.SetPassword(L"new");
  controller.SetSavePassword(true);
  controller.SetAccountUrl(L"new.example");
  EXPECT_EQ(settings.GetLogin(), L"new@example");
  EXPECT_EQ(settings.GetPassword(), L"new");
  EXPECT_TRUE(settings.GetSavePassword());
  EXPECT_EQ(settings.GetAccountUrl(), L"new.example");
  // StringValue gives this text when the key does not exist: the setters changed the settings
  // object in memory and wrote nothing to the registry.
  EXPECT_EQ(publish_tests::StringValue(publish::GetOnlineRegistryKey(), L"OnlineLogin"), L"<no key>");
}

TEST_F(OnlineLoginController, StageTextAndServiceComeFromTheOnlineLibraries)
{
  COnlineSettings settings;
  COnlineLoginDlgController controller(settings);
  // Compares with the library's own texts and not with literals, so the wording may change without
  // breaking the test; 99 goes through the same comparison as the small numbers.
  for (int stage : {0, 1, 3, 99}) EXPECT_EQ(controller.GetStageText(stage), libpxonline::GetOnlineStageText(stage));
  // Checks just that a service object comes back; the test sends no request through it.
  EXPECT_TRUE(controller.CreateHttpService(nullptr, L"https://127.0.0.1:9/restapi.php", L"test"));
}

TEST_F(OnlineLoginController, WithoutViewsTheDialogEndsCancelled)
{
  COnlineSettings settings;
  COnlineLoginDlgController controller(settings);
  // The views that were installed are kept and put back after the call, so that later tests find
  // the same state.
  auto* previous = publish::SetPublishDialogViews(nullptr);
  // 2 is the value of IDCANCEL, the same end that the FTP dialogs give without views.
  EXPECT_EQ(publish::RunOnlineLoginDialog(nullptr, controller), 2);
  publish::SetPublishDialogViews(previous);
}

}  // namespace
