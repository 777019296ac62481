#pragma once
// The question video preview (dialog 208): plays one video file with Play and Pause buttons,
// a position slider and a Close button. Plain rules over a view; the toolkit view implements
// IQuestionVideoPreviewDlgView.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <ui/owner_window.h>
#include <ui/timers.h>

#include "shell/direct_show.h"

enum QuestionVideoPreviewControl : int {
  // A Close button beside the slider (IDCANCEL), so that the way out is there to see.
  kVideoPreviewClose = 2,
  kVideoPreviewPlay = 208,
  kVideoPreviewPause = 209,
  kVideoPreviewSlider = 210,
  kVideoPreviewHost = 211,
};
constexpr int kQuestionVideoPreviewDialogId = 208;
constexpr int kVideoPreviewSliderMax = 1000;
constexpr int kVideoPreviewResult = 2;  // IDCANCEL: the only way out

// The track bar's scroll codes.
enum TrackBarCode : int {
  kTbLineUp = 0,
  kTbLineDown = 1,
  kTbPageUp = 2,
  kTbPageDown = 3,
  kTbThumbPosition = 4,
  kTbThumbTrack = 5,
  kTbTop = 6,
  kTbBottom = 7,
  kTbEndTrack = 8,
};

class IQuestionVideoPreviewDlgView {
public:
  virtual ~IQuestionVideoPreviewDlgView() = default;
  // The dialog itself, owner of its message boxes.
  virtual ui::HWND GetWindow() const = 0;
  // The black panel the video is shown in.
  virtual ui::HWND GetVideoHost() const = 0;
  // Play and Pause share one place; one of them is shown.
  virtual void ShowControl(int id, bool show) = 0;
  virtual void SetSliderRange(int minimum, int maximum) = 0;
  virtual void SetSliderPosition(int position) = 0;
  virtual int GetSliderPosition() const = 0;
  virtual void CentreOnOwner() = 0;
  virtual void EndDialog(int code) = 0;
};

class CQuestionVideoPreviewDlg {
public:
  // Makes the engine for the video host when the dialog opens; throwing CDirectShowException
  // or answering none means no player.
  using BackendFactory = std::function<std::unique_ptr<IMediaBackend>(ui::HWND host)>;

  CQuestionVideoPreviewDlg(std::filesystem::path videoPath, std::filesystem::path workFolder,
                           BackendFactory makeBackend);
  ~CQuestionVideoPreviewDlg();
  CQuestionVideoPreviewDlg(const CQuestionVideoPreviewDlg&) = delete;
  CQuestionVideoPreviewDlg& operator=(const CQuestionVideoPreviewDlg&) = delete;

  void Attach(IQuestionVideoPreviewDlgView* view) { view_ = view; }
  void Detach() { view_ = nullptr; }

  // After the view's controls are made and translated: the slider's range, the player, the
  // video opened and playing, the position timer started.
  void OnInitDialog();
  void OnPlay();
  void OnPause();
  // Close, Escape or the close box.
  void OnCancel();
  void OnHScroll(int code);
  // The player has queued events.
  void OnGraphEvent();
  void OnTimer();
  // The timer stopped and the player (and the file) released.
  void OnDestroy();

  bool IsPlaying() const { return playing_; }
  bool HasPlayer() const { return static_cast<bool>(player_); }

private:
  void ShowError(const wchar_t* prefix, const CDirectShowException& error);

  std::shared_ptr<CDirectShowPlayer> player_;
  std::filesystem::path videoPath_;
  std::filesystem::path workFolder_;
  bool playing_ = false;
  ui::TimerId timer_ = 0;
  BackendFactory makeBackend_;
  IQuestionVideoPreviewDlgView* view_ = nullptr;
};
