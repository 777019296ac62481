// torvaneuploader: sends a published quiz to an FTP account, or hands it to the mail program.
// A failure exits non-zero with its reason on standard error and, with a display, in a box.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/msgdlg.h>

#include "uploader/uploader.h"

// The toolkit's application object, made only when a box is to be shown. Not in an unnamed
// namespace: the macro below defines an accessor of it that nothing calls, which clang reports
// as unused when the class is file-local.
class CUploaderApp : public wxApp {
public:
  bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(CUploaderApp);

namespace {

void ShowErrorBox(int argc, char** argv, const std::string& reason)
{
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!(x11 && *x11) && !(wayland && *wayland)) return;
  if (!wxEntryStart(argc, argv)) return;
  if (wxTheApp != nullptr && wxTheApp->CallOnInit()) {
    wxMessageDialog box(nullptr, wxString::FromUTF8("The quiz could not be sent.\n\n" + reason),
                        wxString::FromUTF8("Uploader"), wxOK | wxICON_ERROR);
    box.ShowModal();
  }
  wxEntryCleanup();
}

}  // namespace

int main(int argc, char** argv)
{
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  const int code = uploader::Run(arguments, error);
  if (code != 0) {
    std::fprintf(stderr, "torvaneuploader: %s\n", error.c_str());
    ShowErrorBox(argc, argv, error);
  }
  return code;
}
