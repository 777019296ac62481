#include "shell/component_checks.h"

#include <kmtutils/com.h>
#include <kmtutils/product_registry.h>
#include <kmtutils/reg_key.h>
#include <moviehost/movie_stage.h>

#include <utility>
#include <vector>

namespace {

struct ClassAndInterface {
  win32::CLSID clsid;
  win32::IID iid;
};

// The media encoder through both its interfaces, then the server's second class.
constexpr ClassAndInterface kRequiredComponents[] = {
    {win32::MakeGuid("{161DC048-D63F-49A3-9795-61A4386CBBBE}"), win32::MakeGuid("{5F2C552B-6B8C-4306-B5D0-475B8DF5CC53}")},
    {win32::MakeGuid("{161DC048-D63F-49A3-9795-61A4386CBBBE}"), win32::MakeGuid("{A39F3859-2B2B-43AA-8311-4EAD1D16C1A0}")},
    {win32::MakeGuid("{1DD87E7A-CD77-430A-9C9A-53F751CC29D7}"), win32::MakeGuid("{1BD67DAE-EED0-4641-82A0-175AEC99D78A}")},
};

// The newest movie version the movie host's player serves.
constexpr int kMovieHostFlashVersion = 10;

// The movie host below the installation folder of the machine hive stands in for the control.
bool IsMovieHostInstalled(int minimum)
{
  if (minimum > kMovieHostFlashVersion) return false;
  kmtutils::reg_key machine;
  if (machine.Open(kmtutils::HKEY_LOCAL_MACHINE, kmtutils::GetProductRegistryKey(kmtutils::kEditionProductType, L"6"),
                   kmtutils::KEY_READ) != 0)
    return false;
  const std::wstring installation = machine.GetStringValue(L"Installation Folder", L"");
  return !installation.empty() && moviehost::IsMovieHostAvailable(installation);
}

}  // namespace

CFlashCheckCache::CFlashCheckCache(Check check) : check_(std::move(check)) {}

bool CFlashCheckCache::IsAvailable(int minimum)
{
  if (last_result_ && checked_minimum_ >= minimum) return true;
  last_result_ = check_(minimum);
  if (last_result_ && checked_minimum_ < minimum) checked_minimum_ = minimum;
  return last_result_;
}

bool IsFlashPlayerAvailable(int minimum)
{
  static CFlashCheckCache cache(IsMovieHostInstalled);
  return cache.IsAvailable(minimum);
}

bool CheckRequiredComponents()
{
  // Each object is kept until the last is made: the server the first one started then serves
  // the others, where a release at once would end it and start it again for each.
  std::vector<kmtutils::ObjectPtr> made;
  for (const auto& [clsid, iid] : kRequiredComponents) {
    kmtutils::ObjectPtr object;
    kmtutils::CreateLocalServerInstance(clsid, iid, &object, 1);
    if (!object) return false;
    made.push_back(std::move(object));
  }
  return true;
}
