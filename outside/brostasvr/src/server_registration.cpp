/*
 * Turns the server's command line into a command, and writes or removes the registry entries of
 * its two classes. Both directions walk one table, so a class added there is registered and
 * unregistered alike. They stop at the first class that fails and return its error, without
 * undoing the classes handled before it.
 */
#include <strings.h>

#include <libmediaconv/MediaConverterServer.h>
#include <localserver/registration.h>

#include "brostasvr/media_converter.h"

namespace brostasvr {

namespace {

namespace brosta = libmediaconv::brosta;

const localserver::ClassRegistration kClasses[] = {
    {brosta::CLSID_MediaConverter, L"MediaConverter Class", L"BrostaSvr.MediaConverter.1", L"BrostaSvr.MediaConverter"},
    {brosta::CLSID_Class2, L"Class2 Class", L"BrostaSvr.Class2.1", L"BrostaSvr.Class2"},
};

}  // namespace

ServerCommand ParseCommandLine(int argc, const char* const* argv)
{
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    // Other words are skipped and case is ignored, so "/regserver" and "-RegServer" both register;
    // the first recognised word decides.
    if (word[0] != '-' && word[0] != '/') continue;
    if (::strcasecmp(word + 1, "UnregServer") == 0) return ServerCommand::Unregister;
    if (::strcasecmp(word + 1, "RegServer") == 0) return ServerCommand::Register;
  }
  return ServerCommand::Serve;
}

registry_store::LONG RegisterServer(const std::wstring& program)
{
  const localserver::ClassExtras extras{L"", win32::GuidToWText(brosta::LIBID_BrostaSvr), true};
  for (const auto& entry : kClasses)
    if (const auto error = localserver::RegisterLocalServerClass(entry, program, extras); error != 0) return error;
  return 0;
}

registry_store::LONG UnregisterServer()
{
  for (const auto& entry : kClasses)
    if (const auto error = localserver::UnregisterLocalServerClass(entry); error != 0) return error;
  return 0;
}

}  // namespace brostasvr
