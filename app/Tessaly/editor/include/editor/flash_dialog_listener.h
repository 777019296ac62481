#pragma once
// What a Flash dialog reports to whoever opened it.

#include <string>

class IFlashDialogListener {
public:
  virtual void OnDialogData(int kind, const std::wstring& first, const std::wstring& second) = 0;
  virtual void OnDialogClosed(int kind) = 0;

protected:
  ~IFlashDialogListener() = default;
};
