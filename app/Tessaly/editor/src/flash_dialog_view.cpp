/*
 * Keeps one shared platform pointer; setting it returns the previous one, which callers can
 * restore.
 */
#include "editor/flash_dialog_view.h"

namespace {
IFlashDialogPlatform* g_platform = nullptr;
}

IFlashDialogPlatform* SetFlashDialogPlatform(IFlashDialogPlatform* platform)
{
  IFlashDialogPlatform* previous = g_platform;
  g_platform = platform;
  return previous;
}

IFlashDialogPlatform* GetFlashDialogPlatform() { return g_platform; }
