#pragma once
// The five values of the update check, kept in the registry under a key the host names.

#include <atomic>
#include <cstdint>
#include <string>

#include <kmtutils/reg_key.h>

namespace libupdate {

class IUpdateSettings {
public:
  virtual ~IUpdateSettings() = default;
  // Both false when no key was given; Save also when the key cannot be created, Load when
  // it cannot be opened (the values in memory then stay).
  virtual bool Save() = 0;
  virtual bool Load() = 0;
  virtual bool GetAutoCheck() const = 0;
  virtual void SetAutoCheck(bool autoCheck) = 0;
  // Hours between automatic checks.
  virtual int GetInterval() const = 0;
  virtual void SetInterval(int hours) = 0;
  // Hours since 1970 (UTC) when a check last found an update.
  virtual int GetLastTime() const = 0;
  virtual void SetLastTime(int hours) = 0;
  // The version that ran when the user was last shown a major offer, and that offer's major
  // number.
  virtual std::wstring GetLastVersion() const = 0;
  virtual void SetLastVersion(const std::wstring& version) = 0;
  virtual std::wstring GetMajorVersion() const = 0;
  virtual void SetMajorVersion(const std::wstring& major) = 0;
  // Stores both; nothing is opened until Save or Load.
  virtual void SetRegistryKey(kmtutils::HKEY root, const std::wstring& path) = 0;
};

class CUpdateSettings : public IUpdateSettings {
public:
  bool Save() override;
  bool Load() override;
  bool GetAutoCheck() const override { return autoCheck_; }
  void SetAutoCheck(bool autoCheck) override { autoCheck_ = autoCheck; }
  int GetInterval() const override { return interval_; }
  void SetInterval(int hours) override { interval_ = hours; }
  int GetLastTime() const override { return lastTime_; }
  void SetLastTime(int hours) override { lastTime_ = hours; }
  std::wstring GetLastVersion() const override { return lastVersion_; }
  void SetLastVersion(const std::wstring& version) override { lastVersion_ = version; }
  std::wstring GetMajorVersion() const override { return majorVersion_; }
  void SetMajorVersion(const std::wstring& major) override { majorVersion_ = major; }
  void SetRegistryKey(kmtutils::HKEY root, const std::wstring& path) override;

private:
  kmtutils::HKEY root_;
  std::wstring path_;
  bool autoCheck_ = true;
  std::int32_t interval_ = 24;
  // Written by the checker's worker thread while the UI thread may read it.
  std::atomic<std::int32_t> lastTime_{0};
  std::wstring lastVersion_;
  std::wstring majorVersion_;
};

}  // namespace libupdate
