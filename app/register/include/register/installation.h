#pragma once
// The one registration step of an installation, run for the build's staging tree and at
// install: it records the installation folder and registers what "registration.list" in that
// folder names, each with its absolute path.
//
// registration.list, one entry a line ('#' starts a comment):
//   local-server <program>                  runs "<folder>/<program> /RegServer"
//   inproc-class {clsid} <library>          CLSID\{clsid}\InprocServer32 = "<folder>/<library>"
// Paths are relative to the installation folder and may not leave it.

#include <string>

namespace tessaly_register {

// The list's file name in the installation folder.
extern const char kRegistrationList[];

// True when everything was registered; false with the reason otherwise. The machine hive is
// the one the environment names (TESSALY_MACHINE_HIVE), else the installed one.
bool RegisterInstallation(const std::string& folder, std::string& problem);

}  // namespace tessaly_register
