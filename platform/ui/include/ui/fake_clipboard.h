#pragma once
// A clipboard in memory for tests, which can pretend that another program holds it open.

#include <map>
#include <string>

#include "ui/clipboard.h"

namespace ui {

class CFakeClipboard : public IClipboard {
public:
  unsigned RegisterFormat(const std::wstring& name) override;
  bool IsFormatAvailable(unsigned format) override;
  bool Open(HWND owner) override;
  void Close() override;
  bool Empty() override;
  bool SetData(unsigned format, const std::vector<unsigned char>& block) override;
  std::optional<std::vector<unsigned char>> GetData(unsigned format) override;

  // The next `count` opens fail, as when another program has the clipboard open.
  void FailNextOpens(int count) { failingOpens_ = count; }
  int OpenAttempts() const { return openAttempts_; }
  bool IsOpen() const { return open_; }
  HWND Owner() const { return owner_; }
  // Puts a block there directly, as another program would.
  void Put(unsigned format, std::vector<unsigned char> block) { blocks_[format] = std::move(block); }

private:
  CFormatNames formats_;
  std::map<unsigned, std::vector<unsigned char>> blocks_;
  int failingOpens_ = 0;
  int openAttempts_ = 0;
  bool open_ = false;
  HWND owner_ = nullptr;
};

}  // namespace ui
