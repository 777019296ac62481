#pragma once
// The quiz file: a ZIP archive whose index member "quiz.xml" holds the quiz document and whose
// other members are its media and side files. Members are found by name ignoring case, made
// into member objects the first time they are asked for, and extracted on demand.

#include <cstdint>
#include <memory>
#include <string>

namespace libLumbrel {

// What a document member (the index, the properties) may inflate to.
constexpr std::uint64_t kMaxDocumentMemberSize = 64ull << 20;
// What a media member may inflate to when it is extracted: a process-wide setting, 1 GiB
// until someone changes it.
std::uint64_t& MaxMediaMemberSize();

class IQuizArchiveFile {
public:
  virtual ~IQuizArchiveFile() = default;
  // The member's file name, without its folders.
  virtual std::wstring GetName() const = 0;
  // Writes the member into the folder under its file name (its own folders are dropped) and
  // returns the absolute folder with a final separator followed by that name. The member may
  // inflate to at most `maxSize` bytes (kMaxDocumentMemberSize or MaxMediaMemberSize).
  // Throws std::runtime_error "failed to unzip file" followed by the reason, which names the
  // member; no part of it is left behind.
  virtual std::wstring Extract(const std::wstring& folder, std::uint64_t maxSize) const = 0;
};

class IQuizArchive {
public:
  virtual bool IsOpen() const = 0;
  // Throws std::logic_error "no index file" when there is none.
  virtual const IQuizArchiveFile* GetIndexFile() const = 0;
  virtual IQuizArchiveFile* GetIndexFile() = 0;
  // Whether a member of that name exists, ignoring case, "\" and "/" alike. Names that could
  // not be extracted safely are never found. Throws std::invalid_argument for an empty name.
  virtual bool HasFile(const std::wstring& name) const = 0;
  // The member, owned by the archive. Throws std::logic_error "file is not found in catalog".
  virtual const IQuizArchiveFile* GetFile(const std::wstring& name) const = 0;
  virtual IQuizArchiveFile* GetFile(const std::wstring& name) = 0;
  // Every member into the folder, keeping the members' folders, each within
  // MaxMediaMemberSize.
  virtual bool ExtractAll(const std::wstring& folder) = 0;
  // Replaces the archive by the contents of the folder; false, with the archive as it was,
  // when a file cannot be read or the archive cannot be written.
  virtual bool Save(const std::wstring& folder, bool recursive) = 0;
  // Marks the archive's file as the program's own working copy (a copy of the user's file in
  // its temporary folder, from which the user's file is written durably): Save then leaves
  // forcing it to the disk to the system. Other archives are forced to the disk at each save.
  virtual void SetWorkingCopy() = 0;
  // Copies the archive file to the path and from then on works on that path; false, with
  // the archive still on its old path, when the copy fails.
  [[nodiscard]] virtual bool CopyTo(const std::wstring& path) = 0;
  virtual const std::wstring& GetPath() const = 0;
  virtual ~IQuizArchive() = default;
};

// The index a new archive holds, byte for byte.
extern const char kEmptyQuizIndex[];
// The same for a new survey: its quiz type is "survey".
extern const char kEmptySurveyIndex[];
// Replaces the file at the path (or makes it) by a quiz file holding only that index; false
// when it cannot be written.
bool WriteNewQuizFile(const std::wstring& path, const char* index);

// One member of an open archive. Made only by the archive, which owns it.
class CQuizArchiveFile : public IQuizArchiveFile {
public:
  ~CQuizArchiveFile() override;
  CQuizArchiveFile(const CQuizArchiveFile&) = delete;
  CQuizArchiveFile& operator=(const CQuizArchiveFile&) = delete;

  std::wstring GetName() const override;
  std::wstring Extract(const std::wstring& folder, std::uint64_t maxSize) const override;

  // Its record is defined where archives are read; only the archive makes one.
  struct Impl;
  explicit CQuizArchiveFile(std::unique_ptr<Impl> impl);
  Impl& State() { return *impl_; }

private:
  std::unique_ptr<Impl> impl_;
};

class CQuizArchive : public IQuizArchive {
public:
  // A new archive on a new temporary file, deleted again with the archive.
  CQuizArchive();
  // Opens the quiz file at the path, or with `create` replaces it by (or makes) an archive
  // holding only the empty index. Throws std::runtime_error "file not found",
  // "can not create temp file", "can not create zip file", "cannot open file" or
  // "no index file".
  CQuizArchive(const std::wstring& path, bool create);
  ~CQuizArchive() override;
  CQuizArchive(const CQuizArchive&) = delete;
  CQuizArchive& operator=(const CQuizArchive&) = delete;

  bool IsOpen() const override;
  const IQuizArchiveFile* GetIndexFile() const override;
  IQuizArchiveFile* GetIndexFile() override;
  bool HasFile(const std::wstring& name) const override;
  const IQuizArchiveFile* GetFile(const std::wstring& name) const override;
  IQuizArchiveFile* GetFile(const std::wstring& name) override;
  bool ExtractAll(const std::wstring& folder) override;
  bool Save(const std::wstring& folder, bool recursive) override;
  void SetWorkingCopy() override;
  [[nodiscard]] bool CopyTo(const std::wstring& path) override;
  const std::wstring& GetPath() const override;
  // As Save, but the archive is written at the path (replacing a file there only once it is
  // whole) and works on that path from then on; false, with the archive and its path as
  // they were, when it cannot be written.
  [[nodiscard]] bool SaveAs(const std::wstring& folder, bool recursive, const std::wstring& path);
  // When this archive is open on the other's temporary file, the file becomes this archive's
  // to delete; the other leaves it in place.
  void TakeTemporaryFile(CQuizArchive& other);

  class Impl;

private:
  std::unique_ptr<Impl> impl_;
  std::wstring tempFile_;
};

}  // namespace libLumbrel
