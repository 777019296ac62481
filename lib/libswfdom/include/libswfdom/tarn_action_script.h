#pragma once
// The script side of an AS3 description: the main class, the code libraries and the exports
// of the movie and of each built sprite, which the description lists in `exports` elements.

#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "libswfdom/movie_object.h"

namespace libswfdom {

// One export: a resource under a class name, a font, or a file as a binary array.
struct CTarnExportInfo {
  std::wstring resourceId;
  std::wstring className;
  int frameIndex = 0;
  bool hasFrame = true;
  bool font = false;
  bool binaryArray = false;
  std::wstring filePath;  // of a binary array
};

class CTarnExports {
public:
  void AddExport(const CTarnExportInfo& record) { exports_.push_back(record); }
  std::size_t GetExportCount() const { return exports_.size(); }
  bool IsEmpty() const { return exports_.empty(); }
  // Throws std::runtime_error for an index not below the count.
  const CTarnExportInfo& GetExport(std::size_t index) const;

private:
  std::vector<CTarnExportInfo> exports_;
};

class CTarnActionScript {
public:
  // Starts with one export list, the movie's.
  CTarnActionScript();

  const std::wstring& GetMainClassName() const { return mainClassName_; }
  void SetMainClassName(const std::wstring& name) { mainClassName_ = name; }

  // Adds the library unless one equal in all fields is there already.
  void AddComponent(const CSwcLibraryInfo& library);
  std::size_t GetComponentCount() const { return libraries_.size(); }
  // Throws std::out_of_range for an index not below the count.
  const CSwcLibraryInfo& GetComponent(std::size_t index) const;

  // The export list of the movie or sprite being written; a built sprite pushes its own.
  CTarnExports& GetExports() const { return *exports_.back(); }
  void PushExports();
  // Throws std::logic_error when only the movie's list is left.
  void PopExports();

private:
  std::wstring mainClassName_;
  std::vector<CSwcLibraryInfo> libraries_;
  std::vector<boost::shared_ptr<CTarnExports>> exports_;
};

}  // namespace libswfdom
