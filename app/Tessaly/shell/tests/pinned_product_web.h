#pragma once
// The maker's web host pinned to web.example.test (with whatever else the test sets) and the
// installation id "id-7" written to the machine hive, which must be the test's scratch hive.
// kmtutils::ResetProductWebSettings undoes the settings.

#include <gtest/gtest.h>

#include <functional>

#include <kmtutils/product_web_settings.h>
#include <kmtutils/reg_key.h>

inline void PinProductWeb(const std::function<void(kmtutils::ProductWebSettings&)>& more = {})
{
  kmtutils::ProductWebSettings settings = kmtutils::GetProductWebSettings();
  settings.web_host = L"web.example.test";
  if (more) more(settings);
  kmtutils::SetProductWebSettings(settings);
  kmtutils::reg_key key;
  ASSERT_EQ(key.Create(kmtutils::HKEY_LOCAL_MACHINE, L"Software\\Torvane\\Free Examora 6\\UID", kmtutils::KEY_WRITE), 0);
  ASSERT_TRUE(key.SetStringValue(L"id-7", nullptr));
}
