#pragma once
// Notice of changes of the desktop clipboard's content, by this program or any other.

#include <functional>
#include <map>

#include "ui/installed.h"

namespace ui {

using ClipboardWatchId = unsigned;

class IClipboardWatch {
public:
  virtual ~IClipboardWatch() = default;
  // Calls back on the UI thread after each change of the clipboard's content. Never 0.
  virtual ClipboardWatchId Watch(std::function<void()> onChange) = 0;
  // Unknown identifiers do nothing; a callback may end its own watch.
  virtual void Unwatch(ClipboardWatchId id) = 0;
};

// The callbacks of the watches, for the implementations.
class CClipboardWatchers {
public:
  ClipboardWatchId Add(std::function<void()> onChange);
  void Remove(ClipboardWatchId id) { watchers_.erase(id); }
  // Calls each watcher once, also when one ends a watch meanwhile.
  void NotifyAll();
  bool Empty() const { return watchers_.empty(); }
  std::size_t Count() const { return watchers_.size(); }

private:
  std::map<ClipboardWatchId, std::function<void()>> watchers_;
  ClipboardWatchId next_ = 1;
};

// For tests: the content changes when the test says so.
class CFakeClipboardWatch : public IClipboardWatch {
public:
  ClipboardWatchId Watch(std::function<void()> onChange) override { return watchers_.Add(std::move(onChange)); }
  void Unwatch(ClipboardWatchId id) override { watchers_.Remove(id); }
  void Change() { watchers_.NotifyAll(); }
  std::size_t Watches() const { return watchers_.Count(); }

private:
  CClipboardWatchers watchers_;
};

IClipboardWatch* Install(IClipboardWatch* watch);
// The installed watch, or null when the process has none.
IClipboardWatch* GetClipboardWatch();

}  // namespace ui
