#pragma once
// Where the maker's web presence lives: the one place the About dialog, the ribbon, the quick
// start and the publish dialog read it from. Every value is a setting; tests replace them.

#include <array>
#include <string>

namespace kmtutils {

struct ProductWebSettings {
  // The host of the maker's web site, without a scheme ("www.example.com"); its pages are
  // reached over https only.
  std::wstring web_host;
  // The three follow-us pages, in the order of the follow-us buttons.
  std::array<std::wstring, 3> follow_us_pages;
  // The page from which the Flash player is downloaded.
  std::wstring flash_download_page;
  // The support e-mail address.
  std::wstring support_email;
};

ProductWebSettings GetProductWebSettings();
void SetProductWebSettings(const ProductWebSettings& settings);
// Back to the values the program ships with.
void ResetProductWebSettings();

// "https://" followed by the web host.
std::wstring GetProductWebSiteUrl();

}  // namespace kmtutils
