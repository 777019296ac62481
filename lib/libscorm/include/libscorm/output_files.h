#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace libscorm {

// The full paths a build wrote into the output folder, in the order written.
class IOutputFiles {
public:
  virtual ~IOutputFiles() = default;
  virtual std::uint32_t GetCount() const = 0;
  // Throws std::out_of_range at or past the count.
  virtual const std::wstring& GetFile(std::uint32_t index) const = 0;
};

class COutputFiles : public IOutputFiles {
public:
  std::uint32_t GetCount() const override { return static_cast<std::uint32_t>(files_.size()); }
  const std::wstring& GetFile(std::uint32_t index) const override { return files_.at(index); }

  void Add(const std::wstring& path) { files_.push_back(path); }
  void Clear() { files_.clear(); }

private:
  std::vector<std::wstring> files_;
};

}  // namespace libscorm
