// TarnSvr: registers or unregisters itself from its command line, else serves its class to
// the client that started it until that client lets go of its last object.

#include <unistd.h>

#include <climits>
#include <iostream>
#include <string>

#include <kmtutils/unicode.h>
#include <localserver/server.h>

#include "tarnsvr/tarn_movie_class.h"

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
  switch (tarnsvr::ParseCommandLine(argc, argv)) {
  case tarnsvr::ServerCommand::Register: {
    const std::wstring program = OwnPath();
    const auto error = program.empty() ? win32::ERROR_FILE_NOT_FOUND : tarnsvr::RegisterServer(program);
    if (error == 0) return 0;
    std::cerr << "tarnsvr: registration failed (Win32 error " << error << ") in " << registry_store::MachineHivePath() << '\n';
    return 1;
  }
  case tarnsvr::ServerCommand::Unregister: {
    const auto error = tarnsvr::UnregisterServer();
    if (error == 0) return 0;
    std::cerr << "tarnsvr: unregistration failed (Win32 error " << error << ") in " << registry_store::MachineHivePath() << '\n';
    return 1;
  }
  case tarnsvr::ServerCommand::Serve:
    break;
  }
  tarnsvr::RegisterClassObjects();
  return localserver::RunServer();
}
