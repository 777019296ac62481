#pragma once
// The failure of a network step of the FTP account test.

#include <string>
#include <utility>

namespace netmanager {

// Thrown by value, caught by reference. The message is the transport's text of the failure;
// the response is the server's last reply line when the server said something (a refused
// login gives both).
class CNetworkException {
public:
  CNetworkException(std::wstring message, std::wstring response)
      : message_(std::move(message)), response_(std::move(response))
  {
  }

  const std::wstring& GetMessage() const { return message_; }
  const std::wstring& GetResponse() const { return response_; }

private:
  std::wstring message_;
  std::wstring response_;
};

}  // namespace netmanager
