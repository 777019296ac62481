// tessaly-register <installation folder>: the registration step of an installation.

#include <iostream>

#include "register/installation.h"

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::cerr << "usage: tessaly-register <installation folder>\n";
    return 2;
  }
  std::string problem;
  if (tessaly_register::RegisterInstallation(argv[1], problem)) return 0;
  std::cerr << "tessaly-register: " << problem << '\n';
  return 1;
}
