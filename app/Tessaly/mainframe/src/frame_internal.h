#pragma once

#include <string>

#include <libi18n/global_translator.h>
#include <libribbon/ribbon_controls.h>
#include <libribbon/ribbon_panel_controls.h>

namespace mainframe {

using libribbon::IRibbonButton;
using libribbon::IRibbonControl;
using libribbon::IRibbonPanelControls;
using libribbon::IRibbonTabPanels;
using libribbon::RibbonControlEvent;
using libribbon::RibbonEventHandler;

// Captions and tooltips are translated once, while the ribbon is built.
inline std::wstring T(const wchar_t* key) { return libi18n::TranslateString(key); }

}  // namespace mainframe
