// The server of the local-server benchmark: one class whose "Echo" answers its argument.

#include <string>

#include <localserver/activation.h>
#include <localserver/server.h>

#include "echo_server_ids.h"

namespace {

// Answers each call with its first argument, moved rather than copied, or with an empty value when
// there is none, whatever method name was asked for.
class CEcho : public localserver::IObject {
public:
  bool Supports(const win32::IID& iid) const override { return iid == kIEcho; }
  localserver::CallResult Invoke(const std::string&, std::vector<localserver::Value> args) override
  {
    return localserver::CallResult::Ok(args.empty() ? localserver::Value{} : std::move(args[0]));
  }
};

}  // namespace

int main(int argc, char** argv)
{
  // Started with anything but the single argument -Embedding, the program exits with 2 before
  // registering.
  if (argc != 2 || std::string(argv[1]) != "-Embedding") return 2;
  localserver::RegisterClassObject(kEchoClass, [] { return std::make_shared<CEcho>(); }, win32::CLSCTX_LOCAL_SERVER);
  return localserver::RunServer();
}
