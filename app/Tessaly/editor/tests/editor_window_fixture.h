/*
 * Builds edit windows over fakes, so a test can drive the window and then read what it did. The
 * fixtures form a chain in which each class adds state to the one below: Started makes and creates
 * a window, Ready gives it services, ReadyWithCore a core, and Opened a quiz with scripted movie
 * answers. The window works through the view, whose movie records each call; helpers such as
 * CallNames and Sent read that record back. Windows get raw pointers to fixture members, so a test
 * must let its window go before the fixture ends.
 */
#pragma once
// The editor window's test fixtures: a scripted movie behind a fake view, fake timers, boxes
// and dialogs, a scratch installation, and windows with a quiz open or ready to save.

#include "editor/edit_quiz_wnd.h"
#include "editor/fake_editor_services.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <kmtutils/encoding.h>
#include <kmtutils/error.h>
#include <kmtutils/file_lock.h>
#include <kmtutils/archive.h>
#include <kmtutils/reg_key.h>
#include <libLumbrel/core.h>
#include <libLumbrel/quiz_archive.h>
#include <publish/settings_keys.h>
#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <libflashplayer/flash_function.h>
#include <libflashplayer/flash_xml.h>
#include <libflashplayer/scripted_movie.h>
#include <mainframe/toolbar_event_listener.h>
#include <publish/path_settings.h>
#include <publish/settings_standalone.h>
#include <testsupport/environment_guard.h>
#include <testsupport/quiz_archive_builder.h>
#include <testsupport/scratch_folder.h>
#include <ui/fake_file_dialogs.h>
#include <ui/fake_message_box.h>
#include <ui/fake_timers.h>
#include <ui/opener.h>
#include "fake_dialog_platform.h"
#include "fake_path_settings.h"


namespace editor_test {

namespace fs = std::filesystem;
using libflashplayer::CExternalInterfaceCall;
using libflashplayer::CFlashArgument;
using libflashplayer::CFlashPlayer;
using libflashplayer::CFlashType;
using libflashplayer::CScriptedMovie;
using std::chrono::milliseconds;
using Step = CScriptedMovie::EStep;

// A SWF header of the stage rectangle (twips) and one End tag.
inline std::string Swf(std::int32_t xMax, std::int32_t yMax)
{
  // Each rectangle field gets 16 bits and is read as signed, so the largest usable coordinate is
  // 32767 twips, about 1638 pixels at 20 twips each.
  const int bits = 16;
  std::vector<bool> rect;
  // The rectangle opens with its field width in five bits, highest first: 16 gives 10000. The four
  // fields follow in the order xMin, xMax, yMin, yMax, also highest bit first.
  for (int i = 4; i >= 0; --i)
    rect.push_back((bits >> i) & 1);
  for (std::int32_t value : {0, xMax, 0, yMax})
    for (int i = bits - 1; i >= 0; --i)
      rect.push_back((value >> i) & 1);
  std::string body;
  // 5 + 4 * 16 = 69 bits pack into 9 bytes. Past the end of rect the bounds test yields zeros, so
  // the last byte holds 5 real bits and 3 of padding.
  for (std::size_t i = 0; i < rect.size(); i += 8) {
    unsigned char byte = 0;
    for (std::size_t j = 0; j < 8; ++j)
      byte = static_cast<unsigned char>(byte << 1 | (i + j < rect.size() && rect[i + j]));
    body += static_cast<char>(byte);
  }
  // The explicit length is needed because the bytes include zeros; without it the string would
  // stop at the first one and come out empty.
  body += std::string("\x00\x18\x01\x00\x00\x00", 6);
  // The length field counts the whole file, including the 8 header bytes: 8 + 9 + 6 = 23. It is
  // stored lowest byte first, so 23 becomes 17 00 00 00 in hex.
  const std::uint32_t length = static_cast<std::uint32_t>(8 + body.size());
  std::string header = "FWS\x0a";
  for (int i = 0; i < 4; ++i)
    header += static_cast<char>(length >> (8 * i));
  return header + body;
}

inline CFlashType Text(const std::wstring& text)
{
  return CFlashType(CFlashArgument(text).ToFlashType());
}

// The type tag and the value field are set by hand and must match. Like Text, this goes through
// ToFlashType, so the result can be handed to the scripted movie as an answer.
inline CFlashType Number(double value)
{
  CFlashArgument argument;
  argument.type = CFlashArgument::kDouble;
  argument.doubleValue = value;
  return CFlashType(argument.ToFlashType());
}

// Setters store their last value for the test to read, while the two grant methods append, so the
// order of grants is kept. Both grants also note the movie's state at that moment, which lets a
// test check that access was given before a load or a call.
class FakeView : public IEditQuizWndView {
public:
  ui::HWND GetHandle() const override { return reinterpret_cast<ui::HWND>(0x68); }
  // The view keeps ownership through its shared pointer and hands out a raw one. Setting hasSite
  // to false gives the window a null site, as if the control were not there.
  libflashplayer::IFlashControlSite* GetControlSite() override { return hasSite ? movie.get() : nullptr; }
  void GrantMovieFolder(const std::wstring& folder) override { granted.push_back({folder, movie->Record().movie}); }
  void GrantMovieFile(const std::wstring& file) override { grantedFiles.push_back({file, movie->Record().calls.size()}); }
  void SetText(const std::wstring& text) override { this->text = text; }
  void EnableMovieWindow(bool enable) override { enabled = enable; }
  void FocusMovie() override {}
  void SetMinimumSize(int width, int height) override { minimum = {width, height}; }
  DialogRect GetScreenRect() const override { return screen; }

