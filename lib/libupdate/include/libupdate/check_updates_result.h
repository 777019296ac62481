#pragma once
// What an update check found.

#include <string>

namespace libupdate {

// Status of a check. 6 is never produced; an update is available at 1 and 3.
enum : int {
  kStatusMinorUpdate = 1,  // the URL is the download
  kStatusNoUpdate = 2,
  kStatusMajorUpdate = 3,  // the URL is the information page
  kStatusNotChecked = 4,   // initial, and after a reset
  kStatusFailed = 5,       // failed or cancelled
  kStatusOffline = 7,
};

class ICheckUpdatesResult {
public:
  virtual ~ICheckUpdatesResult() = default;
  virtual int GetStatus() const = 0;
  // The offered version as the manifest writes it; empty unless an update is available.
  virtual const std::wstring& GetVersion() const = 0;
  // The UTF-8 text of an HTML page; may be empty.
  virtual const std::string& GetReleaseNotes() const = 0;
  virtual const std::wstring& GetUrl() const = 0;
  // The whole body of the last answer, decoded from UTF-8.
  virtual const std::wstring& GetResponse() const = 0;
};

class CCheckUpdatesResult : public ICheckUpdatesResult {
public:
  int GetStatus() const override { return status_; }
  const std::wstring& GetVersion() const override { return version_; }
  const std::string& GetReleaseNotes() const override { return releaseNotes_; }
  const std::wstring& GetUrl() const override { return url_; }
  const std::wstring& GetResponse() const override { return response_; }

  void SetStatus(int status) { status_ = status; }
  void SetVersion(const std::wstring& version) { version_ = version; }
  void SetReleaseNotes(const std::string& notes) { releaseNotes_ = notes; }
  void SetUrl(const std::wstring& url) { url_ = url; }
  void SetResponse(const std::wstring& response) { response_ = response; }
  // Status 4 and every text empty.
  void Reset();

private:
  int status_ = kStatusNotChecked;
  std::wstring version_;
  std::string releaseNotes_;
  std::wstring url_;
  std::wstring response_;
};

}  // namespace libupdate
