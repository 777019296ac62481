#pragma once
// A scratch installation for publishing with nothing faked: the media conversion server,
// VlocSvr with the stand-in engine registered in the current hives, a test skin of version-8
// movies, the built preloader and a test connector. The end-to-end tests and the publish
// benchmark share it; the hives must be scratch hives.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <kmtutils/unicode.h>
#include <libLumbrel/schema_factories.h>
#include <libmediaconv/MediaConverterServer.h>
#include <libswfdom/Xml2SwfConverter.h>
#include <localserver/activation.h>
#include <localserver/registration.h>
#include <testsupport/quiz_archive_builder.h>
#include <tarnsvr/tarn_movie_class.h>
#include <vlocsvr/server_registration.h>

#include "fake_engine_install.h"
#include "publish/path_settings.h"
#include "publish/progress_manager.h"

namespace publish_e2e {

class CInstallPaths : public publish::IPathSettings {
public:
  explicit CInstallPaths(std::filesystem::path root) : root_(std::move(root)) {}
  std::wstring GetInstallationFolder() const override { return (root_ / "install").wstring() + L"/"; }
  std::wstring GetSkinsFolder() const override { return (root_ / "install" / "skins").wstring(); }
  std::wstring GetTempFolder() const override { return (root_ / "temp").wstring() + L"/"; }
  std::wstring GetPreloaderSwfPath() const override { return Plugin("preloader.swf"); }
  std::wstring GetPreloaderSwcPath() const override { return Plugin("preloader.swc"); }
  std::wstring GetHtmlConnectorSwfPath() const override { return Plugin("html_connector.swf"); }
  std::wstring GetHtmlConnectorSwcPath() const override { return Plugin("htmlconnector.swc"); }

private:
  std::wstring Plugin(const char* name) const { return (root_ / "install" / "plugins" / name).wstring(); }
  std::filesystem::path root_;
};

class CNoProgress : public IProgressManager {
public:
  bool Start(IProgressDlg*) override { return true; }
  void Cancel() override {}
  void SetCaption(const std::wstring&) override {}
  void ProcessNextStep() override {}
  void Finish() override {}
  void ScheduleNextStep() override {}
  void StopSteps() override {}
};

// A version-8 movie of the stage size.
inline std::string Version8Movie(int width, int height)
{
  std::string movie = testsupport::MakeSwfMovie(width, height);
  movie[3] = 8;
  return movie;
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Registers the servers and lays out root/install and root/temp. The skin's one module has
// the id the quiz names.
inline void InstallForPublishing(const std::filesystem::path& root, const std::string& moduleId)
{
  namespace fs = std::filesystem;
  libLumbrel::RegisterEmbeddedSchemas();
  localserver::SetStartupTimeout(std::chrono::seconds(30));
  if (localserver::RegisterLocalServerClass(
          {libmediaconv::brosta::CLSID_MediaConverter, L"MediaConverter Class", L"", L""},
          kmtutils::DecodeUtf8(BROSTASVR_PROGRAM)) != 0)
    throw std::runtime_error("cannot register the media server");
  const fs::path engine = root / "install/Velloc/libvelloc.so";
  fs::create_directories(engine.parent_path());
  fs::copy_file(VELLOC_ENGINE_LIBRARY, engine, fs::copy_options::overwrite_existing);
  fs::permissions(engine, fs::perms(0755));
  velloc_test::RegisterEngine(engine.wstring());
  if (vlocsvr::RegisterServer(kmtutils::DecodeUtf8(VLOCSVR_PROGRAM)) != 0)
    throw std::runtime_error("cannot register VlocSvr");
  libswfdom::CXml2SwfParamsSingleton::Instance().VellocDllPath = engine.wstring();
  if (tarnsvr::RegisterServer(kmtutils::DecodeUtf8(TARNSVR_PROGRAM)) != 0)
    throw std::runtime_error("cannot register the AS3 compiler server");

  WriteBytes(root / "install/skins/Test/skin.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<sd:skin xmlns:sd=\"http://www.torvane.com/lumbrel/skin\" id=\"Test\" name=\"Test\" factoryName=\"\">"
             "<sd:modules><sd:module id=\"" + moduleId + "\" src=\"module8.swf\" swfVersion=\"8\"/>"
             "<sd:module id=\"" + moduleId + "\" src=\"module9.swf\" swfVersion=\"9\"/></sd:modules>"
             "<sd:simplePreview><sd:background src=\"back.png\"/>"
             "<sd:slideArea left=\"0\" top=\"0\" width=\"720\" height=\"540\"/></sd:simplePreview>"
             "<sd:cores><sd:core src=\"core8.swf\" swfVersion=\"8\"/><sd:core src=\"core9.swf\" swfVersion=\"9\"/>"
             "</sd:cores></sd:skin>");
  WriteBytes(root / "install/skins/Test/core8.swf", Version8Movie(720, 540));
  WriteBytes(root / "install/skins/Test/module8.swf", Version8Movie(720, 540));
  // The AS3 generator asks for version-9 pieces; the compiler stand-in refuses them anyway.
  WriteBytes(root / "install/skins/Test/core9.swf", testsupport::MakeSwfMovie(720, 540));
  WriteBytes(root / "install/skins/Test/module9.swf", testsupport::MakeSwfMovie(720, 540));
  std::ifstream preloader(TESSALY_PRELOADER_SWF, std::ios::binary);
  WriteBytes(root / "install/plugins/preloader.swf", std::string(std::istreambuf_iterator<char>(preloader), {}));
  WriteBytes(root / "install/plugins/html_connector.swf", Version8Movie(1, 1));
  fs::create_directories(root / "temp");
}

// The skin module the all-kinds quiz and the benchmark quiz name.
inline const char kAllKindsSkinModule[] = "examora.ui.salad";

}  // namespace publish_e2e
