#pragma once
// Owning wrappers of one internet session, its per-host connections and their requests, over
// the platform's internet layer. A request keeps its connection alive, a connection its
// session. Every URL they reach is https.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace internet {
class CSession;
class CConnection;
class ITransfer;
}  // namespace internet

namespace libpxonline {

class ITerminate {
public:
  virtual ~ITerminate() = default;
  // Ends the request from another thread; a step blocked in it fails promptly.
  virtual bool Terminate() = 0;
};

class IRead {
public:
  virtual ~IRead() = default;
  // At most `count` bytes; `count` receives how many, 0 at the end of the answer.
  virtual bool Read(void* buffer, std::uint32_t& count, std::wstring& error) = 0;
};

class IWrite {
public:
  virtual ~IWrite() = default;
  virtual bool Write(const void* buffer, std::uint32_t& count, std::wstring& error) = 0;
};

// Throws COnlineException stage 1 when it cannot be created.
class CSession {
public:
  explicit CSession(const std::wstring& agent);
  const std::shared_ptr<internet::CSession>& handle() const { return session_; }

private:
  std::shared_ptr<internet::CSession> session_;
};

// Open connections to one host ("name" or "name:port"), reused by its requests. Throws
// COnlineException stage 2 when it cannot be created.
class CConnection {
public:
  CConnection(std::shared_ptr<CSession> session, const std::wstring& host);
  const std::wstring& host() const { return host_; }
  const std::shared_ptr<internet::CConnection>& handle() const { return connection_; }

private:
  std::shared_ptr<CSession> session_;
  std::wstring host_;
  std::shared_ptr<internet::CConnection> connection_;
};

class CRequest : public ITerminate, public IRead {
public:
  // "POST" when `post`, else "GET". Throws COnlineException stage 3 when it cannot be created.
  CRequest(std::shared_ptr<CConnection> connection, const std::wstring& path, bool post);
  ~CRequest() override;

  bool Terminate() override;
  bool Read(void* buffer, std::uint32_t& count, std::wstring& error) override;
  // The whole request with a body in memory (none when empty).
  bool Send(const std::wstring& header, const std::vector<char>& body, std::wstring& error);
  bool GetStatusCode(std::uint32_t& status) const;

protected:
  bool Begin(const std::wstring& header, std::uint64_t total, std::wstring& error);
  bool WriteBody(const void* buffer, std::uint32_t& count, std::wstring& error);
  bool End(std::wstring& error);

private:
  std::shared_ptr<CConnection> connection_;
  std::string url_;
  bool post_;
  std::unique_ptr<internet::ITransfer> transfer_;
};

// A request whose body is written in pieces between Begin and End.
class CRequestEx : public CRequest, public IWrite {
public:
  using CRequest::CRequest;
  bool Begin(const std::wstring& header, std::uint64_t total, std::wstring& error)
  {
    return CRequest::Begin(header, total, error);
  }
  bool Write(const void* buffer, std::uint32_t& count, std::wstring& error) override
  {
    return WriteBody(buffer, count, error);
  }
  bool End(std::wstring& error) { return CRequest::End(error); }
};

// A download: opening it sends the request and waits for the answer's head; redirects are
// followed to https only. Throws COnlineException stage 2 when it cannot be opened.
class CInternetFile : public ITerminate, public IRead {
public:
  CInternetFile(std::shared_ptr<CSession> session, const std::wstring& url);
  ~CInternetFile() override;

  bool Terminate() override;
  bool Read(void* buffer, std::uint32_t& count, std::wstring& error) override;
  bool GetContentLength(std::uint64_t& length) const;

private:
  std::shared_ptr<CSession> session_;
  std::shared_ptr<internet::CConnection> connection_;
  std::unique_ptr<internet::ITransfer> transfer_;
};

}  // namespace libpxonline
