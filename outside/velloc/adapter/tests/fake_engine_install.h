#pragma once
// Installs a stand-in engine the way the registration step installs the real one: a copy in
// a folder of the test, registered as the engine's in-process server in the machine hive.

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <kmtutils/reg_key.h>
#include <libswfdom/velloc_movie.h>
#include <testsupport/scratch_folder.h>

namespace velloc_test {

// A fake engine as built; see fake_engine/fake_engine.cpp for what each one does.
inline std::filesystem::path BuiltEngine(const std::string& name)
{
  return std::filesystem::path(VELLOC_FAKE_ENGINE_DIR) / ("fake_" + name + ".so");
}

// Copies a fake engine to `target` with the given permissions.
inline std::filesystem::path CopyEngine(const std::string& name, const std::filesystem::path& target,
                                        std::filesystem::perms perms = std::filesystem::perms(0755))
{
  std::filesystem::create_directories(target.parent_path());
  std::filesystem::copy_file(BuiltEngine(name), target, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(target, perms);
  return target;
}

// Writes the engine class's InprocServer32 key, with the path as its default value when given.
inline void RegisterEngine(const std::optional<std::wstring>& path)
{
  kmtutils::reg_key key;
  const std::wstring name = L"CLSID\\" + win32::GuidToWText(libswfdom::CLSID_VellocMovie) + L"\\InprocServer32";
  if (key.Create(kmtutils::HKEY_CLASSES_ROOT, name, kmtutils::KEY_ALL_ACCESS) != 0) throw std::runtime_error("no hive");
  if (path) key.SetStringValue(*path, nullptr);
}

// The calls the fake engines logged, without their process ids.
inline std::vector<std::string> LoggedCalls(const std::filesystem::path& log)
{
  std::vector<std::string> calls;
  std::istringstream lines(std::filesystem::exists(log) ? testsupport::ScratchFolder::read(log) : std::string());
  for (std::string line; std::getline(lines, line);) calls.push_back(line.substr(line.find(' ') + 1));
  return calls;
}

// The process id of the first logged call; 0 when nothing was logged.
inline int LoggedProcess(const std::filesystem::path& log)
{
  if (!std::filesystem::exists(log)) return 0;
  return std::stoi(testsupport::ScratchFolder::read(log));
}

}  // namespace velloc_test
