/*
 * Keeps plain values behind an interface: the setters store copies and the getters return copies,
 * so no caller holds a reference into the object. Nothing is validated or signalled, so a getter
 * gives the last value written, or the default when read first.
 */
#pragma once
// What the application and the editor window hand each other: the quiz file, the two window
// titles, extra start timers, the editor's result code and the standalone flag.

#include <string>
#include <utility>
#include <vector>

class IEditWndInfo {
public:
  // (identifier, elapse in milliseconds)
  using StartTimer = std::pair<unsigned, unsigned>;

  virtual ~IEditWndInfo() = default;
  virtual void SetQuizFile(const std::wstring& path) = 0;
  virtual std::wstring GetQuizFile() const = 0;
  virtual void AddStartTimer(unsigned id, unsigned elapse) = 0;
  virtual std::vector<StartTimer> GetStartTimers() const = 0;
  virtual void SetTitles(const std::wstring& appTitle, const std::wstring& previewTitle) = 0;
  virtual std::wstring GetAppTitle() const = 0;
  virtual std::wstring GetPreviewTitle() const = 0;
  virtual void SetResult(int code) = 0;
  virtual int GetResult() const = 0;
  virtual void SetStandaloneMode(bool standalone) = 0;
  virtual bool IsStandaloneMode() const = 0;
};

class CEditWndInfo : public IEditWndInfo {
public:
  void SetQuizFile(const std::wstring& path) override { quizFile_ = path; }
  std::wstring GetQuizFile() const override { return quizFile_; }
  // Appends without looking for the same identifier: (1, 50) followed by (1, 200) leaves both
  // pairs, in that order. No call removes an entry.
  void AddStartTimer(unsigned id, unsigned elapse) override { startTimers_.emplace_back(id, elapse); }
  std::vector<StartTimer> GetStartTimers() const override { return startTimers_; }
  // Replaces both titles together, so a caller that changes one must pass the other again.
  void SetTitles(const std::wstring& appTitle, const std::wstring& previewTitle) override
  {
    appTitle_ = appTitle;
    previewTitle_ = previewTitle;
  }
  std::wstring GetAppTitle() const override { return appTitle_; }
  std::wstring GetPreviewTitle() const override { return previewTitle_; }
  void SetResult(int code) override { result_ = code; }
  int GetResult() const override { return result_; }
  void SetStandaloneMode(bool standalone) override { standalone_ = standalone; }
  bool IsStandaloneMode() const override { return standalone_; }

private:
  std::wstring quizFile_;
  std::vector<StartTimer> startTimers_;
  std::wstring appTitle_;
  std::wstring previewTitle_;
  // Reads as 1, not 0, until SetResult is called.
  int result_ = 1;
  // Holds until SetStandaloneMode(false) is called.
  bool standalone_ = true;
};
