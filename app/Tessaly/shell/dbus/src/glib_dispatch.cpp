/*
 * Plugs the automation service's bus connection into GLib's default main loop as a custom source.
 * Before polling, the source takes the wanted events and timeout from the service; it dispatches
 * once the descriptor is ready or the timeout is due. When the service reports its connection
 * dead, the lost flag keeps the source idle from then on and the callback runs once. Only a
 * pointer to the service is kept, so the service must outlive the CGlibDispatch.
 */
#include "automation_dbus/glib_dispatch.h"

#include <poll.h>

#include <glib.h>

namespace automation_dbus {
namespace {

// g_source_new allocates this by size and runs no constructor, so base must stay first for the
// casts. For the same reason the callback is held by pointer, to be freed in Finalize.
struct BusSource {
  GSource base;
  CAutomationService* service;
  std::function<void()>* busLost;
  gpointer tag;
  bool lost;
};

GIOCondition ToCondition(short events)
{
  int condition = 0;
  if (events & POLLIN) condition |= G_IO_IN;
  if (events & POLLOUT) condition |= G_IO_OUT;
  if (events & POLLPRI) condition |= G_IO_PRI;
  return static_cast<GIOCondition>(condition);
}

gboolean Prepare(GSource* base, gint* timeout)
{
  auto* source = reinterpret_cast<BusSource*>(base);
  *timeout = -1;
  if (source->lost) return FALSE;
  const auto data = source->service->GetPollData();
  // Writing waits for the socket, reading for data; what sd-bus wants changes call by call.
  g_source_modify_unix_fd(base, source->tag, static_cast<GIOCondition>(ToCondition(data.events) | G_IO_HUP | G_IO_ERR));
  *timeout = data.getPollTimeout();
  return *timeout == 0;
}

gboolean Check(GSource* base)
{
  auto* source = reinterpret_cast<BusSource*>(base);
  if (source->lost) return FALSE;
  if (g_source_query_unix_fd(base, source->tag) != 0) return TRUE;
  return source->service->GetPollData().getPollTimeout() == 0;
}

gboolean Dispatch(GSource* base, GSourceFunc, gpointer)
{
  auto* source = reinterpret_cast<BusSource*>(base);
  if (source->lost) return G_SOURCE_CONTINUE;
  const bool alive = source->service->Dispatch();
  if (!alive) {
    source->lost = true;
    // A hung-up descriptor stays ready, so leaving it in the poll set would keep waking the loop
    // for nothing.
    g_source_remove_unix_fd(base, source->tag);
    if (*source->busLost) (*source->busLost)();
  }
  return G_SOURCE_CONTINUE;
}

void Finalize(GSource* base)
{
  auto* source = reinterpret_cast<BusSource*>(base);
  delete source->busLost;
}

GSourceFuncs kFunctions = {Prepare, Check, Dispatch, Finalize, nullptr, nullptr};

}  // namespace

CGlibDispatch::CGlibDispatch(CAutomationService& service, std::function<void()> busLost)
{
  source_ = g_source_new(&kFunctions, sizeof(BusSource));
  auto* source = reinterpret_cast<BusSource*>(source_);
  source->service = &service;
  source->busLost = new std::function<void()>(std::move(busLost));
  source->lost = false;
  source->tag = g_source_add_unix_fd(source_, service.GetPollData().fd, G_IO_IN);
  // Not recursive: GLib holds this source back while its own dispatch runs, which sd-bus
  // requires; a modal loop started from any other source's handler serves it.
  g_source_attach(source_, nullptr);
}

CGlibDispatch::~CGlibDispatch()
{
  g_source_destroy(source_);
  g_source_unref(source_);
}

}  // namespace automation_dbus
