/*
 * Loads skins, each a folder with a skin.xml, and copies their module and core files out by SWF
 * version. CSkins::Load scans a folder, builds a CSkin for each sub-folder that has a descriptor,
 * and keeps the first skin of each id. Building a CSkin parses the descriptor with the schema from
 * the skin schema factory, so that factory must be filled first. Paths are resolved at that time,
 * but a file's existence is checked only when it is saved, so a skin with a missing file still
 * loads.
 */
#include "libLumbrel/skins.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <system_error>

#include <boost/make_shared.hpp>

#include "kmtutils/file_data.h"
#include "kmtutils/paths.h"
#include "kmtutils/text.h"
#include "kmtutils/unicode.h"
#include "libLumbrel/schema_factories.h"
#include "libLumbrel/skin_descriptor.h"
#include "native_path.h"

namespace libLumbrel {

namespace {

const wchar_t kSkinXml[] = L"skin.xml";

bool IsAbsolute(const std::wstring& path) { return !path.empty() && (path[0] == L'/' || path[0] == L'\\'); }

// A src names a file of the skin's own folder: an absolute one, or one whose "." and ".."
// parts lead out of the folder, names none (empty text).
std::wstring ResolveSkinFile(const std::wstring& src, const std::wstring& folder)
{
  if (IsAbsolute(src) || !kmtutils::IsPathInside(src, L"")) return {};
  return kmtutils::MakeAbsolutePath(src, folder);
}

// The file exists and, links followed, still lies inside the skin's folder. Answers the
// path to read from, or empty text.
std::wstring ExistingSkinFile(const std::wstring& path, const std::wstring& folder)
{
  if (path.empty()) return {};
  const std::wstring real = kmtutils::GetRealPath(path);
  // The folder is resolved as well: if the skin is reached through a link, a resolved file would
  // not lie inside the unresolved folder name and would be turned down.
  const std::wstring realFolder = kmtutils::GetRealPath(folder);
  if (real.empty() || realFolder.empty() || !kmtutils::IsPathInside(real, realFolder)) return {};
  return real;
}

// The text in missing is thrown both for a file that is absent and for one that lies outside the
// folder, so the caller cannot tell the two apart.
void CopySkinFile(const std::wstring& path, const std::wstring& folder, const std::wstring& destination,
                  const char* missing)
{
  const std::wstring source = ExistingSkinFile(path, folder);
  if (source.empty()) throw std::runtime_error(missing);
  if (!kmtutils::CopyFileReplacing(source, destination)) throw std::runtime_error("cannot copy file");
}

}  // namespace

CSkinModule::CSkinModule(std::wstring id, std::wstring filePath, unsigned swfVersion)
    : id_(std::move(id)), filePath_(std::move(filePath)), swfVersion_(swfVersion)
{
}

CCoreModule::CCoreModule(std::wstring filePath, unsigned swfVersion)
    : filePath_(std::move(filePath)), swfVersion_(swfVersion)
{
}

// Everything is built in the constructor, and the lookups below only read it. They hand out
// references to objects held in these maps, which stay valid as long as the skin does.
struct CSkin::Impl {
  explicit Impl(const std::wstring& skinXmlPath)
  {
    const auto schema = CSkinXMLSchemaFactoryImpl::Instance()->GetSchema(-1);
    descriptor = skindescr::ParseSkinFile(skinXmlPath, 0, schema->GetText());
    // Absolute, so that the pieces are found however the working folder changes later.
    folder = kmtutils::GetFolderPath(kmtutils::GetFullPath(skinXmlPath));

    for (const skindescr::CT_module& module : descriptor->modules().module()) {
      const unsigned version = module.swfVersion();
      // A src that resolves to nothing still gets its entry, with an empty path; this shows up
      // only as an exception from SaveSkinModule. Modules of one version keep the descriptor's
      // order, which FindSkinModule relies on for its default.
      modules[version].push_back(
          boost::make_shared<CSkinModule>(module.id(), ResolveSkinFile(module.src(), folder), version));
    }
    for (const skindescr::CT_core& core : descriptor->cores().core()) {
      const unsigned version = core.swfVersion();
      // There is one core for each version: a later core with the same swfVersion replaces the
      // earlier one, whereas modules of one version pile up.
      cores[version] = boost::make_shared<CCoreModule>(ResolveSkinFile(core.src(), folder), version);
    }
  }

