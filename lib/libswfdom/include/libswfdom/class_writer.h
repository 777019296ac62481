#pragma once
// Collects what the frame scripts of one timeline need and writes them as one ActionScript 3
// class: a "frameN" function per frame registered with addFrameScript, the members placed on
// the stage, the class code and the imports. The AS3 compiler takes frame scripts only as
// classes, so the AS3 description names this class instead of holding the scripts.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace libswfdom {

class CClassWriter {
public:
  // Classes are written below `classFolder`, one folder per package part.
  explicit CClassWriter(const std::wstring& classFolder);

  // Empties everything but the class folder, for the next timeline.
  void Clear();
  void AddImport(const std::wstring& name);
  // Codes of one frame are joined in the order added into one function.
  void AddFrameCode(const std::wstring& code, std::uint32_t frame);
  // Joined to earlier class code with "\n".
  void AppendClassCode(const std::wstring& text);
  void AddMember(const std::wstring& instanceId);
  void SetInterface(const std::wstring& name);

  // True without frame code, class code and interface; imports and members do not count.
  bool IsEmpty() const;

  // The class text for the qualified name ("a.b.Main": package "a.b", class "Main").
  std::wstring BuildClass(const std::wstring& qualifiedName) const;
  // The file of the class: <class folder>/a/b/Main.as. Throws kmtutils::error "Error creating
  // file " + path for a name whose parts would leave the class folder.
  std::wstring GetClassFile(const std::wstring& qualifiedName) const;
  // Writes the class as UTF-8 with a byte-order mark, replacing an earlier file only when the
  // whole text is written. Throws kmtutils::error "Error creating file " + path when the file
  // cannot be made and "Error writing to file " + path when a write fails.
  void WriteClass(const std::wstring& qualifiedName) const;

private:
  void WriteFile(const std::wstring& qualifiedName, const std::wstring& text) const;
  std::wstring AddMemberVariables() const;

  std::wstring classFolder_;
  // Sorted by UTF-16 code units (the platform's ordinary string order), without duplicates.
  std::vector<std::wstring> imports_;
  std::vector<std::wstring> members_;
  std::map<std::uint32_t, std::vector<std::wstring>> frameCode_;
  std::wstring classCode_;
  std::wstring interface_;
};

}  // namespace libswfdom
