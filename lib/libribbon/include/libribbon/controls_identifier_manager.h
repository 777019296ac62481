#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include <kmtutils/unicode.h>

namespace libribbon {

// Turns the string ids of controls into the command numbers their elements carry, and back.
class IControlsIdentifierManager {
 public:
  virtual std::wstring GetControlName(int commandId) = 0;
  virtual int FindId(const std::wstring& name) = 0;
  virtual int GetId(const std::wstring& name) = 0;
  virtual int GetReservedId(int& kind, const std::wstring& name) = 0;
  virtual ~IControlsIdentifierManager() = default;
};

// The command number reserved for a control kind (0 to 9); other kinds throw
// std::runtime_error "those control type not supported".
int ReservedIdOfKind(int kind);

template <class TInterface>
class CControlsIdentifierManagerImpl : public TInterface {
 public:
  // Pool ids run from firstId + 1 to lastId.
  CControlsIdentifierManagerImpl(int firstId, int lastId) : m_nextId(firstId), m_lastId(lastId) {}

  std::wstring GetControlName(int commandId) override
  {
    // Reserved ids can be shared; walking in name order makes the smallest name win.
    for (const auto& [name, id] : m_names)
      if (id == commandId)
        return name;
    return {};
  }

  int FindId(const std::wstring& name) override
  {
    const auto it = m_names.find(name);
    return it == m_names.end() ? 0 : it->second;
  }

  int GetId(const std::wstring& name) override
  {
    const auto it = m_names.find(name);
    if (it != m_names.end())
      return it->second;
    // An exhausted pool answers -1, and the name keeps it so that it never takes a later id.
    const int id = m_nextId < m_lastId ? ++m_nextId : -1;
    m_names.emplace(name, id);
    return id;
  }

  int GetReservedId(int& kind, const std::wstring& name) override
  {
    const int reserved = ReservedIdOfKind(kind);
    const auto it = m_names.find(name);
    if (it != m_names.end())
      return it->second;
    m_names.emplace(name, reserved);
    return reserved;
  }

 private:
  // UI thread only: the counter and the map are not locked.
  int m_nextId;
  int m_lastId;
  std::map<std::wstring, int, kmtutils::Utf16Less> m_names;
};

}  // namespace libribbon
