/*
 * Reads and writes the zip file that holds a quiz: it opens or creates the archive, finds members
 * by name, extracts them and saves a folder back as a new archive. Looking a member up enters it
 * in a catalogue, which owns the object handed to callers, and that object shares the unzipper
 * with the archive. A save packs the folder, opens a new unzipper on the result and then points
 * the known members at it. Names are compared by their lookup key, and lookups pass over names
 * that fail the safety check.
 */
#include "libLumbrel/quiz_archive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <libzip/member_names.h>
#include <libzip/unzipper.h>

#include "kmtutils/archive.h"
#include "kmtutils/file_data.h"
#include "kmtutils/paths.h"
#include "kmtutils/unicode.h"
#include "native_path.h"

namespace libLumbrel {

#define LUMBREL_QUIZ_NAMESPACES                                \
  "xmlns=\"http://www.torvane.com/lumbrel/quiz/1\" "          \
  "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" " \
  "xsi:schemaLocation=\"http://www.torvane.com/lumbrel/quiz/1 quiz.xsd\""
const char kEmptyQuizIndex[] = "<quiz " LUMBREL_QUIZ_NAMESPACES "/>";
const char kEmptySurveyIndex[] = "<quiz " LUMBREL_QUIZ_NAMESPACES " type=\"survey\"/>";
#undef LUMBREL_QUIZ_NAMESPACES

namespace {

const wchar_t kIndexName[] = L"quiz.xml";
// Quiz files are written with the strongest deflate level, as they always were.
constexpr int kCompressionLevel = 9;

// The files of a folder in name order, sub-folders entered where they stand. A link to a
// file is packed as that file; links to folders (which could lead back up the tree) and
// dangling links hold nothing to pack. Anything else, pipes included, is listed so that
// the writer refuses it and the save fails rather than losing it.
bool CollectFiles(const std::string& folder, const std::wstring& prefix, bool recursive,
                  std::vector<kmtutils::ZipArchiveMember>& members)
{
  // An error in the constructor or in increment ends the loop and is caught after it, so a folder
  // that could be read only in part fails the whole save.
  std::error_code error;
  std::vector<std::string> names;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    names.push_back(it->path().filename().native());
  if (error) return false;
  // Directory iteration has no fixed order; sorting gives the same folder the same member order.
  // The comparison is by bytes, so "Z.png" comes before "a.png".
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    const std::string full = folder + "/" + name;
    const std::wstring member = prefix + kmtutils::DecodeUtf8(name);
    struct stat info {};
    // lstat does not follow links, so a link shows up as a link here and is not taken for the
    // folder it points to.
    if (::lstat(full.c_str(), &info) != 0) return false;
    if (S_ISDIR(info.st_mode)) {
      // The prefix grows with the depth: file "a.png" in sub-folder "media" becomes "media/a.png".
      // Folders get no entry of their own, so an empty one leaves no trace.
      if (recursive && !CollectFiles(full, member + L"/", true, members)) return false;
      continue;
    }
    // stat overwrites info with the link's target, so the link test must come first. A target that
    // is missing or is a folder skips the entry.
    if (S_ISLNK(info.st_mode) && (::stat(full.c_str(), &info) != 0 || S_ISDIR(info.st_mode))) continue;
    members.push_back({member, kmtutils::DecodeUtf8(full), {}});
  }
  return true;
}

bool WriteArchive(const std::vector<kmtutils::ZipArchiveMember>& members, const std::wstring& path,
                  kmtutils::FileSync sync = kmtutils::FileSync::kDurable)
{
  return kmtutils::WriteZipArchive(members, path, kCompressionLevel, kmtutils::ZipMemberTime::kNow, nullptr, sync);
}

}  // namespace

// The index text is passed as the member's content with no source path, unlike the members from
// CollectFiles, which name a file on disk.
bool WriteNewQuizFile(const std::wstring& path, const char* index) { return WriteArchive({{kIndexName, {}, index}}, path); }

// What a member needs to extract itself. Bind fills it for a new member and again after a save, so
// the object can stay the same while the archive file below it changes.
struct CQuizArchiveFile::Impl {
  std::wstring name;
  std::wstring fileName;
  libzip::UZ_FileInfo info;
  // Null once a save left the member out of the archive.
  std::shared_ptr<libzip::CUnzipper> reader;
  int entry = -1;
};

CQuizArchiveFile::CQuizArchiveFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

CQuizArchiveFile::~CQuizArchiveFile() = default;

// Gives only the last part of the member name: "media/a.png" yields "a.png".
std::wstring CQuizArchiveFile::GetName() const { return impl_->fileName; }

