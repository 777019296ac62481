#pragma once
// The real engine installed as the registration step installs it (a copy others cannot change,
// registered in the scratch hives), VlocSvr registered, and the converter pointed at the copy.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <localserver/activation.h>

#include "fake_engine_install.h"
#include "libswfdom/Xml2SwfConverter.h"
#include "testsupport/environment_guard.h"
#include "vlocsvr/server_registration.h"

class CRealEngineInstall {
public:
  explicit CRealEngineInstall(const std::filesystem::path& folder) : engine_(folder / "install/Velloc/libvelloc.so")
  {
    using namespace std::chrono_literals;
    localserver::SetStartupTimeout(30s);
    std::filesystem::create_directories(engine_.parent_path());
    std::filesystem::copy_file(VELLOC_ENGINE_LIBRARY, engine_);
    std::filesystem::permissions(engine_, std::filesystem::perms(0755));
    velloc_test::RegisterEngine(engine_.wstring());
    EXPECT_EQ(vlocsvr::RegisterServer(kmtutils::DecodeUtf8(VLOCSVR_PROGRAM)), 0);
    libswfdom::CXml2SwfParamsSingleton::Instance().VellocDllPath = engine_.wstring();
  }

  const std::filesystem::path& Engine() const { return engine_; }

private:
  // Read by the sanitizer of the server process: libraries the engine's parser loads keep
  // one-time allocations.
  std::string suppressions_ =
      "suppressions=" + std::string(TESSALY_TEST_DATA) + "/engine-leaks.supp:print_suppressions=0";
  testsupport::EnvironmentGuard leaks_{"LSAN_OPTIONS", suppressions_.c_str()};
  std::filesystem::path engine_;
};
