#pragma once
// The start-up checks of the application shell: the Flash control with a minimum version,
// cached for the process, and the classes of the media conversion server.

#include <functional>

// The Flash check with its cache: a success for a minimum answers every later check for that
// minimum or a lower one without creating the control; anything else checks again, and a
// failure forgets an earlier success.
class CFlashCheckCache {
public:
  using Check = std::function<bool(int minimum)>;
  explicit CFlashCheckCache(Check check);

  bool IsAvailable(int minimum);

private:
  Check check_;
  bool last_result_ = false;
  int checked_minimum_ = 0;
};

// The process's cached check: the movie host, which plays movies up to version 10 in place of
// the Flash control, is installed below the installation folder. Called on the UI thread.
bool IsFlashPlayerAvailable(int minimum);

// Creates each class and interface pair of the media conversion server, in order, and releases
// them all at the end; false at the first that gives no object. Safe on any thread.
bool CheckRequiredComponents();
