#pragma once
// The wire side of the update check: the query path, the one HTTPS GET that fetches the
// update manifest, and the evaluation of that manifest into a check result.

#include <mutex>
#include <string>

#include "libupdate/check_updates_result.h"

namespace internet {
class ITransfer;
}

namespace libupdate {

// Lets another thread stop the downloads it is handed to: the request under way fails
// promptly, and no later one starts. Aborting is final.
class CDownloadAbort {
public:
  void Abort();
  bool IsAborted() const;
  // The download's side: the transfer under way, known from before it starts until it is
  // destroyed. False when already aborted; the transfer is then not to be started.
  bool Attach(internet::ITransfer* transfer);
  void Detach();

private:

  mutable std::mutex mutex_;
  internet::ITransfer* transfer_ = nullptr;
  bool aborted_ = false;
};

class CUpdateQuery {
public:
  void SetParameters(const std::wstring& product, const std::wstring& version, bool is64Bit,
                     const std::wstring& language);

  // "/product/<product>/updates/1?version=<version>&platform=32|64&lang=<language>", each
  // value percent-encoded.
  std::string BuildPath() const;

  // The body of the server's answer to one GET of the path; throws COnlineException. An
  // abort given here ends the request early, with "send request (...)" or "read response (...)".
  std::string Download(CDownloadAbort* abort = nullptr) const;

  // Writes status, version, URL and release notes of `result` from the manifest; every
  // failure becomes status 5. Never throws.
  void EvaluateManifest(const std::string& body, CCheckUpdatesResult& result, bool runningVersionDiffers,
                        const std::wstring& majorVersion) const;

private:
  std::wstring product_;
  std::wstring version_;
  bool is64Bit_ = false;
  std::wstring language_;
  std::string pathSegment_ = "1";
};

}  // namespace libupdate
