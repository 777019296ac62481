#pragma once
// The Core object: the root of the automation object model. It owns a quiz builder core of
// its own and presents its current quiz, skins and settings; the Quiz object raises the
// generation and video events through it.

#include <memory>
#include <string>

#include <libLumbrel/core.h>

#include "automation/connection_point.h"
#include "automation/quiz.h"
#include "automation/status.h"

namespace automation {

class CSettings;
class CSkins;

class ICoreEvents {
public:
  virtual ~ICoreEvents() = default;
  virtual void OnFlashGenerationStart(const std::shared_ptr<CQuiz>& quiz) = 0;
  virtual void OnFlashGenerationFinish(const std::shared_ptr<CQuiz>& quiz) = 0;
  // Declared for clients; never raised.
  virtual void OnFlashGenerationProgress(const std::shared_ptr<CQuiz>& quiz, long percentage) = 0;
  virtual void OnConvertQuizVideoProgress(long progress) = 0;
  virtual void OnConvertQuizVideoStart() = 0;
  virtual void OnConvertQuizVideoEnd() = 0;
};

class CCore : public std::enable_shared_from_this<CCore> {
public:
  // Loads the skins of the installation's skins folder; Fail when none loads (folder
  // missing or empty, or a skin that does not load).
  static Status Create(std::shared_ptr<CCore>& core);
  ~CCore();
  CCore(const CCore&) = delete;
  CCore& operator=(const CCore&) = delete;

  Status GetCurrentQuiz(std::shared_ptr<CQuiz>& quiz) const;
  Status GetSkins(std::shared_ptr<CSkins>& skins) const;
  Status GetSettings(std::shared_ptr<CSettings>& settings) const;
  // Fail when the core cannot open or make the file; the current Quiz object then stays.
  // Also Fail while a generation of the current quiz runs (a sink calling back), since the
  // core would delete the quiz under the running pipeline. InUse (kInUseReason) while the
  // editor window works on this core: its quiz is the author's, not the client's to replace.
  Status OpenQuiz(const std::wstring& filePath);
  // A new graded quiz.
  Status CreateNewQuiz(const std::wstring& filePath);
  // A new quiz of that type; InvalidArg for another type.
  Status CreateNewQuiz(const std::wstring& filePath, QuizType type);

  // The application marks the core its editor window works on, from the window's start until
  // it has closed.
  void SetEditorOpen(bool open) { editorOpen_ = open; }
  bool IsEditorOpen() const { return editorOpen_; }

  // The engine libraries of the process, shared by every Core and by publishing. A put takes
  // only an absolute path to a regular file inside the installation folder (the SWF engine
  // also has to be the registered one); anything else is InvalidArg and changes nothing.
  Status GetVellocDllPath(std::wstring& path) const;
  Status PutVellocDllPath(const std::wstring& path);
  Status GetTarnDllPath(std::wstring& path) const;
  Status PutTarnDllPath(const std::wstring& path);

  Status Advise(std::shared_ptr<ICoreEvents> sink, unsigned& cookie) { return events_.Advise(std::move(sink), cookie); }
  Status Unadvise(unsigned cookie) { return events_.Unadvise(cookie); }
  std::vector<std::pair<unsigned, std::shared_ptr<ICoreEvents>>> Connections() const { return events_.Connections(); }

  void Fire_OnFlashGenerationStart(const std::shared_ptr<CQuiz>& quiz);
  void Fire_OnFlashGenerationFinish(const std::shared_ptr<CQuiz>& quiz);
  void Fire_OnConvertQuizVideoProgress(long progress);
  void Fire_OnConvertQuizVideoStart();
  void Fire_OnConvertQuizVideoEnd();

  // Held by the Quiz object while one of its generations runs.
  class CGenerationScope {
  public:
    explicit CGenerationScope(CCore& core) : core_(core) { ++core_.generations_; }
    ~CGenerationScope() { --core_.generations_; }
    CGenerationScope(const CGenerationScope&) = delete;
    CGenerationScope& operator=(const CGenerationScope&) = delete;

  private:
    CCore& core_;
  };

  // The embedded quiz builder core, which the application's editor works on.
  libLumbrel::CCore& GetLumbrelCore() { return core_; }

private:
  CCore() = default;
  Status FinalConstruct();
  Status MakeCurrentQuiz();
  Status ReplaceQuiz(const std::wstring& filePath, bool create, QuizType type);

  // Declared first, so the lock goes last, after the core and the children.
  CModuleLock lock_;
  CConnectionPoint<ICoreEvents> events_;
  libLumbrel::CCore core_;
  std::shared_ptr<CQuiz> quiz_;
  std::shared_ptr<CSettings> settings_;
  std::shared_ptr<CSkins> skins_;
  int generations_ = 0;
  bool editorOpen_ = false;
  // How making the Quiz object of the core's last new quiz went.
  Status replaced_ = Status::Ok;
};

}  // namespace automation
