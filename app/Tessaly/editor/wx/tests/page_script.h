#pragma once
// The author's hand in a page the movie host plays: the page's web view among a window's
// widgets, scripts run in it as the author would act, and JavaScript string literals.

#include <webkit2/webkit2.h>

#include <string>

namespace editor_test {

inline WebKitWebView* FindWebView(GtkWidget* widget)
{
  if (!widget)
    return nullptr;
  if (WEBKIT_IS_WEB_VIEW(widget))
    return WEBKIT_WEB_VIEW(widget);
  WebKitWebView* found = nullptr;
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child && !found; child = child->next)
      found = FindWebView(static_cast<GtkWidget*>(child->data));
    g_list_free(children);
  }
  return found;
}

// Runs the body of a function in the page; its result as text ("error: ..." when it threw).
inline std::string RunInPage(WebKitWebView* web, const std::string& body)
{
  const std::string script = "(function () {" + body + "})()";
  struct Slot {
    bool done = false;
    std::string text;
  } slot;
  webkit_web_view_evaluate_javascript(
      web, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* slot = static_cast<Slot*>(data);
        GError* error = nullptr;
        if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error)) {
          char* text = jsc_value_to_string(value);
          slot->text = text ? text : "";
          g_free(text);
          g_object_unref(value);
        } else {
          slot->text = std::string("error: ") + (error ? error->message : "");
        }
        if (error)
          g_error_free(error);
        slot->done = true;
      },
      &slot);
  while (!slot.done)
    g_main_context_iteration(nullptr, TRUE);
  return slot.text;
}

// A JavaScript string literal.
inline std::string Js(const std::string& text)
{
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\')
      out += std::string("\\") + c;
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out + "\"";
}

}  // namespace editor_test
