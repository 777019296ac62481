/*
 * Turns a string table entry into a complete web address and hands it to the desktop opener. The
 * template gets the web host if it is a path, then the uid parameter, then the field values. The
 * overload without fields gathers the program's own and forwards to the other.
 */
#include "shell/product_web_pages.h"

#include <kmtutils/desktop_opener.h>
#include <kmtutils/encoding.h>
#include <kmtutils/module_version.h>
#include <kmtutils/os_description.h>
#include <kmtutils/placeholders.h>
#include <kmtutils/product_links.h>
#include <kmtutils/product_web_settings.h>
#include <kmtutils/string_resources.h>

ProductPageFields GetProductPageFields()
{
  const kmtutils::CModuleVersion version(kmtutils::GetProgramModule());
  return {kmtutils::kEditionCode, version.GetFileVersion(), kmtutils::GetOsDescription()};
}

std::wstring MakeProductWebPageUrl(unsigned id, const ProductPageFields& fields)
{
  std::wstring url = kmtutils::LoadStringResource(id);
  // Leaving here keeps a missing string empty; otherwise the uid parameter would be added to
  // nothing and the result would no longer read as missing.
  if (url.empty()) return url;
  // A template that is already a full address keeps its own host.
  if (url.starts_with(L'/')) url.insert(0, kmtutils::GetProductWebSiteUrl());
  url = kmtutils::AppendProductUidParameter(url);
  // The values are encoded: the system's description holds blanks, ":" and brackets.
  const kmtutils::PlaceholderMap fields_map = {
      {L"{PRODUCT}", kmtutils::UrlEncode(fields.product)},
      {L"{VERSION}", kmtutils::UrlEncode(fields.version)},
      {L"{OPERATING_SYSTEM}", kmtutils::UrlEncode(fields.operating_system)},
  };
  return kmtutils::ReplacePlaceholders(url, fields_map);
}

void OpenProductWebPage(unsigned id, ui::HWND owner) { OpenProductWebPage(id, owner, GetProductPageFields()); }

void OpenProductWebPage(unsigned id, ui::HWND owner, const ProductPageFields& fields)
{
  const std::wstring url = MakeProductWebPageUrl(id, fields);
  if (url.empty()) return;
  kmtutils::OpenWithDesktop(url, owner);
}
