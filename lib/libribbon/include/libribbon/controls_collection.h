/*
 * Keeps one set of registrations in three containers: two multimaps keyed by id, for the control
 * pointers and their dispatcher side, and a vector in order of adding. Add writes to all three and
 * Remove takes one entry from each, so their sizes stay equal. Lookups by id use the maps, while
 * count and index use the vector. A control must be removed before it is destroyed, because
 * lookups hand its pointer back unchecked.
 */
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "libribbon/ribbon_control.h"

namespace libribbon {

// Finds the controls of a ribbon by string id. It does not own them.
class IControlsCollection {
 public:
  virtual void GetControls(const std::wstring& id, std::vector<IRibbonControl*>& controls) = 0;
  virtual bool Remove(const std::wstring& id) = 0;
  virtual IRibbonEventDispatcher* GetDispatcher(const std::wstring& id) = 0;
  virtual IRibbonControl* GetAt(int index) = 0;
  virtual IRibbonControl* GetControl(const std::wstring& id) = 0;
  virtual int GetCount() = 0;
  virtual bool Add(const std::wstring& id, IRibbonControl* control) = 0;
  virtual ~IControlsCollection() = default;
};

template <class TInterface, class TDispatcher, class TControl>
class CControlsCollectionImpl : public TInterface {
 public:
  // Appends the matches in registration order; what the vector already holds stays, and an unknown
  // id adds nothing.
  void GetControls(const std::wstring& id, std::vector<TControl*>& controls) override
  {
    const auto [first, last] = m_controls.equal_range(id);
    for (auto it = first; it != last; ++it)
      controls.push_back(it->second);
  }

  bool Remove(const std::wstring& id) override
  {
    const auto control = m_controls.find(id);
    const auto dispatcher = m_dispatchers.find(id);
    // Both lookups come before the first erase, so an unknown id leaves every container as it was.
    if (control == m_controls.end() || dispatcher == m_dispatchers.end())
      return false;
    m_controls.erase(control);
    m_dispatchers.erase(dispatcher);
    // Takes out the earliest entry with this id, and later indexes move down: from a, b, a,
    // removing a leaves b, a, so GetAt(0) gives b.
    for (auto it = m_list.begin(); it != m_list.end(); ++it) {
      if (it->first == id) {
        m_list.erase(it);
        break;
      }
    }
    return true;
  }

  TDispatcher* GetDispatcher(const std::wstring& id) override
  {
    const auto it = m_dispatchers.find(id);
    if (it == m_dispatchers.end())
      throw std::runtime_error("no control with the same id");
    return it->second;
  }

  // Callers stay below the count; an index outside it answers null rather than reading past
  // the list.
  TControl* GetAt(int index) override
  {
    if (index < 0 || static_cast<std::size_t>(index) >= m_list.size())
      return nullptr;
    return m_list[static_cast<std::size_t>(index)].second;
  }

  TControl* GetControl(const std::wstring& id) override
  {
    const auto it = m_controls.find(id);
    // An unknown id throws here, whereas GetControls just adds nothing.
    if (it == m_controls.end())
      throw std::runtime_error("no control with the same id");
    return it->second;
  }

  int GetCount() override { return static_cast<int>(m_list.size()); }

  bool Add(const std::wstring& id, TControl* control) override
  {
    // The cast comes before anything is stored, so a null control or one without the dispatcher
    // interface is refused with nothing changed.
    auto* dispatcher = dynamic_cast<TDispatcher*>(control);
    if (dispatcher == nullptr)
      return false;
    // Equal keys go in after the ones already there, so each id keeps registration order.
    m_controls.emplace(id, control);
    m_dispatchers.emplace(id, dispatcher);
    m_list.emplace_back(id, control);
    return true;
  }

 private:
  std::multimap<std::wstring, TControl*> m_controls;
  std::multimap<std::wstring, TDispatcher*> m_dispatchers;
  std::vector<std::pair<std::wstring, TControl*>> m_list;
};

}  // namespace libribbon