namespace {

[[noreturn]] void ThrowUnzipError(const std::shared_ptr<libzip::CUnzipper>& reader, const std::wstring& name)
{
  // A null reader means the member was dropped by a save, so there is no library error to report
  // and the fallback text is used. The same text serves when the reader has no message.
  const std::wstring why = reader && !reader->GetLastError().empty() ? reader->GetLastError()
                                                                     : L"\"" + name + L"\": no longer in the archive";
  throw std::runtime_error("failed to unzip file: " + kmtutils::EncodeUtf8(why));
}

}  // namespace

// Returns a reference to the one limit shared by the whole process: assigning to it changes later
// ExtractAll calls of all archives. Extract on a single member uses its own argument instead.
std::uint64_t& MaxMediaMemberSize()
{
  static std::uint64_t limit = libzip::kDefaultMemberLimit;
  return limit;
}

std::wstring CQuizArchiveFile::Extract(const std::wstring& folder, std::uint64_t maxSize) const
{
  // A relative folder is resolved against the current folder first, so the returned path is
  // absolute and stays valid if the current folder changes later.
  const std::wstring absolute = kmtutils::MakeAbsolutePath(folder, kmtutils::GetCurrentFolder());
  if (!impl_->reader || !impl_->reader->ExtractEntry(impl_->entry, absolute, true, maxSize))
    ThrowUnzipError(impl_->reader, impl_->name);
  return kmtutils::AddTrailingSlash(absolute) + impl_->fileName;
}

class CQuizArchive::Impl {
public:
  // Both ways end in opening the file and finding its index, so an archive that was constructed
  // has a reader and an index. Any failure throws.
  Impl(const std::wstring& path, bool create) : path_(path)
  {
    if (create) {
      if (!WriteNewQuizFile(path, kEmptyQuizIndex)) throw std::runtime_error("can not create zip file");
    } else {
      struct stat info {};
      if (::stat(NativePath(path).c_str(), &info) != 0) throw std::runtime_error("file not found");
    }
    reader_ = std::make_shared<libzip::CUnzipper>(path);
    if (!HasFile(kIndexName)) throw std::runtime_error("no index file");
    index_ = GetFile(kIndexName);
  }
  virtual ~Impl() = default;

  virtual bool ExtractAll(const std::wstring& folder)
  {
    return reader_ && reader_->ExtractAll(folder, false, MaxMediaMemberSize());
  }

  virtual bool Save(const std::wstring& folder, bool recursive) { return SaveAs(folder, recursive, path_); }

  void SetWorkingCopy() { workingCopy_ = true; }

  // Returns false for an empty or unreadable folder, a failed write or a result that cannot be
  // opened. The reader, path and catalogue are replaced only after the new file has opened, so on
  // those failures the members keep their old binding.
  bool SaveAs(const std::wstring& folder, bool recursive, const std::wstring& path)
  {
    std::vector<kmtutils::ZipArchiveMember> members;
    if (folder.empty() || !CollectFiles(NativePath(kmtutils::RemoveTrailingSlash(folder)), L"", recursive, members))
      return false;
    const std::wstring indexKey = libzip::MemberLookupKey(kIndexName);
    // A folder without an index still gives an archive that can be opened again, because an empty
    // index is added. The test uses lookup keys, so any file that a lookup would accept as the
    // index counts.
    if (std::none_of(members.begin(), members.end(),
                     [&](const auto& m) { return libzip::MemberLookupKey(m.name) == indexKey; }))
      members.push_back({kIndexName, {}, kEmptyQuizIndex});
    // The new archive is written beside its target and renamed over it, so until then the
    // open reader and every member keep reading the old file.
    // Only the working copy saved onto itself is left unforced: another path is the user's.
    const bool scratch = workingCopy_ && path == path_;
    if (!WriteArchive(members, path, scratch ? kmtutils::FileSync::kScratch : kmtutils::FileSync::kDurable)) return false;
    auto reader = std::make_shared<libzip::CUnzipper>();
    if (!reader->Open(path)) return false;
    reader_ = std::move(reader);
    path_ = path;
    Rebuild();
    return true;
  }

  // A true result also leaves the member in the catalogue, and GetFile relies on this. An empty
  // name throws, while an unsafe one is just reported as absent.
  bool HasFile(const std::wstring& name)
  {
    if (name.empty()) throw std::invalid_argument("file path must not be a non-empy string");
    const std::wstring key = libzip::MemberLookupKey(name);
    // Members already known are answered here without walking the archive again.
    if (catalogue_.count(key)) return true;
    if (!libzip::IsSafeMemberName(name)) return false;
    int entry = -1;
    libzip::UZ_FileInfo info;
    if (!FindMember(key, entry, info)) return false;
    AddToCatalogue(key, entry, info);
    return true;
  }

