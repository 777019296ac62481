#include "kmtutils/themes.h"

namespace kmtutils {

bool IsWindowsXPOrLater() { return true; }

bool IsThemeActive() { return false; }

HTHEME OpenThemeData(const void* /*window*/, const std::wstring& /*class_list*/) { return nullptr; }

win32::HRESULT CloseThemeData(HTHEME /*theme*/) { return win32::E_HANDLE; }

win32::HRESULT DrawThemeParentBackground(const void* /*window*/, const void* /*dc*/, const void* /*rect*/)
{
  return win32::E_HANDLE;
}

win32::HRESULT DrawThemeBackground(HTHEME /*theme*/, const void* /*dc*/, int /*part*/, int /*state*/,
                                   const void* /*rect*/, const void* /*clip*/)
{
  return win32::E_HANDLE;
}

}  // namespace kmtutils
