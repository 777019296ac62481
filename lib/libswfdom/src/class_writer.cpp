/*
 * Builds the source text of an ActionScript 3 class from pieces collected beforehand and saves it
 * under a class folder. The Add and Set methods gather imports, member variables, loose class
 * code, an interface name and code per frame; these stay in the object until Clear, so it must be
 * called between classes that should not share content. BuildClass turns that state into text
 * without changing it, taking the package and class name from the dotted name it is given.
 * WriteClass passes the result to WriteFile, which gets a checked path from GetClassFile and
 * throws when the file cannot be created or written.
 */
#include "libswfdom/class_writer.h"

#include <algorithm>

#include "description_common.h"
#include "kmtutils/encoding.h"
#include "kmtutils/error.h"
#include "kmtutils/file_data.h"
#include "kmtutils/paths.h"
#include "kmtutils/text.h"
#include "kmtutils/unicode.h"

namespace libswfdom {

using description::FillTemplate;

namespace {

const wchar_t kPackageTemplate[] = L"package {PACKAGE}\n{\n";
const wchar_t kImportTemplate[] = L"\timport {PKG_CLASS_NAME};\n";
// The line break before the closing brace has to come from the body: code without a final newline
// ends up on the same line as the brace.
const wchar_t kFunctionTemplate[] = L"\t\tfunction {FUNC_NAME}():void\n\t\t{\n\t\t\t{FUNC_BODY}\t\t}\n";
const wchar_t kMemberTemplate[] = L"\t\tpublic var {OBJECT_ID}:Object;\n";
// Leaves the class open after its constructor, so that the frame functions can follow. The comment
// field before addFrameScript turns that line off when there are no frames to register.
const wchar_t kClassTemplate[] =
    L"\n\tpublic {DYNAMIC}class {CLASS_NAME} extends {BASE_CLASS} {INTERFACE_IMPLEMENTATION}\n\t{\n{GLOBAL_AS}\n"
    L"\t\tpublic function {CLASS_NAME}()\n\t\t{\n{BASE_CLASS_CONSTRUCTOR_IF_NEED}"
    L"\t\t\t{FRAME_SCRIPT_COMMENT}addFrameScript({ADD_FRAME_PARAMS});\n\t\t\t{INITIALIZATION};\n\t\t}\n";

}  // namespace

CClassWriter::CClassWriter(const std::wstring& classFolder) : classFolder_(classFolder) {}

// Resets the collected content but keeps classFolder_, so the same writer can go on to the next
// class.
void CClassWriter::Clear()
{
  imports_.clear();
  members_.clear();
  frameCode_.clear();
  classCode_.clear();
  interface_.clear();
}

namespace {

// The list must already be sorted by Utf16Less, because the binary search relies on it. The search
// stops at the first name not less than the new one, so a duplicate can be found by looking at
// that single position.
void InsertSorted(std::vector<std::wstring>& names, const std::wstring& name)
{
  const auto position = std::lower_bound(names.begin(), names.end(), name, kmtutils::Utf16Less());
  if (position == names.end() || *position != name) names.insert(position, name);
}

}  // namespace

void CClassWriter::AddImport(const std::wstring& name) { InsertSorted(imports_, name); }

void CClassWriter::AddFrameCode(const std::wstring& code, std::uint32_t frame) { frameCode_[frame].push_back(code); }

// Puts a newline between pieces, not after the last: "a" then "b" gives "a\nb".
void CClassWriter::AppendClassCode(const std::wstring& text)
{
  if (!classCode_.empty()) classCode_ += L"\n";
  classCode_ += text;
}

// Order and repeats are kept, unlike imports: each call leads to one declaration.
void CClassWriter::AddMember(const std::wstring& instanceId) { members_.push_back(instanceId); }

void CClassWriter::SetInterface(const std::wstring& name) { interface_ = name; }

// Imports and member variables do not count as content: a writer holding nothing else still
// reports empty.
bool CClassWriter::IsEmpty() const { return frameCode_.empty() && classCode_.empty() && interface_.empty(); }

std::wstring CClassWriter::AddMemberVariables() const
{
  std::wstring text;
  for (const auto& member : members_) text += kmtutils::ReplaceAll(kMemberTemplate, L"{OBJECT_ID}", member);
  return text;
}

std::wstring CClassWriter::BuildClass(const std::wstring& qualifiedName) const
{
  // Splits at the last dot: "a.b.Main" gives package "a.b" and class "Main". A name without a dot
  // goes into the unnamed package.
  const auto dot = qualifiedName.rfind(L'.');
  const std::wstring package = dot == std::wstring::npos ? std::wstring() : qualifiedName.substr(0, dot);
  const std::wstring className = dot == std::wstring::npos ? qualifiedName : qualifiedName.substr(dot + 1);

  std::wstring text = FillTemplate(kPackageTemplate, {{L"{PACKAGE}", package}});

  // Works on a copy, so the two names added here do not pile up in imports_ and the method can
  // stay const. Sorted insertion also keeps a name the caller already imported from appearing
  // twice.
  auto imports = imports_;
  InsertSorted(imports, L"flash.display.*");
  if (!interface_.empty()) InsertSorted(imports, interface_);
  for (const auto& import : imports) text += FillTemplate(kImportTemplate, {{L"{PKG_CLASS_NAME}", import}});

  std::wstring functions;
  std::wstring frameParameters;
  for (const auto& [frame, codes] : frameCode_) {
    const std::wstring name = L"frame" + kmtutils::ToWString(frame);
    std::wstring body;
    for (const auto& code : codes) body += code;
    functions += FillTemplate(kFunctionTemplate, {{L"{FUNC_BODY}", body}, {L"{FUNC_NAME}", name}});
    // Builds the argument list as pairs of frame number and function name: frames 0 and 4 give "0,
    // frame0, 4, frame4". The numbers are written just as they were passed to AddFrameCode.
    if (!frameParameters.empty()) frameParameters += L", ";
    frameParameters += kmtutils::ToWString(frame) + L", " + name;
  }

  const std::wstring implementation = interface_.empty() ? std::wstring() : L"implements " + interface_;
  text += FillTemplate(kClassTemplate, {
                                           {L"{ADD_FRAME_PARAMS}", frameParameters},
                                           {L"{BASE_CLASS_CONSTRUCTOR_IF_NEED}", L""},
                                           {L"{BASE_CLASS}", L"MovieClip"},
                                           {L"{CLASS_NAME}", className},
                                           {L"{DYNAMIC}", L""},
                                           {L"{FRAME_SCRIPT_COMMENT}", frameCode_.empty() ? L"//" : L""},
                                           {L"{GLOBAL_AS}", AddMemberVariables() + classCode_},
                                           {L"{INITIALIZATION}", L""},
                                           {L"{INTERFACE_IMPLEMENTATION}", implementation},
                                       });
  // The functions go in after the template, inside the class that it left open; the next two lines
  // close the class and then the package.
  text += functions;
  text += L"\t}\n";
  text += L"}\n";
  return text;
}

std::wstring CClassWriter::GetClassFile(const std::wstring& qualifiedName) const
{
  const std::wstring folder = kmtutils::AddTrailingSlash(classFolder_);
  const std::wstring path = folder + kmtutils::ReplaceAll(qualifiedName, L".", L"/") + L".as";
  // Each part of the name becomes one folder or the file: none may climb out of the class
  // folder or name another place.
  std::vector<std::wstring> parts;
  kmtutils::Split(qualifiedName, L".", parts);
  // One bad part makes the flag false for the rest of the loop. The finished path is then checked
  // as a whole against the folder as well.
  bool inside = !parts.empty();
  for (const auto& part : parts) inside = inside && kmtutils::IsSinglePathComponent(part);
  if (!inside || !kmtutils::IsPathInside(path, folder)) kmtutils::ThrowError(L"Error creating file " + path);
  return path;
}

void CClassWriter::WriteClass(const std::wstring& qualifiedName) const
{
  WriteFile(qualifiedName, BuildClass(qualifiedName));
}

void CClassWriter::WriteFile(const std::wstring& qualifiedName, const std::wstring& text) const
{
  const std::wstring path = GetClassFile(qualifiedName);
  // A folder that cannot be made shows as a file that cannot be created.
  kmtutils::CreateFolder(kmtutils::GetFolderPath(path));

  static const unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
  const std::string bytes = kmtutils::WStringToUtf8(text);
  kmtutils::COutputFile file;
  if (!file.Create(path)) kmtutils::ThrowError(L"Error creating file " + path);
  if (!file.Write(kByteOrderMark, sizeof kByteOrderMark) || !file.Write(bytes.data(), bytes.size()))
    kmtutils::ThrowError(L"Error writing to file " + path);
  // Reached only after both writes succeeded, since a failure throws before it. Close is checked
  // too, because an error can still surface there.
  file.Commit();
  if (!file.Close()) kmtutils::ThrowError(L"Error writing to file " + path);
}

}  // namespace libswfdom
