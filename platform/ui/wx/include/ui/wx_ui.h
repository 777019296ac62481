#pragma once
// The toolkit's implementations of the UI seams, and one object that installs all of them for
// a program's UI thread.

#include <wx/event.h>
#include <wx/timer.h>

#include <map>
#include <memory>
#include <vector>

#include "ui/beep.h"
#include "ui/check_box_message_box.h"
#include "ui/clipboard.h"
#include "ui/clipboard_watch.h"
#include "ui/colour_dialog.h"
#include "ui/event_pump.h"
#include "ui/file_dialogs.h"
#include "ui/message_box.h"
#include "ui/text_metrics.h"
#include "ui/timers.h"

namespace ui {

// wxMessageDialog with the buttons and icon of the box type.
class CWxMessageBox : public IMessageBox {
public:
  int Show(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type) override;
};

// wxRichMessageDialog with its check box shown, unticked, under the text.
class CWxCheckBoxMessageBox : public ICheckBoxMessageBox {
public:
  CheckBoxAnswer Show(HWND owner, const std::wstring& text, const std::wstring& caption,
                      const std::wstring& checkBoxText, unsigned type) override;
};

// The toolkit style of a box type: its buttons, icon and default button.
long MessageBoxStyle(unsigned type);

class CWxFileDialogs : public IFileDialogs {
public:
  std::optional<std::vector<std::wstring>> ShowFileDialog(const FileDialogRequest& request) override;
  std::optional<std::wstring> BrowseForFolder(const FolderDialogRequest& request) override;
};

// The toolkit's wildcard text ("Quiz files (*.quiz)|*.quiz|...") of a filter list.
std::wstring WildcardOf(const std::vector<FileFilter>& filters);

// The desktop clipboard. A registered format travels under its name; text formats as text.
// The toolkit hands the clipboard one set of formats at a time, so this keeps what it put
// there and offers all of it again when a format is added.
class CWxClipboard : public IClipboard {
public:
  unsigned RegisterFormat(const std::wstring& name) override;
  bool IsFormatAvailable(unsigned format) override;
  bool Open(HWND owner) override;
  void Close() override;
  bool Empty() override;
  bool SetData(unsigned format, const std::vector<unsigned char>& block) override;
  std::optional<std::vector<unsigned char>> GetData(unsigned format) override;

private:
  bool Publish();
  CFormatNames formats_;
  std::map<unsigned, std::vector<unsigned char>> offered_;
  bool open_ = false;
};

// The desktop clipboard's "owner-change" notice (GTK): any program's new content, ours too.
class CWxClipboardWatch : public IClipboardWatch {
public:
  CWxClipboardWatch() = default;
  ~CWxClipboardWatch() override;
  CWxClipboardWatch(const CWxClipboardWatch&) = delete;
  CWxClipboardWatch& operator=(const CWxClipboardWatch&) = delete;
  ClipboardWatchId Watch(std::function<void()> onChange) override;
  void Unwatch(ClipboardWatchId id) override;

private:
  void Disconnect();
  static void OnOwnerChange(void* clipboard, void* event, void* self);
  CClipboardWatchers watchers_;
  void* clipboard_ = nullptr;
  unsigned long handler_ = 0;
};

class CWxTextMetrics : public ITextMetrics {
public:
  TextExtent MeasureText(HWND window, const std::wstring& text) override;
  int GetFontHeight(HWND window) override;
  std::wstring GetWindowText(HWND window) override;
  int GetClientHeight(HWND window) override;
};

// Timers on the toolkit's event loop; posted tasks go through wxTheApp's CallAfter.
class CWxTimers : public ITimers, public wxEvtHandler {
public:
  CWxTimers();
  ~CWxTimers() override;
  TimerId StartTimer(std::chrono::milliseconds interval, bool repeat, std::function<void()> callback) override;
  void StopTimer(TimerId id) override;
  void PostToUiThread(std::function<void()> task) override;

private:
  void OnTimer(wxTimerEvent& event);
  // Posted tasks that arrived while the toolkit yielded inside long work, in posting order.
  void RunDeferred();
  struct Entry {
    std::unique_ptr<wxTimer> timer;
    bool repeat;
    std::function<void()> callback;
  };
  void Retire(std::map<TimerId, Entry>::iterator entry);
  std::map<TimerId, Entry> timers_;
  std::vector<std::unique_ptr<wxTimer>> retired_;
  std::vector<std::function<void()>> deferred_;
  wxTimer flush_;
  TimerId next_ = 1;
};

// The desktop's bell (wxBell).
class CWxBeep : public IBeep {
public:
  void Beep() override;
};

// wxColourDialog with the run's custom colours, which it reads back when it ends with OK.
class CWxColourDialog : public IColourDialog {
public:
  std::optional<std::uint32_t> ChooseColour(HWND owner, std::uint32_t initial, CustomColours& custom) override;
};

// Yields to the toolkit for its user-interface and input events only (paint, clicks, keys):
// timers and posted tasks wait, so no other work re-enters the running one. A pump inside a
// pump, or one while the toolkit yields elsewhere, does nothing.
class CWxEventPump : public IEventPump {
public:
  void PumpPending(HWND window) override;

private:
  bool pumping_ = false;
};

// Installs the toolkit's seams for its lifetime (create it once wxApp runs, on the UI thread).
class CWxUiLayer {
public:
  CWxUiLayer();
  ~CWxUiLayer();
  CWxUiLayer(const CWxUiLayer&) = delete;
  CWxUiLayer& operator=(const CWxUiLayer&) = delete;

private:
  CWxMessageBox messageBox_;
  CWxCheckBoxMessageBox checkBoxBox_;
  CWxFileDialogs fileDialogs_;
  CWxClipboard clipboard_;
  CWxClipboardWatch clipboardWatch_;
  CWxTextMetrics textMetrics_;
  CWxTimers timers_;
  CWxBeep beep_;
  CWxColourDialog colourDialog_;
  CWxEventPump eventPump_;
  CScopedInstall<IMessageBox> installBox_{messageBox_};
  CScopedInstall<ICheckBoxMessageBox> installCheckBoxBox_{checkBoxBox_};
  CScopedInstall<IFileDialogs> installDialogs_{fileDialogs_};
  CScopedInstall<IClipboard> installClipboard_{clipboard_};
  CScopedInstall<IClipboardWatch> installClipboardWatch_{clipboardWatch_};
  CScopedInstall<ITextMetrics> installMetrics_{textMetrics_};
  CScopedInstall<ITimers> installTimers_{timers_};
  CScopedInstall<IBeep> installBeep_{beep_};
  CScopedInstall<IColourDialog> installColourDialog_{colourDialog_};
  CScopedInstall<IEventPump> installEventPump_{eventPump_};
};

}  // namespace ui