  std::unique_ptr<skindescr::CT_skin> descriptor;
  std::wstring folder;
  std::map<unsigned, std::vector<boost::shared_ptr<CSkinModule>>> modules;
  std::map<unsigned, boost::shared_ptr<CCoreModule>> cores;
};

CSkin::CSkin(const std::wstring& skinXmlPath) : impl_(std::make_unique<Impl>(skinXmlPath)) {}

CSkin::~CSkin() = default;

std::wstring CSkin::GetId() const { return impl_->descriptor->id(); }

std::wstring CSkin::GetName() const { return impl_->descriptor->name(); }

std::wstring CSkin::GetFactoryName() const { return impl_->descriptor->factoryName(); }

// The version must match exactly: with modules for 8 and 9, asking for 10 throws and does not fall
// back to 9. An empty moduleId picks the first module listed for the version; of two modules with
// one id, the first is found.
const CSkinModule& CSkin::FindSkinModule(unsigned swfVersion, const std::wstring& moduleId) const
{
  const auto found = impl_->modules.find(swfVersion);
  if (found == impl_->modules.end() || found->second.empty())
    throw std::runtime_error("skin modules for given swf version doesn't exists");
  if (moduleId.empty()) return *found->second.front();
  for (const auto& module : found->second)
    if (module->GetId() == moduleId) return *module;
  throw std::runtime_error("skin module with given id doesn't exists");
}

const CCoreModule& CSkin::FindCoreModule(unsigned swfVersion) const
{
  const auto found = impl_->cores.find(swfVersion);
  if (found == impl_->cores.end()) throw std::runtime_error("core for given swf version doesn't exists");
  return *found->second;
}

// A failed lookup or a missing source throws before the copy to the destination is tried.
void CSkin::SaveSkinModule(const std::wstring& destinationPath, unsigned swfVersion, const std::wstring& moduleId) const
{
  CopySkinFile(FindSkinModule(swfVersion, moduleId).GetFilePath(), impl_->folder, destinationPath,
               "skin module file doesn't exist");
}

void CSkin::SaveCoreModule(const std::wstring& destinationPath, unsigned swfVersion) const
{
  CopySkinFile(FindCoreModule(swfVersion).GetFilePath(), impl_->folder, destinationPath,
               "skin core file doesn't exist");
}

unsigned CSkins::Count() const { return static_cast<unsigned>(skins_.size()); }

// The pointer is borrowed: the list keeps the ownership, so the caller must not delete it.
ISkin* CSkins::Item(unsigned index) const
{
  if (index >= skins_.size()) throw std::out_of_range("skin index out of range");
  return skins_[index].get();
}

// When no skin has the id, the answer is -1 cast to unsigned, the largest value of the type.
// Compare with that before using the result as an index, as FindSkin does.
unsigned CSkins::IndexOf(const std::wstring& id) const
{
  for (std::size_t i = 0; i < skins_.size(); ++i)
    if (skins_[i]->GetId() == id) return static_cast<unsigned>(i);
  return static_cast<unsigned>(-1);
}

ISkin* CSkins::FindSkin(const std::wstring& id) const
{
  const unsigned index = IndexOf(id);
  if (index == static_cast<unsigned>(-1)) throw std::invalid_argument("there is no skin with the specified skin id");
  return skins_[index].get();
}

// Builds the skin but does not put it into skins_; Load decides on that. A folder without a
// skin.xml gives an empty pointer, while a skin.xml that does not parse throws.
boost::shared_ptr<ISkin> CSkins::AddSkinFolder(const std::wstring& folder)
{
  const std::wstring path = kmtutils::AddTrailingSlash(folder) + kSkinXml;
  if (kmtutils::GetRealPath(path).empty()) return {};
  return boost::make_shared<CSkin>(path);
}

int CSkins::Load(const std::wstring& folder)
{
  // The sub-folders in one fixed order, so that which of two skins with one id is kept does
  // not depend on the file system's order.
  std::vector<std::wstring> names;
  std::error_code error;
  const std::string native = NativePath(kmtutils::AddTrailingSlash(folder));
  // With the error code forms nothing throws here: a folder that cannot be opened yields no names,
  // and an error midway ends the scan with the names found so far.
  for (std::filesystem::directory_iterator it(native, error), end; !error && it != end; it.increment(error)) {
    std::error_code kind;
    // A link to a folder counts as a folder, since is_directory follows links; an entry whose kind
    // cannot be found out is skipped.
    if (it->is_directory(kind)) names.push_back(kmtutils::DecodeUtf8(it->path().filename().native()));
  }
  std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
    const int order = kmtutils::CompareNoCase(a, b);
    // Names that differ only in case fall back to an exact compare, so that their order is fixed
    // too: "Blue" comes before "blue" because B has the smaller code.
    return order != 0 ? order < 0 : a < b;
  });

  // The work is done on a copy because AddSkinFolder can throw; skins_ then stays as it was,
  // without half of the new skins.
  std::vector<boost::shared_ptr<ISkin>> working = skins_;
  for (const std::wstring& name : names) {
    const boost::shared_ptr<ISkin> skin = AddSkinFolder(kmtutils::AddTrailingSlash(folder) + name);
    if (!skin) continue;
    const std::wstring id = skin->GetId();
    // The ids are compared with skins from earlier loads too, so a skin already in the list wins
    // over a new one.
    const bool known = std::any_of(working.begin(), working.end(),
                                   [&](const boost::shared_ptr<ISkin>& other) { return other->GetId() == id; });
    if (!known) working.push_back(skin);
  }
  // With 3 skins loaded and 2 more found, one of them with a known id, working holds 4 and the
  // answer is 1.
  const int added = static_cast<int>(working.size()) - static_cast<int>(skins_.size());
  skins_.swap(working);
  return added;
}

}  // namespace libLumbrel
