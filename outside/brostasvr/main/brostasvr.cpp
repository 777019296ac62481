// BrostaSvr: registers or unregisters itself from its command line, else serves its classes to
// the client that started it until that client lets go of its last object.

#include <unistd.h>

#include <climits>
#include <iostream>
#include <string>

#include <kmtutils/unicode.h>
#include <localserver/server.h>

#include "brostasvr/media_converter.h"

int main(int argc, char** argv)
{
  switch (brostasvr::ParseCommandLine(argc, argv)) {
  case brostasvr::ServerCommand::Register: {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) {
      std::cerr << "brostasvr: cannot find its own program file\n";
      return 1;
    }
    const auto error = brostasvr::RegisterServer(kmtutils::DecodeUtf8(std::string_view(path, static_cast<std::size_t>(length))));
    if (error == 0) return 0;
    std::cerr << "brostasvr: registration failed (Win32 error " << error << ") in " << registry_store::MachineHivePath() << '\n';
    return 1;
  }
  case brostasvr::ServerCommand::Unregister: {
    const auto error = brostasvr::UnregisterServer();
    if (error == 0) return 0;
    std::cerr << "brostasvr: unregistration failed (Win32 error " << error << ") in " << registry_store::MachineHivePath() << '\n';
    return 1;
  }
  case brostasvr::ServerCommand::Serve:
    break;
  }
  brostasvr::RegisterClassObjects();
  return localserver::RunServer();
}
