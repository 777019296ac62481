#pragma once
// Options that every libcurl handle of a session gets, whatever it transfers.

#include <string>

#include "internet/transfer.h"

namespace internet {

void InitLibrary();
// The proxy choice of the session; kept on the handle until it is cleaned up, so `storage`
// must live as long.
void ApplyProxy(void* easy, const CSessionSettings& settings, std::string& storage);

}  // namespace internet
