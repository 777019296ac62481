/*
 * Assembles a whole main frame in memory and lets tests drive it from both ends, through backend
 * clicks or direct frame calls, then read what the fakes recorded. A test constructs the fixture,
 * changes settings if it needs to, calls Create and usually clears the editor's calls before the
 * action it checks. Controls are addressed by name, as the command numbers are assigned by the
 * frame's identifier manager.
 */
#pragma once
// A main frame built over the recording ribbon backend, a fake window and a fake child view,
// with the installation's language file as the translator.

#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <libribbon/recording_ribbon_backend.h>
#include <libribbon/ribbon_controls.h>
#include <libribbon/ribbon_quick_access.h>
#include <testsupport/scratch_hives.h>

#include "mainframe/main_frame.h"

namespace mainframe_test {

using namespace mainframe;

// Counts requests and keeps the last values instead of touching a real window. The handles are
// arbitrary distinct constants, good for comparison and nothing else.
class FakeFrameWindow : public IMainFrameWindow {
public:
  ui::HWND GetHandle() override { return reinterpret_cast<ui::HWND>(0x100); }
  ui::HWND GetChildViewParent() override { return reinterpret_cast<ui::HWND>(0x200); }
  void SetCaption(const std::wstring& text) override { caption = text; }
  FrameRect GetWindowRect() override { return rect; }
  void MoveWindow(const FrameRect& moved) override
  {
    rect = moved;
    ++moves;
  }
  // The result tells the frame whether its window survived the close, so keepWindow plays a window
  // that something still holds.
  bool RunFrameworkClose() override
  {
    ++closes;
    return keepWindow;
  }
  void CloseRibbonPopups() override { ++popupCloses; }
  void RefreshRibbonBar() override { ++refreshes; }

  std::wstring caption;
  FrameRect rect{100, 50, 900, 650};
  int moves = 0;
  int closes = 0;
  bool keepWindow = false;
  int popupCloses = 0;
  int refreshes = 0;
};

// Which frame a test builds.
enum class Kind { Edition, Base };

struct FrameFixture {
  // Prepares the frame but does not create it, which leaves a test room to replace the factory or
  // other settings before Create.
  explicit FrameFixture(Kind kind = Kind::Edition, bool standalone = true)
  {
    translator = libi18n::CreateMessageTranslator(TESSALY_SOURCE_ROOT L"/lng/language.xml");
    // Installed before the frame is constructed, so texts looked up from then on come from the
    // language file.
    libi18n::SetGlobalTranslator(translator);
    if (kind == Kind::Edition)
      frame = std::make_unique<CMainFrameFree>();
    else
      frame = std::make_unique<CMainFrame>();
    frame->SetStandaloneMode(standalone);
    // Reads the view when the frame asks for it, not now. The lambdas here capture this, so the
    // fixture must stay where it was built.
    frame->SetChildViewFactory([this] { return view; });
    frame->SetOptionsDialog([this](ui::HWND owner, int& state) {
      // Keeps the state the frame passed in before the answer overwrites it, so a test can check
      // both directions.
      shownState = state;
      dialogOwner = owner;
      state = answerState;
      return answer;
    });
  }
  // The translator is global: with two fixtures alive, the first one destroyed clears it for both.
  ~FrameFixture() { libi18n::SetGlobalTranslator(nullptr); }

  bool Create() { return frame->OnCreate(window, backend); }

  mainframe::CFakeEditQuizWnd& Editor() { return *view->Editor(); }
  int Id(const std::wstring& name) const { return frame->GetIdentifierManager()->FindId(name); }
  libribbon::IRibbonControl* Control(const std::wstring& name) const { return frame->GetRibbon()->GetControl(name); }

  // The recorder's text with every command number replaced by its control's name.
  std::wstring Describe() const
  {
    std::wstring text = backend.Describe();
    std::wstring out;
    // Matches whole numbers from 40000 to 49999, so a longer number that contains such digits
    // stays untouched. Static, because building a regex is slow.
    static const std::wregex number(L"\\b(4[0-9]{4})\\b");
    std::wsregex_iterator it(text.begin(), text.end(), number), end;
    std::size_t last = 0;
    for (; it != end; ++it) {
      out += text.substr(last, static_cast<std::size_t>(it->position()) - last);
      const std::wstring name = frame->GetIdentifierManager()->GetControlName(std::stoi(it->str()));
      // A number without a control name is kept as it is, so it stays visible in the compared
      // text.
      out += name.empty() ? it->str() : name;
      last = static_cast<std::size_t>(it->position() + it->length());
    }
    // Adds the text after the last match, or the whole text if there was none.
    return out + text.substr(last);
  }

  // The names of the elements on a panel of the first page, in order; "-" for one without a command (separator, label).
  std::vector<std::wstring> PanelNames(const std::wstring& panel) const
  {
    std::vector<std::wstring> names;
    for (const auto& page : backend.Pages())
      for (const auto& p : page.panels)
        if (p.name == panel)
          for (const auto& element : p.elements)
            names.push_back(element.commandId == 0 ? L"-"
                                                   : frame->GetIdentifierManager()->GetControlName(element.commandId));
    return names;
  }

  // The first element with the command decides. A name on no panel fails the test and gives false,
  // so a check for "disabled" cannot pass by mistake.
  bool IsShownEnabled(const std::wstring& name) const
  {
    for (const auto& page : backend.Pages())
      for (const auto& p : page.panels)
        for (const auto& element : p.elements)
          if (element.commandId == Id(name))
            return element.enabled;
    ADD_FAILURE() << "not on a panel";
    return false;
  }

  boost::shared_ptr<libi18n::CMessageTranslator> translator;
  libribbon::CRecordingRibbonBackend backend;
  FakeFrameWindow window;
  std::shared_ptr<mainframe::CFakeChildView> view = std::make_shared<mainframe::CFakeChildView>();
  // Declared after the backend, the window and the view it uses, so it is destroyed before them.
  std::unique_ptr<CMainFrame> frame;
  // Stays -1 until the options dialog is asked for.
  int shownState = -1;
  ui::HWND dialogOwner = nullptr;
  int answerState = 0;
  int answer = 2;
};

}  // namespace mainframe_test