  std::shared_ptr<CScriptedMovie> movie = CScriptedMovie::Create();
  DialogRect screen{40, 30, 800, 600};
  bool hasSite = true;
  // Each granted folder with the movie loaded at that moment.
  std::vector<std::pair<std::wstring, std::wstring>> granted;
  // Each granted file with the number of calls the movie had had by then.
  std::vector<std::pair<std::wstring, std::size_t>> grantedFiles;
  std::wstring text;
  bool enabled = true;
  // The negative pair means SetMinimumSize has not been called.
  std::pair<int, int> minimum{-1, -1};
};

// Records the timers that fire and whether a movie call was in progress then.
template <class Base>
class Recording : public Base {
public:
  using Base::Base;
  std::vector<unsigned> fired;
  bool firedInsideCall = false;
  std::function<void(unsigned)> action;
  // The window's own actions run too (after the recording), for the tests of the actions.
  bool runActions = false;
  // Stands in for the slide import when set.
  std::function<bool(const std::wstring&)> import;

  // An empty import function falls through to the real import of the base window.
  bool ImportQuizFile(const std::wstring& path) override { return import ? import(path) : Base::ImportQuizFile(path); }

protected:
  void OnTimer(unsigned id) override
  {
    // The id is recorded first, so action already finds it in fired. The base reaction comes last
    // and sees whatever action changed. Since members are read after action returns, action must
    // not destroy the window.
    fired.push_back(id);
    // Sticky: once one timer has fired during a movie call the flag stays true, whatever later
    // timers do.
    firedInsideCall = firedInsideCall || CFlashPlayer::GetMovieCallDepth() != 0;
    if (action)
      action(id);
    if (runActions)
      Base::OnTimer(id);
  }
};
using TestWindow = Recording<CEditQuizWnd>;
using TestWindowFree = Recording<CEditQuizWndFree>;

class EditorWindowTest : public testing::Test {
protected:
  EditorWindowTest()
  {
    paths_.installation = scratch_.wpath() + L"/install";
    paths_.temp = scratch_.wpath() + L"/temp/";
    fs::create_directories(scratch_.path() / "temp");
    // Replacing the mode, not adding to it, leaves exactly 0700 whatever the process umask was.
    fs::permissions(scratch_.path() / "temp", fs::perms::owner_all, fs::perm_options::replace);
  }

  fs::path Installed() const { return scratch_.path() / "install" / "movies"; }
  fs::path DataFolder() const { return scratch_.path() / "data" / "Torvane" / "Free Examora"; }

