#pragma once
// The account address a user types for the online service, and the service addresses and
// product identifier built from it. Every address is https: the password travels with it.

#include <string>

namespace libtvonline {

// Where the service lives. Both are settings of the program; tests replace them.
struct OnlineServiceSettings {
  // Hosted accounts are "<name>.<domain>", e.g. "team.example.com".
  std::wstring domain;
  // The page about the service that the login dialog links to.
  std::wstring info_page;
};

// The one place the service's domain and information page are read from.
OnlineServiceSettings GetOnlineServiceSettings();
void SetOnlineServiceSettings(const OnlineServiceSettings& settings);
// Back to the values the program ships with.
void ResetOnlineServiceSettings();

// Trimmed and lower-cased; a leading "http://" becomes "https://", and a text without
// "https://" gets it in front ("  ACME  " gives "https://acme").
std::wstring NormalizeAccountUrl(const std::wstring& text);
// The host of "[http[s]://]host[/...]", or empty when there is none.
std::wstring ExtractUrlHost(const std::wstring& url);
// Whether a normalised account URL names an account: "https://<label>.<domain>[/]" for a
// hosted account (one label of ASCII letters, digits and '-'), otherwise "https://<host>[/]".
bool IsValidAccountUrl(const std::wstring& url);
// The service's REST endpoint for an account: "https://<host>/restapi.php".
std::wstring MakeOnlineServiceUrl(const std::wstring& account_url);
// The edition code, ";" and the program's file version (a.b.c.d).
std::wstring MakeOnlineProductId();

}  // namespace libtvonline
