/*
 * Decides from the command line whether the server registers, unregisters or serves, and writes or
 * removes its registry keys. Both directions deal with the two AppID keys in one transaction first
 * and then go through kClasses, so a class added to that table is registered and removed alike. An
 * error code is carried through the steps: the first one that is not 0 skips the rest and is the
 * answer.
 */
#include "vlocsvr/server_registration.h"

#include <kmtutils/unicode.h>
#include <localserver/registration.h>

#include "vlocsvr/movie_classes.h"

namespace vlocsvr {
namespace {

using registry_store::LONG;

// One key is named by the AppID itself, the other by the module; the second leads to the first
// through its "AppID" value.
const std::wstring kAppIdKey = L"AppID\\" + win32::GuidToWText(APPID_VlocSvr);
const std::wstring kAppIdModuleKey = L"AppID\\VlocSvr.EXE";

struct Class {
  localserver::ClassRegistration entry;
  // False leaves the AppID out of the class's entry: RegisterServer then passes an empty text.
  bool app_id;
};

const Class kClasses[] = {
    {{CLSID_Movie, L"Movie Class", L"VlocSvr.Movie.1", L"VlocSvr.Movie"}, true},
    {{CLSID_Movie2, L"Movie2 Class", L"VlocSvr.Movie2.1", L"VlocSvr.Movie2"}, true},
    {{CLSID_MovieVersion, L"MovieVersion Class", L"VlocSvr.MovieVersion.1", L"VlocSvr.MovieVersion"}, false},
};

LONG DeleteIfPresent(const std::wstring& path)
{
  const LONG error = registry_store::DeleteTree(registry_store::HKEY_CLASSES_ROOT, path);
  // A key that is already gone counts as removed, so unregistering twice, or after a registration
  // that stopped halfway, can still go on to the other keys.
  return error == win32::ERROR_FILE_NOT_FOUND ? 0 : error;
}

bool Matches(std::wstring_view rest, std::wstring_view word)
{
  return rest.size() == word.size() && kmtutils::FoldCase(rest) == kmtutils::FoldCase(word);
}

}  // namespace

ServerCommand ParseCommandLine(const std::wstring& line)
{
  // In "/x -UnregServer" the rest after '/' is "x -UnregServer", which does not match, but the
  // rest after '-' does. "-RegServer now" matches nowhere and serves, because the whole rest has
  // to be the word.
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != L'-' && line[i] != L'/') continue;
    const std::wstring_view rest = std::wstring_view(line).substr(i + 1);
    if (Matches(rest, L"UnregServer")) return ServerCommand::Unregister;
    if (Matches(rest, L"RegServer")) return ServerCommand::Register;
  }
  return ServerCommand::Serve;
}

LONG RegisterServer(const std::wstring& program)
{
  LONG error = 0;
  {
    // The block ends the transaction before the classes are registered, and Commit is reached only
    // when both keys and their values were written.
    registry_store::CTransaction transaction(registry_store::HKEY_CLASSES_ROOT);
    registry_store::HKEY key;
    error = registry_store::CreateKey(registry_store::HKEY_CLASSES_ROOT, kAppIdKey, registry_store::KEY_WRITE, key);
    if (error == 0) error = registry_store::SetString(key, nullptr, L"Velloc Local Server");
    if (error == 0)
      error = registry_store::CreateKey(registry_store::HKEY_CLASSES_ROOT, kAppIdModuleKey, registry_store::KEY_WRITE, key);
    if (error == 0) error = registry_store::SetString(key, L"AppID", win32::GuidToWText(APPID_VlocSvr));
    if (error == 0) error = transaction.Commit();
  }
  for (const auto& [entry, app_id] : kClasses) {
    const localserver::ClassExtras extras{app_id ? win32::GuidToWText(APPID_VlocSvr) : L"", win32::GuidToWText(LIBID_VlocSvr), true};
    if (error == 0) error = localserver::RegisterLocalServerClass(entry, program, extras);
  }
  return error;
}

LONG UnregisterServer()
{
  LONG error = 0;
  {
    registry_store::CTransaction transaction(registry_store::HKEY_CLASSES_ROOT);
    error = DeleteIfPresent(kAppIdKey);
    if (error == 0) error = DeleteIfPresent(kAppIdModuleKey);
    if (error == 0) error = transaction.Commit();
  }
  // Reached with the error of the AppID step; the classes are left alone if that step failed.
  for (const auto& [entry, app_id] : kClasses)
    if (error == 0) error = localserver::UnregisterLocalServerClass(entry);
  return error;
}

}  // namespace vlocsvr
