// Another running instance of the editor, for the tests that need a second process: the editor
// window over a scripted movie and no display, acting on quiz files as the program does.
//
//   editor_instance hold INSTALL TEMP QUIZ [LANGUAGE]
//     opens QUIZ (locked as an editor locks it), writes "open" and waits for its standard
//     input to end.
//   editor_instance save INSTALL TEMP QUIZ [LANGUAGE]
//     opens QUIZ and writes "open", then saves it over and over, its title "first" and
//     "second" in turn, writing "saved N" after each save; it ends when killed or when a save
//     fails (exit status 4).
//
// INSTALL is an installation with the editor's movies, TEMP the per-user temporary base,
// LANGUAGE the language file the texts (the backup copy's name among them) come from.

#include <cstdio>
#include <iostream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <editor/edit_quiz_wnd.h>
#include <kmtutils/encoding.h>
#include <libLumbrel/core.h>
#include <libLumbrel/text_files.h>
#include <libi18n/global_translator.h>
#include <libi18n/message_translator.h>
#include <publish/path_settings.h>
#include <publish/settings_standalone.h>
#include <ui/fake_message_box.h>
#include <xerces_platform/initializer.h>

#include "../fake_path_settings.h"
#include "../scripted_editor_view.h"

namespace {

// The quiz text with the title the save of that turn gives it.
std::wstring Titled(const std::wstring& xml, const wchar_t* title)
{
  return std::regex_replace(xml, std::wregex(L"title=\"[^\"]*\""), std::wstring(L"title=\"") + title + L"\"",
                            std::regex_constants::format_first_only);
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 5 && argc != 6) {
    std::cerr << "usage: editor_instance hold|save INSTALL TEMP QUIZ [LANGUAGE]\n";
    return 2;
  }
  const std::string mode = argv[1];
  xerces_platform::CInitializer xerces;
  if (argc == 6) libi18n::SetGlobalTranslator(libi18n::CreateMessageTranslator(kmtutils::Utf8ToWString(argv[5])));
  editor_test::CFakePathSettings paths;
  paths.installation = kmtutils::Utf8ToWString(argv[2]);
  paths.temp = kmtutils::Utf8ToWString(argv[3]);
  publish::CScopedPathSettings scopedPaths(paths);
  ui::CFakeMessageBox boxes;
  ui::CScopedMessageBox scopedBoxes(boxes);
  publish::CSettingsStandalone settings;
  libLumbrel::CCore core;
  CEditWndInfo info;
  editor_test::CScriptedEditorView view;
  CEditQuizWndFree window(nullptr, &settings);
  window.SetEditWndInfo(&info);
  window.SetCore(&core);
  if (!window.Create(&view)) {
    std::cerr << "editor_instance: the editor window did not start (" << info.GetResult() << ")\n";
    return 2;
  }
  const std::wstring quiz = kmtutils::Utf8ToWString(argv[4]);
  if (!window.OpenQuizByPath(quiz)) {
    std::cerr << "editor_instance: the quiz did not open\n";
    return 3;
  }
  std::cout << "open" << std::endl;

  if (mode == "hold") {
    for (std::string line; std::getline(std::cin, line);) {
    }
    window.Destroy();
    libi18n::SetGlobalTranslator(nullptr);
    return 0;
  }
  const std::wstring text = libLumbrel::ReadTextFile(window.GetWorkFolder() + L"quiz.xml");
  if (text.empty()) return 3;
  view.movie->Answer(L"ValidateQuiz", editor_test::ScriptedNumber(1));
  for (unsigned n = 1;; ++n) {
    view.movie->Answer(L"GetQuizXml", editor_test::ScriptedText(Titled(text, n % 2 ? L"first" : L"second")));
    if (!window.SaveCurrentQuiz()) {
      std::cerr << "editor_instance: save " << n << " failed\n";
      return 4;
    }
    std::cout << "saved " << n << std::endl;
  }
}
