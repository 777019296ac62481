#pragma once
// The automation face of an AS3 generation's plug-in switches (ShowPreloader,
// UseHtmlConnector), answering with COM result codes over the switches it is given.

#include <cstdint>

#include "libLumbrel/as3_generation_settings.h"
#include "win32/constants.h"

namespace publish {

using VARIANT_BOOL = std::int16_t;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

class CQuizPlugins {
public:
  // Not owned; the automation object that hands this one out keeps the switches alive.
  void SetPlugins(libLumbrel::IAS3GenerationSettings::IPlugins* plugins) { plugins_ = plugins; }

  win32::HRESULT get_ShowPreloader(VARIANT_BOOL* out) const;
  win32::HRESULT put_ShowPreloader(VARIANT_BOOL value);
  win32::HRESULT get_UseHtmlConnector(VARIANT_BOOL* out) const;
  win32::HRESULT put_UseHtmlConnector(VARIANT_BOOL value);

  unsigned long AddRef() { return ++references_; }
  unsigned long Release() { return references_ > 0 ? --references_ : 0; }
  unsigned long GetReferenceCount() const { return references_; }

private:
  libLumbrel::IAS3GenerationSettings::IPlugins* plugins_ = nullptr;
  unsigned long references_ = 0;
};

}  // namespace publish
