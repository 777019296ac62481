/*
 * Holds the installed clipboard watch and keeps the callbacks that implementations share, numbered
 * upwards from 1.
 */
#include "ui/clipboard_watch.h"

#include <atomic>
#include <vector>

namespace ui {

namespace {

std::atomic<IClipboardWatch*> installedWatch{nullptr};

}  // namespace

IClipboardWatch* Install(IClipboardWatch* watch) { return installedWatch.exchange(watch); }
IClipboardWatch* GetClipboardWatch() { return installedWatch.load(); }

ClipboardWatchId CClipboardWatchers::Add(std::function<void()> onChange)
{
  const ClipboardWatchId id = next_++;
  watchers_.emplace(id, std::move(onChange));
  return id;
}

void CClipboardWatchers::NotifyAll()
{
  // Callbacks may add or remove watches, so the loop runs over a copy of the identifiers and looks
  // each up again. A watch removed meanwhile is skipped; one added meanwhile waits for the next
  // change.
  std::vector<ClipboardWatchId> ids;
  for (const auto& entry : watchers_)
    ids.push_back(entry.first);
  for (ClipboardWatchId id : ids) {
    const auto it = watchers_.find(id);
    if (it == watchers_.end())
      continue;
    // A copy: the callback may end its own watch.
    const std::function<void()> callback = it->second;
    callback();
  }
}

}  // namespace ui
