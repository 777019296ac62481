#pragma once
// How the editor window changes the ribbon: it tells the frame what is possible, the frame
// never asks. All calls arrive on the UI thread.

#include <string>
#include <vector>

namespace mainframe {

class IToolbarEventListener {
public:
  virtual ~IToolbarEventListener() = default;
  virtual void SetClipboardState(bool cut, bool copy, bool paste) = 0;
  virtual void SetPublishEnabled(bool enable) = 0;
  virtual void SetSaveEnabled(bool enable) = 0;
  virtual void SetSaveAsPreviewEnabled(bool enable) = 0;
  virtual void SetSaveAndCloseEnabled(bool enable) = 0;
  virtual void SetTitle(const std::wstring& title) = 0;
  // The frame closes only through this; the result is the editor's own code.
  virtual void CloseFrame(int result) = 0;
  virtual void SetDuplicateEnabled(bool enable) = 0;
  virtual void SetQuizType(bool graded) = 0;
  virtual void SetFeedbackAndBranchingType(const std::wstring& feedback, const std::wstring& branching) = 0;
  virtual void EnableAllControls(bool enable) = 0;
  virtual void OnQuizClosed() = 0;
  virtual void RefreshRibbon() = 0;
};

// Records every call as text ("SetTitle(Quiz 1)", "SetClipboardState(1,0,1)"), for the tests
// of the editor window.
class CFakeToolbarEventListener : public IToolbarEventListener {
public:
  void SetClipboardState(bool cut, bool copy, bool paste) override;
  void SetPublishEnabled(bool enable) override;
  void SetSaveEnabled(bool enable) override;
  void SetSaveAsPreviewEnabled(bool enable) override;
  void SetSaveAndCloseEnabled(bool enable) override;
  void SetTitle(const std::wstring& title) override;
  void CloseFrame(int result) override;
  void SetDuplicateEnabled(bool enable) override;
  void SetQuizType(bool graded) override;
  void SetFeedbackAndBranchingType(const std::wstring& feedback, const std::wstring& branching) override;
  void EnableAllControls(bool enable) override;
  void OnQuizClosed() override;
  void RefreshRibbon() override;

  const std::vector<std::wstring>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }

private:
  std::vector<std::wstring> calls_;
};

}  // namespace mainframe
