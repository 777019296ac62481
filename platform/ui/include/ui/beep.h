#pragma once
// The short warning sound of a refused input (a port that is no number, a text an edit does
// not take).

#include "ui/installed.h"

namespace ui {

class IBeep {
public:
  virtual ~IBeep() = default;
  virtual void Beep() = 0;
};

IBeep* Install(IBeep* beep);
IBeep* GetBeep();
// Through the installed beep; silent without one.
void Beep();

// Counts the beeps instead of sounding them.
class CFakeBeep : public IBeep {
public:
  void Beep() override { ++count_; }
  int Count() const { return count_; }

private:
  int count_ = 0;
};

}  // namespace ui
