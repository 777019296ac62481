// TarnSvr: registers or unregisters itself from its command line, else serves its class to
// the client that started it until that client lets go of its last object.

#include <localserver/server.h>

#include "tarnsvr/tarn_movie_class.h"

int main(int argc, char** argv)
{
  switch (tarnsvr::ParseCommandLine(argc, argv)) {
  case tarnsvr::ServerCommand::Register:
    return localserver::RunRegistration("tarnsvr", tarnsvr::RegisterServer);
  case tarnsvr::ServerCommand::Unregister:
    return localserver::RunUnregistration("tarnsvr", tarnsvr::UnregisterServer);
  case tarnsvr::ServerCommand::Serve:
    break;
  }
  tarnsvr::RegisterClassObjects();
  return localserver::RunServer();
}
