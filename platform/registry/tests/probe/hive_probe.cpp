// Prints the machine hive the program finds from where it lies, and with "--read-only" the
// answers of a write to each root after the machine hive was made read-only.
#include <iostream>
#include <string>

#include "registry_store/store.h"

int main(int argc, char** argv)
{
  using namespace registry_store;
  std::cout << MachineHivePath() << '\n';
  if (argc > 1 && std::string(argv[1]) == "--read-only") {
    SetMachineHiveReadOnly(true);
    for (const auto& [name, root] : {std::pair{"HKLM", HKEY_LOCAL_MACHINE}, std::pair{"HKCR", HKEY_CLASSES_ROOT},
                                     std::pair{"HKCU", HKEY_CURRENT_USER}}) {
      HKEY key;
      std::cout << name << ' ' << CreateKey(root, L"Software\\Probe", KEY_WRITE, key) << '\n';
    }
  }
  return 0;
}
