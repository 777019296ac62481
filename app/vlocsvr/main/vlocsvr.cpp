// VlocSvr: registers or unregisters itself from its command line, else serves its classes to
// the client that started it until that client lets go of its last object.

#include <string>

#include <kmtutils/unicode.h>
#include <localserver/server.h>
#include <velloc_adapter/engine_class.h>

#include "vlocsvr/movie_classes.h"
#include "vlocsvr/server_registration.h"

int main(int argc, char** argv)
{
  std::string line;
  for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
  switch (vlocsvr::ParseCommandLine(kmtutils::DecodeUtf8(line))) {
  case vlocsvr::ServerCommand::Register:
    return localserver::RunRegistration("vlocsvr", vlocsvr::RegisterServer);
  case vlocsvr::ServerCommand::Unregister:
    return localserver::RunUnregistration("vlocsvr", vlocsvr::UnregisterServer);
  case vlocsvr::ServerCommand::Serve:
    break;
  }
  vlocsvr::RegisterClassObjects();
  velloc_adapter::RegisterEngineClass();
  return localserver::RunServer();
}
