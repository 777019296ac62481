// VlocSvr: registers or unregisters itself from its command line, else serves its classes to
// the client that started it until that client lets go of its last object.

#include <unistd.h>

#include <climits>
#include <iostream>
#include <string>

#include <kmtutils/unicode.h>
#include <localserver/server.h>
#include <velloc_adapter/engine_class.h>

#include "vlocsvr/movie_classes.h"
#include "vlocsvr/server_registration.h"

namespace {

std::wstring OwnPath()
{
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return {};
  return kmtutils::DecodeUtf8(std::string_view(path, static_cast<std::size_t>(length)));
}

}  // namespace

int main(int argc, char** argv)
{
  std::string line;
  for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
  switch (vlocsvr::ParseCommandLine(kmtutils::DecodeUtf8(line))) {
  case vlocsvr::ServerCommand::Register: {
    const std::wstring program = OwnPath();
    const auto error = program.empty() ? win32::ERROR_FILE_NOT_FOUND : vlocsvr::RegisterServer(program);
    if (error == 0) return 0;
    std::cerr << "vlocsvr: registration failed (Win32 error " << error << ") in " << registry_store::MachineHivePath() << '\n';
    return 1;
  }
  case vlocsvr::ServerCommand::Unregister: {
    const auto error = vlocsvr::UnregisterServer();
    if (error == 0) return 0;
    std::cerr << "vlocsvr: unregistration failed (Win32 error " << error << ") in " << registry_store::MachineHivePath() << '\n';
    return 1;
  }
  case vlocsvr::ServerCommand::Serve:
    break;
  }
  vlocsvr::RegisterClassObjects();
  velloc_adapter::RegisterEngineClass();
  return localserver::RunServer();
}
