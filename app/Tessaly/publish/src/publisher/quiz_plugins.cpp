/*
 * Exposes the plugin switches as COM-style properties: each accessor passes a getter or setter of
 * the wrapped object to GetSwitch or PutSwitch, which hold the shared checks and result codes.
 */
#include "publish/quiz_plugins.h"

namespace publish {

namespace {

using Plugins = libLumbrel::IAS3GenerationSettings::IPlugins;

win32::HRESULT GetSwitch(const Plugins* plugins, bool (Plugins::*get)() const, VARIANT_BOOL* out)
{
  // No switches comes before a null out: the object is unusable either way.
  if (plugins == nullptr) return win32::E_FAIL;
  if (out == nullptr) return win32::E_POINTER;
  *out = (plugins->*get)() ? VARIANT_TRUE : VARIANT_FALSE;
  return win32::S_OK;
}

win32::HRESULT PutSwitch(Plugins* plugins, void (Plugins::*set)(bool), VARIANT_BOOL value)
{
  if (plugins == nullptr) return win32::E_FAIL;
  // VARIANT_TRUE is -1, so a caller that passes 1 for true gets E_INVALIDARG and the switch stays
  // as it was.
  if (value != VARIANT_TRUE && value != VARIANT_FALSE) return win32::E_INVALIDARG;
  (plugins->*set)(value == VARIANT_TRUE);
  return win32::S_OK;
}

}  // namespace

win32::HRESULT CQuizPlugins::get_ShowPreloader(VARIANT_BOOL* out) const
{
  return GetSwitch(plugins_, &Plugins::GetShowPreloader, out);
}

// A missing plugins object is reported before the value is examined, so E_FAIL hides a bad
// argument.
win32::HRESULT CQuizPlugins::put_ShowPreloader(VARIANT_BOOL value)
{
  return PutSwitch(plugins_, &Plugins::SetShowPreloader, value);
}

win32::HRESULT CQuizPlugins::get_UseHtmlConnector(VARIANT_BOOL* out) const
{
  return GetSwitch(plugins_, &Plugins::GetUseHtmlConnector, out);
}

win32::HRESULT CQuizPlugins::put_UseHtmlConnector(VARIANT_BOOL value)
{
  return PutSwitch(plugins_, &Plugins::SetUseHtmlConnector, value);
}

}  // namespace publish