  // The pointer belongs to the archive and must not be deleted. It stays valid across saves until
  // the archive is destroyed, even if the member has been dropped.
  CQuizArchiveFile* GetFile(const std::wstring& name)
  {
    if (!HasFile(name)) throw std::logic_error("file is not found in catalog");
    const auto found = catalogue_.find(libzip::MemberLookupKey(name));
    if (found == catalogue_.end()) throw std::logic_error("file is missing in catalog");
    return found->second.file.get();
  }

  CQuizArchiveFile* Index() const { return index_; }
  const std::wstring& Path() const { return path_; }
  void SetPath(const std::wstring& path) { path_ = path; }

private:
  struct CEntry {
    std::shared_ptr<libzip::UZ_FileInfo> info;
    std::unique_ptr<CQuizArchiveFile> file;
  };

  // The first entry whose name is safe and has the key. Unsafe names are never found, so
  // nothing can ask for them to be extracted.
  bool FindMember(const std::wstring& key, int& entry, libzip::UZ_FileInfo& info)
  {
    if (!reader_) throw std::logic_error("archive is not opened");
    if (reader_->GetEntryCount() == 0) return false;
    if (!reader_->GoToFirstEntry()) throw std::runtime_error("unable to find the first file in archive");
    int number = 0;
    // number counts every entry passed, unsafe ones too, so it is the position in the archive.
    // With entries "quiz.xml", "media/a.png", "media/a.png", asking for the second name gives 1,
    // the first match.
    do {
      if (!reader_->GetCurrentEntryInfo(info)) throw std::runtime_error("cannot get file info");
      if (libzip::IsSafeMemberName(info.fileName) && libzip::MemberLookupKey(info.fileName) == key) {
        entry = number;
        return true;
      }
      ++number;
    } while (reader_->GoToNextEntry());
    return false;
  }

  void AddToCatalogue(const std::wstring& key, int entry, const libzip::UZ_FileInfo& info)
  {
    if (catalogue_.count(key)) throw std::logic_error("file already exists in catalogue");
    auto state = std::make_unique<CQuizArchiveFile::Impl>();
    Bind(*state, entry);
    // Bind reports failure only by leaving the reader null, so this must be checked before the
    // member is stored.
    if (state->reader == nullptr) throw std::runtime_error("unable to get file info from zip archive");
    catalogue_[key] = {std::make_shared<libzip::UZ_FileInfo>(info), std::make_unique<CQuizArchiveFile>(std::move(state))};
  }

  // Points a member's record at an entry of the current reader.
  void Bind(CQuizArchiveFile::Impl& state, int entry)
  {
    // Cleared first, so that a member whose entry cannot be read ends up without a reader and
    // Extract throws, rather than reading an old entry number.
    state.reader.reset();
    if (!reader_->GetEntryInfo(entry, state.info)) return;
    state.name = state.info.fileName;
    state.fileName = kmtutils::GetFileName(state.name);
    state.entry = entry;
    state.reader = reader_;
  }

  // After a save the members already handed out point at the new file: a name still in it
  // keeps its object (callers hold plain pointers), one that is gone stays alive but can no
  // longer be extracted.
  void Rebuild()
  {
    std::map<std::wstring, CEntry> rebuilt;
    if (reader_->GetEntryCount() > 0 && reader_->GoToFirstEntry()) {
      int number = 0;
      std::vector<std::pair<std::wstring, int>> found;
      libzip::UZ_FileInfo info;
      do {
        if (reader_->GetCurrentEntryInfo(info) && libzip::IsSafeMemberName(info.fileName)) {
          const std::wstring key = libzip::MemberLookupKey(info.fileName);
          // Only members already asked for are carried over; new ones wait for HasFile. If the
          // catalogue has "a.png" and "quiz.xml" and the new file holds "a.png", "b.png",
          // "quiz.xml", found becomes a.png at 0 and quiz.xml at 2.
          if (catalogue_.count(key) && !rebuilt.count(key)) {
            rebuilt[key] = std::move(catalogue_[key]);
            catalogue_.erase(key);
            found.emplace_back(key, number);
          }
        }
        ++number;
      } while (reader_->GoToNextEntry());
      // Binding waits until the walk is over, so GetEntryInfo is not called on the reader in the
      // middle of its own traversal.
      for (const auto& [key, entry] : found) {
        CEntry& item = rebuilt[key];
        Bind(item.file->State(), entry);
        *item.info = item.file->State().info;
      }
    }
    // What is left in the old catalogue is missing from the new file. If such a name comes back in
    // a later save, a lookup makes a new object and the retired one stays unusable.
    for (auto& [key, item] : catalogue_) {
      item.file->State().reader.reset();
      retired_.push_back(std::move(item.file));
    }
    catalogue_ = std::move(rebuilt);
    index_ = nullptr;
    if (HasFile(kIndexName)) index_ = GetFile(kIndexName);
  }