  // The default stage of 11000 by 8000 twips is 550 by 400 pixels. A test can pass other bytes to
  // see how the window takes a different editor movie.
  void InstallMovies(const std::string& editorMovie = Swf(11000, 8000))
  {
    scratch_.write("install/movies/Lumbrel.swf", editorMovie);
    scratch_.write("install/movies/quizplayer_preview.swf", Swf(2000, 2000));
    scratch_.write("install/movies/DialogShell/DialogShell.html", "<html></html>");
    scratch_.write("install/movies/DialogShell/shell.js", "//");
  }

  // Leaves Create to the caller, so a test can still change the installation, the view or the
  // window beforehand.
  template <class Window = TestWindow>
  std::unique_ptr<Window> Make()
  {
    auto window = std::make_unique<Window>(nullptr, &settings_);
    window->SetEditWndInfo(&info_);
    window->SetToolbarEventListener(&toolbar_);
    return window;
  }

  // A window made over a good installation.
  std::unique_ptr<TestWindow> Started()
  {
    InstallMovies();
    auto window = Make();
    // A failed Create is reported but does not stop the test, and the window is returned all the
    // same.
    EXPECT_TRUE(window->Create(&view_));
    return window;
  }

  // Lists every entry directly under the temp folder, plain files included, in no particular
  // order.
  std::vector<fs::path> TempFolders() const
  {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(scratch_.path() / "temp"))
      out.push_back(entry.path());
    return out;
  }

  std::vector<std::wstring> CallNames() const
  {
    std::vector<std::wstring> out;
    // A record without a parsed call still yields an entry, so positions here match positions in
    // the movie's record and the counts in grantedFiles.
    for (const auto& record : view_.movie->Record().calls)
      out.push_back(record.call ? record.call->GetFunctionName() : L"?");
    return out;
  }

  // Needs at least one recorded call, and the last record must hold a parsed call; otherwise this
  // is undefined behaviour.
  const CExternalInterfaceCall& LastCall() const { return *view_.movie->Record().calls.back().call; }

  // The declaration order below matters. The scratch folder comes first because the paths derive
  // from it, and XDG_DATA_HOME is set before settings_ is built. Each fake precedes the object
  // that installs it, so on the way down it is uninstalled before it is destroyed.
  testsupport::ScratchFolder scratch_;
  std::string dataHome_ = (scratch_.path() / "data").string();
  testsupport::EnvironmentGuard xdg_{"XDG_DATA_HOME", dataHome_.c_str()};
  editor_test::CFakePathSettings paths_;
  publish::CScopedPathSettings scopedPaths_{paths_};
  publish::CSettingsStandalone settings_;
  ui::CFakeTimers timers_;
  ui::CScopedInstall<ui::ITimers> installTimers_{timers_};
  ui::CFakeMessageBox boxes_;
  ui::CScopedMessageBox installBoxes_{boxes_};
  mainframe::CFakeToolbarEventListener toolbar_;
  CEditWndInfo info_;
  FakeView view_;
};

inline CExternalInterfaceCall Request(const wchar_t* name, std::initializer_list<CFlashArgument> arguments = {})
{
  CExternalInterfaceCall call(name);
  for (const CFlashArgument& argument : arguments)
    call.AddArgument(argument.ToFlashType());
  return call;
}

// The explicit wstring matters: a bare wchar_t pointer converts to bool more readily than to a
// string class.
inline CFlashArgument S(const wchar_t* text)
{
  return CFlashArgument(std::wstring(text));
}

inline CFlashArgument B(bool value)
{
  return CFlashArgument(value);
}

inline CFlashArgument I(std::int32_t value)
{
  CFlashArgument argument;
  argument.type = CFlashArgument::kInteger;
  argument.integerValue = value;
  return argument;
}


// The translator is global state, so it is set for each test and cleared afterwards to keep one
// test's messages out of the next. TESSALY_TEST_DATA must be a string literal, as it is joined to
// the file name at compile time.
class QuizStateTest : public EditorWindowTest {
protected:
  QuizStateTest() { libi18n::SetGlobalTranslator(libi18n::CreateMessageTranslator(TESSALY_TEST_DATA L"/messages.xml")); }
  ~QuizStateTest() override { libi18n::SetGlobalTranslator(nullptr); }

