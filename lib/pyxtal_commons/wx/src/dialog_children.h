#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <wx/window.h>

namespace pyxtal_commons {

// The child windows that belong to a dialog: its own dialogs are handled when they open, not
// with their owner.
inline std::vector<wxWindow*> DialogChildren(wxWindow* window)
{
  std::vector<wxWindow*> children;
  for (wxWindow* child : window->GetChildren())
    if (!child->IsTopLevel()) children.push_back(child);
  return children;
}

// A dialog's window tree as one of the rules' window interfaces walks it; Node derives from
// this and adds the interface's own operations over window_.
template <class Interface, class Node>
class CWxWindowTree : public Interface {
public:
  explicit CWxWindowTree(wxWindow* window) : window_(window)
  {
    for (wxWindow* child : DialogChildren(window)) children_.push_back(std::make_unique<Node>(child));
  }
  std::size_t GetChildCount() const override { return children_.size(); }
  Interface& GetChild(std::size_t index) override { return *children_.at(index); }

protected:
  wxWindow* window_;

private:
  std::vector<std::unique_ptr<Node>> children_;
};

}  // namespace pyxtal_commons
