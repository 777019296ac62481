#pragma once
// The frame the program shows, as the application sees it.

#include <filesystem>
#include <memory>

#include <shell_app/application_frame.h>
#include <shell_app/lumbrel_app.h>

// A new frame for the application; its window is made by LoadFrame.
std::unique_ptr<shell_app::IApplicationFrame> MakeMainFrame(shell_app::CLumbrelApp& app,
                                                            const std::filesystem::path& installFolder);
