/*
 * Passes GTK's clipboard owner changes on to the registered watchers. One signal handler serves
 * them all: it is connected when a watch is added and none is connected yet, and removed with the
 * last watch or the object itself.
 */
#include <gtk/gtk.h>

#include "ui/wx_ui.h"

namespace ui {

CWxClipboardWatch::~CWxClipboardWatch() { Disconnect(); }

ClipboardWatchId CWxClipboardWatch::Watch(std::function<void()> onChange)
{
  const ClipboardWatchId id = watchers_.Add(std::move(onChange));
  // If there was no clipboard to connect to, handler_ stays 0 and the next Watch tries again.
  if (handler_ == 0) {
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (clipboard) {
      clipboard_ = clipboard;
      handler_ = g_signal_connect(clipboard, "owner-change", G_CALLBACK(&CWxClipboardWatch::OnOwnerChange), this);
    }
  }
  return id;
}

void CWxClipboardWatch::Unwatch(ClipboardWatchId id)
{
  watchers_.Remove(id);
  if (watchers_.Empty())
    Disconnect();
}

void CWxClipboardWatch::Disconnect()
{
  // GTK holds a bare pointer to this object as the handler's data, so the handler must be gone
  // before the object is.
  if (handler_ != 0 && clipboard_)
    g_signal_handler_disconnect(clipboard_, handler_);
  handler_ = 0;
  clipboard_ = nullptr;
}

void CWxClipboardWatch::OnOwnerChange(void*, void*, void* self)
{
  static_cast<CWxClipboardWatch*>(self)->watchers_.NotifyAll();
}

}  // namespace ui
