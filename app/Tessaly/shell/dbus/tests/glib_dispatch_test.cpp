// The automation service as the program runs it: on the session bus named by the
// environment, served by the thread's GLib main loop, also from inside a modal loop, and
// told when the bus goes away. A second server cannot take the name.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

#include <glib.h>

#include <automation_dbus/automation_service.h>
#include <automation_dbus/glib_dispatch.h>
#include <testsupport/environment_guard.h>

#include "automation_fixture.h"
#include "private_bus.h"
#include "quiet_core_proxy.h"

namespace {

namespace bus = com::torvane::Tessaly6;
using namespace automation_dbus;

class GlibDispatch : public automation_test::ScratchInstallation {
protected:
  GlibDispatch()
  {
    SetUpInstallation();
    // Wakes the loop now and then, so that a finished client is noticed.
    tick_ = g_timeout_add(20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  }
  ~GlibDispatch() override { g_source_remove(tick_); }

  std::unique_ptr<sdbus::IConnection> Connect() const
  {
    return sdbus::createSessionBusConnectionWithAddress(bus_->Address());
  }

  // Runs the default main context until the condition holds, within a generous bound.
  static bool IterateUntil(const std::function<bool()>& done)
  {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      g_main_context_iteration(nullptr, TRUE);
    }
    return true;
  }

  // The number of skins, as a client on its own thread reads them.
  std::future<int32_t> CountSkins() const
  {
    return std::async(std::launch::async, [this] {
      auto connection = Connect();
      CProxy<bus::Server_proxy> root(*connection, kRootPath);
      automation_dbus_test::QuietCoreProxy core(*connection, root.CreateCore());
      CProxy<bus::ISkins_proxy> skins(*connection, core.GetSkins());
      return skins.GetCount();
    });
  }

  static bool Ready(const std::future<int32_t>& result)
  {
    return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }

  testsupport::ScratchFolder busFolder_;
  std::optional<automation_dbus_test::CPrivateBus> bus_{std::in_place, busFolder_.path()};
  testsupport::EnvironmentGuard address_{"DBUS_SESSION_BUS_ADDRESS", bus_->Address().c_str()};
  guint tick_ = 0;
};

TEST_F(GlibDispatch, TheMainLoopServesCalls)
{
  CAutomationService service;
  std::string error;
  ASSERT_TRUE(service.Start(error)) << error;
  bool lost = false;
  const CGlibDispatch dispatch(service, [&] { lost = true; });
  auto count = CountSkins();
  ASSERT_TRUE(IterateUntil([&] { return Ready(count); }));
  EXPECT_EQ(count.get(), 3);
  EXPECT_FALSE(lost);
}

TEST_F(GlibDispatch, AModalLoopServesCallsToo)
{
  CAutomationService service;
  std::string error;
  ASSERT_TRUE(service.Start(error)) << error;
  const CGlibDispatch dispatch(service, {});
  auto count = CountSkins();
  // A dialog's own loop, started from a handler of another source, as a modal window does.
  struct Modal {
    std::future<int32_t>* count;
    bool ran = false;
    bool served = false;
  } modal{&count};
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* modal = static_cast<Modal*>(data);
        modal->ran = true;
        modal->served = IterateUntil([&] { return Ready(*modal->count); });
        return G_SOURCE_REMOVE;
      },
      &modal);
  ASSERT_TRUE(IterateUntil([&] { return modal.ran; }));
  EXPECT_TRUE(modal.served);
  EXPECT_EQ(count.get(), 3);
}

TEST_F(GlibDispatch, TheLoopHearsWhenTheBusGoes)
{
  CAutomationService service;
  std::string error;
  ASSERT_TRUE(service.Start(error)) << error;
  int lost = 0;
  const CGlibDispatch dispatch(service, [&] { ++lost; });
  bus_.reset();
  EXPECT_TRUE(IterateUntil([&] { return lost > 0; }));
  // Once only, and the loop goes on without the bus.
  for (int i = 0; i < 5; ++i) g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(lost, 1);
}

TEST_F(GlibDispatch, OnlyOneServerOwnsTheName)
{
  CAutomationService first;
  std::string error;
  ASSERT_TRUE(first.Start(error)) << error;
  CAutomationService second;
  EXPECT_FALSE(second.Start(error));
  EXPECT_EQ(error, "cannot own the name com.torvane.Tessaly6 on the session bus");

  // A server process started by hand while one runs ends at once with exit code 1.
  const auto result = automation_dbus_test::RunToEnd({TEST_SERVER_PROGRAM, "--automation"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("tessaly: cannot own the name com.torvane.Tessaly6"), std::string::npos) << result.err;
}

}  // namespace
