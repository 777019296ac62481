/*
 * Holds the one installed object for each UI service, as a pointer that program code fetches when
 * it needs the service. Each Install overload picks its slot by the interface type, swaps the
 * pointer in and hands back the earlier one, which lets a scope restore it at its end. Nothing is
 * owned here, so an object must outlive its installation. ChooseColour and Beep also cope with an
 * empty slot, so their callers need no null check of their own.
 */
#include <atomic>

#include "ui/beep.h"
#include "ui/clipboard.h"
#include "ui/colour_dialog.h"
#include "ui/file_dialogs.h"
#include "ui/opener.h"
#include "ui/text_metrics.h"
#include "ui/timers.h"

namespace ui {

namespace {

std::atomic<IClipboard*> clipboard{nullptr};
std::atomic<IFileDialogs*> fileDialogs{nullptr};
std::atomic<ITextMetrics*> textMetrics{nullptr};
std::atomic<ITimers*> timers{nullptr};
std::atomic<IOpener*> opener{nullptr};
std::atomic<IBeep*> beep{nullptr};
std::atomic<IColourDialog*> colourDialog{nullptr};

}  // namespace

// A null service empties the slot; the result is null if nothing was installed before.
IClipboard* Install(IClipboard* service) { return clipboard.exchange(service); }
IClipboard* GetClipboard() { return clipboard.load(); }
IFileDialogs* Install(IFileDialogs* service) { return fileDialogs.exchange(service); }
IFileDialogs* GetFileDialogs() { return fileDialogs.load(); }
ITextMetrics* Install(ITextMetrics* service) { return textMetrics.exchange(service); }
ITextMetrics* GetTextMetrics() { return textMetrics.load(); }
ITimers* Install(ITimers* service) { return timers.exchange(service); }
ITimers* GetTimers() { return timers.load(); }
IOpener* Install(IOpener* service) { return opener.exchange(service); }
IOpener* GetOpener() { return opener.load(); }
IBeep* Install(IBeep* service) { return beep.exchange(service); }
IBeep* GetBeep() { return beep.load(); }

IColourDialog* Install(IColourDialog* service) { return colourDialog.exchange(service); }
IColourDialog* GetColourDialog() { return colourDialog.load(); }

CustomColours& GetCustomColours()
{
  // Filled with white once, on the first call, and then shared by every caller, so what a chooser
  // writes here is what the next chooser is given.
  static CustomColours colours = [] {
    CustomColours white;
    white.fill(0xFFFFFF);
    return white;
  }();
  return colours;
}

std::optional<std::uint32_t> ChooseColour(HWND owner, std::uint32_t initial)
{
  // Loaded once, so that the null check and the call use the same pointer even if another thread
  // installs something in between.
  IColourDialog* installed = colourDialog.load();
  if (installed == nullptr) return std::nullopt;
  return installed->ChooseColour(owner, initial, GetCustomColours());
}

void Beep()
{
  if (IBeep* installed = beep.load()) installed->Beep();
}

}  // namespace ui
