#pragma once
// The server side of a local server program started with "-Embedding".

namespace localserver {

// Serves the classes that this process registered with CLSCTX_LOCAL_SERVER to the client on
// standard input and output, until the client closes the connection. Standard output is
// moved to standard error first, so nothing the server prints can break a message.
// Answers the process exit code.
int RunServer();

}  // namespace localserver