  std::unique_ptr<TestWindow> Ready()
  {
    auto window = Started();
    window->SetEditorServices(&services_);
    // Drops the events raised while the window was being created, so a test sees those of its own
    // steps.
    toolbar_.Clear();
    return window;
  }

  // The string arguments of the movie's calls of that name, in order.
  std::vector<std::wstring> Sent(const wchar_t* name) const
  {
    std::vector<std::wstring> out;
    for (const auto& record : view_.movie->Record().calls)
      if (record.call && record.call->GetFunctionName() == name && record.call->GetArgumentCount() > 0)
        out.push_back(record.call->GetArgument(0).ToString());
    return out;
  }

  // Base members are built first, so scratch_ is ready here, and the variable is set before the
  // test body makes a window.
  std::string configHome_ = (scratch_.path() / "config").string();
  testsupport::EnvironmentGuard config_{"XDG_CONFIG_HOME", configHome_.c_str()};
  CFakeEditorServices services_;
};

class OpenQuizTest : public QuizStateTest {
protected:
  std::unique_ptr<TestWindow> ReadyWithCore()
  {
    auto window = Ready();
    window->SetCore(&core_);
    return window;
  }

  fs::path Work(const TestWindow& window) const { return fs::path(kmtutils::WStringToUtf8(window.GetWorkFolder())); }

  // What a second editor gets on the file now.
  static kmtutils::CFileLock::Access SecondEditor(const fs::path& file)
  {
    kmtutils::CFileLock other;
    return other.Lock(file.wstring());
  }

  std::size_t TemporaryCopies(const TestWindow& window) const
  {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(kmtutils::WStringToUtf8(window.GetTempFolder()))))
      if (entry.path().filename().string().rfind("tvx", 0) == 0) ++count;
    return count;
  }

  libLumbrel::CCore core_;
};

// Fake file dialogs are in place for the whole test. quiz_ is filled by Opened and holds nothing
// useful before that.
class SaveQuizTest : public OpenQuizTest {
protected:
  // A window with the all-kinds quiz open and a movie that validates and hands out its XML.
  std::unique_ptr<TestWindow> Opened()
  {
    fs::create_directories(scratch_.path() / "quizzes");
    quiz_ = testsupport::BuildAllKindsQuizArchive(scratch_.path() / "quizzes");
    auto window = ReadyWithCore();
    EXPECT_TRUE(window->OpenQuizByPath(quiz_.file.wstring()));
    // The answers are set after the quiz is open, so opening runs without them.
    AnswerSaves();
    return window;
  }

  // The title in the XML differs from the one GetQuizTitle gives, so a test can tell which of the
  // two was used.
  void AnswerSaves()
  {
    view_.movie->Answer(L"ValidateQuiz", Number(1));
    view_.movie->Answer(L"GetQuizXml", Text(L"<quiz><title>Saved</title></quiz>"));
    view_.movie->Answer(L"GetQuizTitle", Text(L"Fractions: part 1"));
  }

  // ASSERT macros return from this helper alone; the calling test is marked failed but carries on.
  void SetMakeBackups(registry_store::DWORD value)
  {
    kmtutils::reg_key key;
    ASSERT_EQ(key.Create(kmtutils::HKEY_CURRENT_USER, publish::GetAppRegistryKey() + L"\\Preferences\\Settings",
                         kmtutils::KEY_READ | kmtutils::KEY_WRITE),
              0);
    ASSERT_TRUE(key.SetDwordValue(value, L"makeBackups"));
  }

  std::vector<std::string> QuizFolder() const
  {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch_.path() / "quizzes"))
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted to compare with a fixed list.
    // Subfolders are left out.
    std::sort(names.begin(), names.end());
    return names;
  }

  // The quiz.xml member of a saved quiz file.
  static std::string SavedQuizXml(const fs::path& file)
  {
    std::string xml;
    EXPECT_TRUE(kmtutils::ReadFileFromZip(file.wstring(), L"quiz.xml", xml)) << file;
    return xml;
  }

  testsupport::AllKindsQuizArchive quiz_;
  ui::CFakeFileDialogs dialogs_;
  ui::CScopedInstall<ui::IFileDialogs> installDialogs_{dialogs_};
};

}  // namespace editor_test
