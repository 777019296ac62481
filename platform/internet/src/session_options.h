#pragma once
// Options that every libcurl handle of a session gets, whatever it transfers.

#include <string>

#include "internet/transfer.h"

namespace internet {

void InitLibrary();
// The proxy choice of the session; kept on the handle until it is cleaned up, so `storage`
// must live as long.
void ApplyProxy(void* easy, const CSessionSettings& settings, std::string& storage);
// Certificates checked against the system store and the extra CA file (kept in `ca_file`,
// which must live as long as the handle), and TLS for FTP as the session asks.
void ApplyTls(void* easy, const CSessionSettings& settings, std::string& ca_file);

// A host name as a user types it; anything that would change the URL around it is refused.
bool IsPlainHost(const std::string& host);
// FTP commands end at a line break: a user name or password holding one would send a command
// of its own.
bool IsOneLine(const std::string& text);

}  // namespace internet
