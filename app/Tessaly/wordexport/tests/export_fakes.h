#pragma once
// Recording stand-ins for what surrounds an export: the progress manager, the listener, the
// message box, the quiz source and a Word that refuses. They write into one event log, so a
// test sees the order of reports, the end and the box. Also what the language file names the
// kinds.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "publish/progress_manager.h"
#include "ui/fake_message_box.h"
#include "wordexport/export_listener.h"
#include "wordexport/quiz_source.h"
#include "wordexport/word_application.h"

namespace wordexport_tests {

using EventLog = std::vector<std::string>;

// Logs "finish" for each Finish.
class CRecordingProgressManager : public IProgressManager {
public:
  explicit CRecordingProgressManager(EventLog& log) : log_(log) {}
  bool Start(IProgressDlg*) override { return true; }
  void Cancel() override {}
  void SetCaption(const std::wstring&) override {}
  void ProcessNextStep() override {}
  void Finish() override { log_.push_back("finish"); }
  void ScheduleNextStep() override {}
  void StopSteps() override {}

private:
  EventLog& log_;
};

// Logs "operation <text>" (UTF-8) and "progress <fraction>", and keeps the fractions exactly.
class CRecordingListener : public IExportToWordListener {
public:
  explicit CRecordingListener(EventLog& log) : log_(log) {}
  void OnOperation(const wchar_t* text) override;
  void OnProgress(float fraction) override;
  std::vector<float> fractions;

private:
  EventLog& log_;
};

// The fake box that also logs "box".
class CLoggedMessageBox : public ui::CFakeMessageBox {
public:
  explicit CLoggedMessageBox(EventLog& log) : log_(log) {}
  int Show(ui::HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type) override
  {
    log_.push_back("box");
    return CFakeMessageBox::Show(owner, text, caption, type);
  }

private:
  EventLog& log_;
};

// A quiz model of the test's own, or a quiz that does not open.
class CModelQuizSource : public wordexport::IQuizSource {
public:
  explicit CModelQuizSource(const libquizdom::IQuiz* quiz) : quiz_(quiz) {}
  const libquizdom::IQuiz& OpenQuiz() override
  {
    if (!quiz_)
      throw std::runtime_error("quiz parsing error");
    return *quiz_;
  }

private:
  const libquizdom::IQuiz* quiz_;
};

// The .docx Word whose documents cannot be made; counts the calls of Quit.
class CWordWithoutDocuments : public wordexport::IWordApplication {
public:
  std::shared_ptr<wordexport::IWordDocument> AddDocument() override { return nullptr; }
  float CentimetersToPoints(float centimeters) const override { return centimeters * 72 / 2.54f; }
  std::shared_ptr<wordexport::IWordListTemplate> GetBulletListTemplate() override { return nullptr; }
  void Quit() override { ++quits; }
  int quits = 0;
};

// What a host gives an export, recording into one log: the progress manager, the listener,
// the message box (installed for the host's life) and an owner window.
class CRecordingHost {
public:
  CRecordingHost() : installedBox_(box) {}
  // "finish" and "box" in the order they came.
  EventLog Ends() const;

  EventLog log;
  CRecordingProgressManager manager{log};
  CRecordingListener listener{log};
  CLoggedMessageBox box{log};
  const ui::HWND owner = reinterpret_cast<ui::HWND>(0x4d2);

private:
  ui::CScopedMessageBox installedBox_;
};

// The English type name of the kind index, as the program's language file gives it.
const char* TypeName(int kind);

// The events of the log that match the prefix, in order.
std::vector<std::string> EventsStartingWith(const EventLog& log, const std::string& prefix);

}  // namespace wordexport_tests
