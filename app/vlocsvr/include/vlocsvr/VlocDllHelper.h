#pragma once
// The engine library as VlocSvr drives it: loaded by path, one engine handle, one method per
// entry point, a failing status raised as the engine's own last-error text. The process keeps
// one helper, bound to the first path that loads; it loads only the registered engine.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <kmtutils/error.h>
#include <velloc/velloc.h>

namespace velloc_adapter {
class CEngineLibrary;
}

class CVlocException : public kmtutils::error {
public:
  explicit CVlocException(const std::wstring& message);
};

class CVlocDllHelper {
public:
  // Loads the library at the absolute path; raises CVlocException "can not load dll" or
  // "invalid dll". Never changes the current folder.
  explicit CVlocDllHelper(const std::wstring& path);

  // The process's helper, made on first use. Empty when the path is not the registered engine,
  // when it does not load (the next call tries again), or when the helper was made for
  // another file: a helper serves only its own library.
  static std::shared_ptr<CVlocDllHelper> Instance(const std::wstring& path);

  void SetIgnoreErrors(std::int32_t ignore);
  void SetResourceLocation(const std::wstring& folder);
  void SetSchemaLocation(const std::wstring& path);
  void LoadXmlFile(const std::wstring& path);
  // At least 1 and at most the movie cap, else CVlocException.
  std::int32_t GetSwfContentSize();
  // Fills the buffer, sized to the count just read.
  void GetSwfContentBinary(std::vector<std::uint8_t>& buffer);
  // False when the version cannot be read; raises nothing.
  bool GetVersion(std::wstring& text);
  // Raises CVlocException with the engine's text ("Unknown error" when it gives none) for a
  // negative status.
  void CheckResult(VellocStatus status);

  const std::wstring& GetPath() const;

private:
  class CImpl;
  std::shared_ptr<CImpl> impl_;
};
