// The window the program shows, under the wx backend with a stub child view.
#include <gtest/gtest.h>

#include "mainframe/wx/main_frame_wnd.h"
