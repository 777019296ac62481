#pragma once
// The user's home folder and the XDG base folders below it, as native (UTF-8) paths. They sit
// in this core so that the registry store below kmtutils finds the same folders as the rest.

#include <string>

namespace kmtutils {

// $HOME when it holds an absolute path, else the home folder of the user's account entry;
// empty text when neither gives one.
std::string HomeFolder();

// The folder named by an XDG variable ("XDG_CONFIG_HOME") when it holds an absolute path (the
// XDG rules ignore relative ones), else `home_relative` (".config") below the home folder;
// empty text without a home folder.
std::string XdgBaseFolder(const char* variable, const char* home_relative);

}  // namespace kmtutils
