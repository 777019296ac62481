#pragma once
// Work a dialog hands to the UI thread (PostToUiThread) so that it runs after the movie's
// call has returned; a step that arrives after its owner is gone does nothing.

#include <functional>
#include <memory>

class CDeferredSteps {
public:
  CDeferredSteps() : alive_(std::make_shared<bool>(true)) {}
  ~CDeferredSteps() { *alive_ = false; }
  CDeferredSteps(const CDeferredSteps&) = delete;
  CDeferredSteps& operator=(const CDeferredSteps&) = delete;

  // False when no timers are installed: the step is dropped.
  bool Post(std::function<void()> step);

private:
  std::shared_ptr<bool> alive_;
};
