#pragma once
// Escape pressed in a page, as the toolkit delivers it to the widget.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

namespace editor_wx_test {

inline void PressEscape(GtkWidget* widget)
{
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
  event->key.keyval = GDK_KEY_Escape;
  event->key.send_event = TRUE;
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_widget_event(widget, event);
  gdk_event_free(event);
}

}  // namespace editor_wx_test
