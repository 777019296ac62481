#pragma once
// The description of a template archive, its "template.xml": the start page, the files that
// make up the package (common ones, and special ones that the SCORM manifest lists) and the
// folder that receives the movie.
//
//   <template>
//     <files>
//       <common><file>res/common.js</file>...</common>
//       <special><file>res/player.js</file>...</special>
//       <indexFile>index.html</indexFile>
//     </files>
//     <dataDirectory>data</dataDirectory>
//   </template>
//
// Names are compared exactly, attributes and unknown elements are ignored; repeated lists add
// up, a repeated index file or data directory replaces the earlier one. Paths are relative to
// the package root, "\" or "/" separated, and taken as they are: the builder checks them
// before it joins them to a folder.

#include <memory>
#include <string>
#include <vector>

namespace libscorm {

class CTemplateInfo {
public:
  // Reads the file at once; throws CScormException "Can not open template xml: " + path when
  // it is missing or not well-formed, "Bad xml node <name>, must be template" for another
  // root and "Bad xml node <name>, must be file" inside a list.
  explicit CTemplateInfo(const std::wstring& path);
  virtual ~CTemplateInfo() = default;

  const std::wstring& GetPath() const { return path_; }
  // Empty when the description names none.
  const std::wstring& GetIndexFile() const { return indexFile_; }
  const std::vector<std::wstring>& GetCommonFiles() const { return commonFiles_; }
  const std::vector<std::wstring>& GetSpecialFiles() const { return specialFiles_; }
  // Empty: the package root.
  const std::wstring& GetDataDirectory() const { return dataDirectory_; }

private:
  void Load();

  std::wstring path_;
  std::wstring indexFile_;
  std::vector<std::wstring> commonFiles_;
  std::vector<std::wstring> specialFiles_;
  std::wstring dataDirectory_;
};

std::shared_ptr<CTemplateInfo> CreateTemplateInfo(const std::wstring& path);

}  // namespace libscorm
