#pragma once
// The editor window's view for programs without a display (a second editor instance, the
// save benchmark): the movie is a script, everything else does nothing; and the answers such a
// movie gives.

#include <memory>
#include <string>

#include <editor/edit_quiz_wnd_view.h>
#include <libflashplayer/flash_function.h>
#include <libflashplayer/flash_types.h>
#include <libflashplayer/scripted_movie.h>

namespace editor_test {

class CScriptedEditorView : public IEditQuizWndView {
public:
  ui::HWND GetHandle() const override { return reinterpret_cast<ui::HWND>(0x68); }
  libflashplayer::IFlashControlSite* GetControlSite() override { return movie.get(); }
  void GrantMovieFolder(const std::wstring&) override {}
  void GrantMovieFile(const std::wstring&) override {}
  void SetText(const std::wstring&) override {}
  void EnableMovieWindow(bool) override {}
  void FocusMovie() override {}
  void SetMinimumSize(int, int) override {}
  DialogRect GetScreenRect() const override { return {}; }

  std::shared_ptr<libflashplayer::CScriptedMovie> movie = libflashplayer::CScriptedMovie::Create();
};

inline libflashplayer::CFlashType ScriptedText(const std::wstring& text)
{
  return libflashplayer::CFlashType(libflashplayer::CFlashArgument(text).ToFlashType());
}

inline libflashplayer::CFlashType ScriptedNumber(double value)
{
  libflashplayer::CFlashArgument argument;
  argument.type = libflashplayer::CFlashArgument::kDouble;
  argument.doubleValue = value;
  return libflashplayer::CFlashType(argument.ToFlashType());
}

}  // namespace editor_test
