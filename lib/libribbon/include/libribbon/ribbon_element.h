#pragma once

#include <string>

namespace libribbon {

// One element of the ribbon as its containers hold it: a panel, a status-bar area. It carries the
// command number its clicks send and its text; the backend reads both when the element is
// placed and is told of every later change by the control that owns it.
class CRibbonBaseElement {
 public:
  explicit CRibbonBaseElement(int commandId = 0, std::wstring text = {})
      : m_commandId(commandId), m_text(std::move(text))
  {
  }
  virtual ~CRibbonBaseElement() = default;
  CRibbonBaseElement(const CRibbonBaseElement&) = delete;
  CRibbonBaseElement& operator=(const CRibbonBaseElement&) = delete;

  int GetID() const { return m_commandId; }
  const std::wstring& GetText() const { return m_text; }
  void SetText(const std::wstring& text) { m_text = text; }

 private:
  int m_commandId;
  std::wstring m_text;
};

}  // namespace libribbon
