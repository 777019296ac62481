#pragma once
// The frame the program shows, as the application sees it: the ribbon frame's window.

#include <filesystem>
#include <memory>

#include <shell_app/application_frame.h>
#include <shell_app/lumbrel_app.h>

namespace libupdate {
class IUpdater;
}

// A new ribbon frame for the application, over the child view with the editor window; its
// window is made by LoadFrame. The application's previews find the editor's work folder.
std::unique_ptr<shell_app::IApplicationFrame> MakeMainFrame(shell_app::CLumbrelApp& app, shell_app::IShellDialogs& dialogs,
                                                            const std::filesystem::path& installFolder);

// The update checker of the editor window, over the program's own module (its version goes
// into the query). The window configures and starts it when it is shown.
std::unique_ptr<libupdate::IUpdater> MakeEditorUpdater();