  std::wstring path_;
  bool workingCopy_ = false;
  std::shared_ptr<libzip::CUnzipper> reader_;
  // Points into catalogue_ and owns nothing, so Rebuild sets it anew after replacing the
  // catalogue.
  CQuizArchiveFile* index_ = nullptr;
  std::map<std::wstring, CEntry> catalogue_;
  std::vector<std::unique_ptr<CQuizArchiveFile>> retired_;
};

CQuizArchive::CQuizArchive()
{
  tempFile_ = kmtutils::CreateTempFile(L"tvx", L".tmp");
  if (tempFile_.empty()) throw std::runtime_error("can not create temp file");
  // The destructor does not run when a constructor throws, so the temporary file has to be removed
  // here.
  try {
    impl_ = std::make_unique<Impl>(tempFile_, true);
  } catch (...) {
    ::unlink(NativePath(tempFile_).c_str());
    throw;
  }
}

CQuizArchive::CQuizArchive(const std::wstring& path, bool create) : impl_(std::make_unique<Impl>(path, create)) {}

CQuizArchive::~CQuizArchive()
{
  // The readers are released before the file they have open is removed.
  impl_.reset();
  if (!tempFile_.empty()) ::unlink(NativePath(tempFile_).c_str());
}

bool CQuizArchive::IsOpen() const { return impl_->Index() != nullptr; }

const IQuizArchiveFile* CQuizArchive::GetIndexFile() const
{
  if (!impl_->Index()) throw std::logic_error("no index file");
  return impl_->Index();
}

IQuizArchiveFile* CQuizArchive::GetIndexFile()
{
  if (!impl_->Index()) throw std::logic_error("no index file");
  return impl_->Index();
}

bool CQuizArchive::HasFile(const std::wstring& name) const { return impl_->HasFile(name); }

const IQuizArchiveFile* CQuizArchive::GetFile(const std::wstring& name) const { return impl_->GetFile(name); }

IQuizArchiveFile* CQuizArchive::GetFile(const std::wstring& name) { return impl_->GetFile(name); }

bool CQuizArchive::ExtractAll(const std::wstring& folder) { return impl_->ExtractAll(folder); }

bool CQuizArchive::Save(const std::wstring& folder, bool recursive) { return impl_->Save(folder, recursive); }

void CQuizArchive::SetWorkingCopy() { impl_->SetWorkingCopy(); }

bool CQuizArchive::SaveAs(const std::wstring& folder, bool recursive, const std::wstring& path)
{
  return !path.empty() && impl_->SaveAs(folder, recursive, path);
}

bool CQuizArchive::CopyTo(const std::wstring& path)
{
  // Compares the text of the paths only. After a copy the open reader and the members go on
  // reading the old file, while GetPath and the next Save use the new path.
  if (path == impl_->Path()) return true;
  // The archive moves to the new path only once the copy is whole.
  if (!kmtutils::CopyFileReplacing(impl_->Path(), path)) return false;
  impl_->SetPath(path);
  return true;
}

const std::wstring& CQuizArchive::GetPath() const { return impl_->Path(); }

// Hands over the duty to delete the temporary file, and only if this archive really sits on it and
// has none of its own. Otherwise nothing changes.
void CQuizArchive::TakeTemporaryFile(CQuizArchive& other)
{
  if (&other == this || other.tempFile_.empty() || !tempFile_.empty()) return;
  std::error_code error;
  // Compares the files themselves, so two spellings of one path match. An error, such as a missing
  // file, gives false and leaves the owner as it was.
  if (!std::filesystem::equivalent(std::filesystem::path(NativePath(impl_->Path())),
                                   std::filesystem::path(NativePath(other.tempFile_)), error))
    return;
  tempFile_ = std::move(other.tempFile_);
  // A moved-from string has no guaranteed content, and the other archive would unlink whatever
  // path remained in it.
  other.tempFile_.clear();
}

}  // namespace libLumbrel
