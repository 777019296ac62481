/*
 * Holds one process-wide set of web addresses behind a mutex. Getters return a whole copy, so a
 * later change cannot alter what a caller already holds.
 */
#include "kmtutils/product_web_settings.h"

#include <mutex>

namespace kmtutils {

namespace {

ProductWebSettings Shipped()
{
  return {L"www.torvane.com",
          {L"https://www.torvane.com/follow/news", L"https://www.torvane.com/follow/updates",
           L"https://www.torvane.com/follow/community"},
          L"https://www.torvane.com/go/flash-player",
          L"support@torvane.com"};
}

std::mutex settings_mutex;

// Call this only with settings_mutex held: the returned reference is to the shared object itself,
// and the built-in values fill it on first use.
ProductWebSettings& Settings()
{
  static ProductWebSettings settings = Shipped();
  return settings;
}

}  // namespace

ProductWebSettings GetProductWebSettings()
{
  const std::lock_guard<std::mutex> lock(settings_mutex);
  return Settings();
}

void SetProductWebSettings(const ProductWebSettings& value)
{
  const std::lock_guard<std::mutex> lock(settings_mutex);
  Settings() = value;
}

void ResetProductWebSettings() { SetProductWebSettings(Shipped()); }

std::wstring GetProductWebSiteUrl() { return L"https://" + GetProductWebSettings().web_host; }

}  // namespace kmtutils
