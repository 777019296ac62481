#pragma once
// Opening the maker's web pages (documentation, forum, home, support, community) in the
// user's browser. Each page's address is a string of the string table.

#include <string>

#include <ui/owner_window.h>

// What the fields of a page address are filled with.
struct ProductPageFields {
  std::wstring product;           // {PRODUCT}
  std::wstring version;           // {VERSION}
  std::wstring operating_system;  // {OPERATING_SYSTEM}
};

// This edition's code, the program's file version (a.b.c.d) and the system's description.
ProductPageFields GetProductPageFields();

// The address of the page: the string's template, on the maker's web host (https) when it
// is a path, with the installation's "uid" parameter added and the fields filled in,
// percent-encoded. Empty when the string table has no such string.
std::wstring MakeProductWebPageUrl(unsigned id, const ProductPageFields& fields);

// Opens the address through the opener, whose answer is ignored; a missing string opens
// nothing and shows nothing.
void OpenProductWebPage(unsigned id, ui::HWND owner);
void OpenProductWebPage(unsigned id, ui::HWND owner, const ProductPageFields& fields);
