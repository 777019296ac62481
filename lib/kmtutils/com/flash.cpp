/*
 * Judges whether a usable Flash control is installed by creating it once by class id and once by
 * ProgID, then comparing the major version each object reports with a minimum.
 */
#include "kmtutils/flash.h"

#include <localserver/activation.h>

#include "kmtutils/guid.h"

namespace kmtutils {
namespace {

// The major version in the control's version value, or nothing when the call fails.
std::optional<int> MajorVersion(const localserver::ObjectPtr& flash)
{
  if (!flash) return std::nullopt;
  const localserver::CallResult result = flash->Invoke("FlashVersion", {});
  const auto* version = std::get_if<std::int32_t>(&result.value);
  if (!result.ok() || !version) return std::nullopt;
  // The major version is the signed high word: 0x000A0000 gives 10, and 0xFFFF0000 gives -1, which
  // fails even a minimum of 0.
  return *version >> 16;
}

}  // namespace

bool IsFlashVersionAtLeast(const localserver::ObjectPtr& flash, int minimum)
{
  const auto major = MajorVersion(flash);
  return major && *major >= minimum;
}

bool IsFlashPlayerInstalled(int minimum)
{
  localserver::ObjectPtr by_class;
  localserver::CoCreateInstance(CLSID_ShockwaveFlash, win32::CLSCTX_ALL, IID_IShockwaveFlash, by_class);
  localserver::ObjectPtr by_prog_id;
  win32::CLSID clsid{};
  if (win32::SUCCEEDED(localserver::CLSIDFromProgID(kShockwaveFlashProgId, clsid)))
    localserver::CoCreateInstance(clsid, win32::CLSCTX_ALL, IID_IShockwaveFlash, by_prog_id);
  // One route alone is not enough: both objects must exist and both must pass the minimum.
  if (!by_class || !by_prog_id) return false;
  return IsFlashVersionAtLeast(by_class, minimum) && IsFlashVersionAtLeast(by_prog_id, minimum);
}

std::wstring GetFlashControlId()
{
  std::wstring text;
  if (!GuidToString(CLSID_ShockwaveFlash, text) || text.empty()) return kShockwaveFlashProgId;
  return text;
}

}  // namespace kmtutils
