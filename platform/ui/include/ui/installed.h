#pragma once
// Each UI seam has one implementation installed per process: the toolkit's in the program,
// a fake in tests. Every seam header declares Install(I*) for its interface, which installs
// the given one (not owned; null removes it) and returns the one it replaces.

namespace ui {

// Installs a seam for its own lifetime and puts the earlier one back.
template <class I>
class CScopedInstall {
public:
  explicit CScopedInstall(I& service) : previous_(Install(&service)) {}
  ~CScopedInstall() { Install(previous_); }
  CScopedInstall(const CScopedInstall&) = delete;
  CScopedInstall& operator=(const CScopedInstall&) = delete;

private:
  I* previous_;
};

}  // namespace ui
