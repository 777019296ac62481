/*
 * Opens a quiz archive, gives access to its document and saves it with a changed title. Opening
 * extracts the index into a work folder, parses it into root_, fills document_ from that tree and
 * then reads the preview source from the properties. Save writes back the title alone: if it
 * equals savedTitle_ the archive is copied as it is, otherwise the title is replaced in the index
 * text and the archive is packed again. Movie generation is passed on to Impl.
 */
#include "libLumbrel/quiz.h"

#include <cctype>
#include <exception>
#include <stdexcept>
#include <vector>

#include "kmtutils/encoding.h"
#include "kmtutils/file_data.h"
#include "kmtutils/paths.h"
#include "kmtutils/text.h"
#include "libLumbrel/skins.h"
#include "libLumbrel/temp_base_folder.h"
#include "libLumbrel/text_files.h"
#include "libquizdom/quiz_reader.h"
#include "libquizdom/settings.h"
#include "libzip/member_names.h"
#include "quiz_impl.h"
#include "quizxml/properties_document.h"
#include "quizxml/quiz_document.h"

namespace libLumbrel {

namespace {

constexpr const wchar_t* kPropertiesFile = L"properties.xml";
constexpr std::uint32_t kFolderTries = 10000;

// The extracted document read straight into the text the parser takes: one copy in memory.
std::string ReadBytes(const std::wstring& path)
{
  kmtutils::CFileHandle in;
  std::uint64_t size = 0;
  // The size is checked before the buffer is allocated, so an oversized document fails here
  // without taking the memory.
  if (!in.Open(path.c_str(), kmtutils::GENERIC_READ, kmtutils::FILE_SHARE_READ, kmtutils::OPEN_EXISTING,
               kmtutils::FILE_ATTRIBUTE_NORMAL) ||
      !in.GetSize(size) || size > kMaxDocumentMemberSize) {
    throw std::runtime_error("failed to read file");
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (size > 0 && !in.Read(bytes.data(), bytes.size())) throw std::runtime_error("failed to read file");
  return bytes;
}

// Streams the file into the output, which replaces an existing file only once it is whole.
bool CopyToOutputFile(const std::wstring& source, const std::wstring& target)
{
  kmtutils::CFileHandle in;
  if (!in.Open(source.c_str(), kmtutils::GENERIC_READ, kmtutils::FILE_SHARE_READ, kmtutils::OPEN_EXISTING,
               kmtutils::FILE_ATTRIBUTE_NORMAL)) {
    return false;
  }
  std::uint64_t left = 0;
  if (!in.GetSize(left)) return false;
  kmtutils::COutputFile out;
  if (!out.Create(target)) return false;
  std::vector<unsigned char> buffer(64 * 1024);
  // Copies exactly the size read at the start, in pieces of up to 64 KB: 150000 bytes go as 65536,
  // 65536 and 18928. A file that shrinks meanwhile makes a read fail.
  while (left > 0) {
    const std::size_t count = left < buffer.size() ? static_cast<std::size_t>(left) : buffer.size();
    if (!in.Read(buffer.data(), count) || !out.Write(buffer.data(), count)) return false;
    left -= count;
  }
  // Each failure above returns before this call, so a partial copy is never committed.
  out.Commit();
  return out.Close();
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The position may equal the length of the text, which gives false for a non-empty prefix, but
// must not exceed it, or compare throws.
bool StartsAt(const std::string& text, std::size_t at, const char* prefix)
{
  return text.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

[[noreturn]] void ThrowUnsaved() { throw std::runtime_error("can't save quiz file"); }

// The title as the value of a double-quoted attribute: UTF-8, or ASCII with character
// references for an index in another encoding.
std::string AttributeValue(const std::wstring& title, bool utf8)
{
  const std::wstring escaped = kmtutils::EscapeXmlAttribute(kmtutils::RemoveXmlForbiddenChars(title));
  if (utf8) return "\"" + kmtutils::WStringToUtf8(escaped) + "\"";
  std::string value = "\"";
  // ASCII characters are copied and others become decimal references: code 233 is written as
  // "&#233;", which an XML parser reads the same in any encoding.
  for (const wchar_t c : escaped) {
    if (static_cast<std::uint32_t>(c) < 0x80)
      value += static_cast<char>(c);
    else
      value += "&#" + std::to_string(static_cast<std::uint32_t>(c)) + ";";
  }
  return value + "\"";
}

}  // namespace

// Changes the title in the text of the index, so all bytes outside that attribute stay as they
// were. It skips the byte order mark, processing instructions and comments up to the root element,
// then walks the attributes of its start tag. An existing title gets the new value; without one,
// <quiz a="1"> becomes <quiz title="T" a="1">. Text it cannot follow throws, and nothing is
// guessed.
std::string SetIndexTitle(const std::string& index, const std::wstring& title)
{
  const std::size_t start = StartsAt(index, 0, "\xEF\xBB\xBF") ? 3 : 0;
  std::size_t at = start;
  // XML without a declared encoding is read as UTF-8 here.
  bool utf8 = true;
  for (;;) {
    while (at < index.size() && IsSpace(index[at])) ++at;
    if (StartsAt(index, at, "<?")) {
      const std::size_t end = index.find("?>", at);
      if (end == std::string::npos) ThrowUnsaved();
      std::string declaration = index.substr(at, end - at);
      // Only this copy is lowered, so "UTF-8" and "utf-8" both match while the index keeps its
      // spelling.
      for (char& c : declaration) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // Only the XML declaration, first in the file, names the encoding.
      if (at == start && declaration.size() > 5 && declaration.compare(0, 5, "<?xml") == 0 &&
          IsSpace(declaration[5]) && declaration.find("encoding") != std::string::npos)
        utf8 = declaration.find("utf-8") != std::string::npos;
      at = end + 2;
    } else if (StartsAt(index, at, "<!--")) {
      const std::size_t end = index.find("-->", at);
      if (end == std::string::npos) ThrowUnsaved();
      at = end + 3;
    } else if (StartsAt(index, at, "<") && !StartsAt(index, at, "<!")) {
      // The root element is reached. Other markup that begins with "<!", such as a DOCTYPE, falls
      // to the last branch and throws.
      break;
    } else {
      ThrowUnsaved();
    }
  }
  const auto nameEnd = [&](std::size_t from) {
    while (from < index.size() && !IsSpace(index[from]) && index[from] != '/' && index[from] != '>' &&
           index[from] != '=')
      ++from;
    return from;
  };
  const std::size_t elementEnd = nameEnd(at + 1);
  const std::string value = AttributeValue(title, utf8);
  at = elementEnd;
  for (;;) {
    while (at < index.size() && IsSpace(index[at])) ++at;
    if (at >= index.size()) ThrowUnsaved();
    // The start tag ends without a title, so the attribute is added after the loop.
    if (index[at] == '>' || StartsAt(index, at, "/>")) break;
    const std::size_t nameStart = at;
    at = nameEnd(at);
    const std::string name = index.substr(nameStart, at - nameStart);
    while (at < index.size() && IsSpace(index[at])) ++at;
    if (name.empty() || at >= index.size() || index[at] != '=') ThrowUnsaved();
    ++at;
    while (at < index.size() && IsSpace(index[at])) ++at;
    if (at >= index.size() || (index[at] != '"' && index[at] != '\'')) ThrowUnsaved();
    // Searches for the same kind of quote that opened the value, so the other kind, or a ">",
    // inside the value does not end it.
    const std::size_t close = index.find(index[at], at + 1);
    if (close == std::string::npos) ThrowUnsaved();
    // The old quotes are replaced along with the value, since the new value brings its own double
    // quotes. The name must match exactly, so a prefixed name like "x:title" is passed over.
    if (name == "title") return index.substr(0, at) + value + index.substr(close + 1);
    at = close + 1;
  }
  return index.substr(0, elementEnd) + " title=" + value + index.substr(elementEnd);
}


// --- Impl: opening ---

CQuiz::Impl::Impl()
    : root_(std::make_unique<quizxml::CT_quiz>()),
      extractor_(std::make_unique<CAssetExtractor>(&archive_)),
      document_(std::make_unique<libquizdom::CQuiz>(extractor_.get()))
{
}

// The extractor takes the address of archive_ and the document takes the extractor, so the archive
// has to be there first. The index of a newly created archive is parsed in the same way as that of
// an opened one.
CQuiz::Impl::Impl(const std::wstring& path, bool create)
    : path_(kmtutils::MakeAbsolutePath(path, kmtutils::GetCurrentFolder())),
      archive_(path, create),
      extractor_(std::make_unique<CAssetExtractor>(&archive_)),
      document_(std::make_unique<libquizdom::CQuiz>(extractor_.get()))
{
  ParseQuizIndex();
  LoadQuizProperties();
}

CQuiz::Impl::~Impl() = default;

void CQuiz::Impl::CheckLoaded() const
{
  if (!document_) throw std::logic_error("quiz is not loaded");
}

// The folder is created at the first call and kept, so the index and the properties are extracted
// side by side.
const std::wstring& CQuiz::Impl::GetWorkFolder()
{
  if (workFolder_.GetPath().empty()) workFolder_.CreateUnique(GetTempBaseFolder(), L"tvx", L".tmp", kFolderTries);
  return workFolder_.GetPath();
}

// The parser validates against the schema held in memory, so nothing is written beside the
// index. A quiz that an older editor saved with control characters in a text gets one more
// chance once those are removed.
void CQuiz::Impl::ParseQuizIndex()
{
  const std::wstring indexPath = archive_.GetIndexFile()->Extract(GetWorkFolder(), kMaxDocumentMemberSize);
  for (int attempt = 0;; ++attempt) {
    try {
      root_ = quizxml::ParseQuiz(ReadBytes(indexPath));
      libquizdom::ReadQuiz(*document_, *root_);
      // Save compares the current title with this one to decide whether the index has to be
      // rewritten.
      savedTitle_ = document_->GetTitle();
      return;
    } catch (const xml_schema::parsing&) {
      // The cleaning changes the extracted copy, not the archive, and the next round reads that
      // copy again. A second parsing error is final and is nested in the one thrown below.
      if (attempt == 0) {
        RemoveInvalidXmlCharacters(indexPath);
        continue;
      }
      std::throw_with_nested(std::runtime_error("quiz parsing error"));
    } catch (const std::runtime_error&) {
      // Runtime and logic errors go on unchanged; whatever else is thrown gets wrapped by the last
      // handler.
      throw;
    } catch (const std::logic_error&) {
      throw;
    } catch (...) {
      std::throw_with_nested(std::runtime_error("unknown exception during quiz parsing"));
    }
  }
}

// A broken "properties.xml" costs only the preview image: the quiz opens without one.
void CQuiz::Impl::LoadQuizProperties()
{
  if (!archive_.HasFile(kPropertiesFile)) return;
  const std::wstring propertiesPath =
      archive_.GetFile(kPropertiesFile)->Extract(GetWorkFolder(), kMaxDocumentMemberSize);
  try {
    const auto properties = propsxml::ParseQuizProperties(ReadBytes(propertiesPath));
    if (properties->previewSrc()) previewSrc_ = *properties->previewSrc();
  } catch (const std::runtime_error&) {
    // A file that cannot be read still stops the opening; only exceptions outside these two
    // families are dropped.
    throw;
  } catch (const std::logic_error&) {
    throw;
  } catch (...) {
  }
}

// The members are unpacked as they are, the index gets the title and the archive is
// written beside the target and renamed over it: a failure leaves the target as it was.
void CQuiz::Impl::SaveWithTitle(const std::wstring& target, const std::wstring& title)
{
  kmtutils::temporary_folder folder;
  folder.CreateUnique(GetTempBaseFolder(), L"quizsave", L".tmp", kFolderTries);
  if (!archive_.ExtractAll(folder.GetPath())) ThrowUnsaved();
  const std::wstring indexPath = kmtutils::AddTrailingSlash(folder.GetPath()) + archive_.GetIndexFile()->GetName();
  // The order matters: the index must be on disk with its new title before SaveAs packs the
  // folder.
  if (!kmtutils::WriteFile(indexPath, SetIndexTitle(ReadBytes(indexPath), title)) ||
      !archive_.SaveAs(folder.GetPath(), true, target))
    ThrowUnsaved();
  // Set only after success, so a failed save leaves the titles different and the next Save
  // rewrites the index again.
  savedTitle_ = title;
}

// --- CQuiz ---

CQuiz::CQuiz() : impl_(std::make_unique<Impl>()) {}

CQuiz::CQuiz(const std::wstring& path, bool create) : impl_(std::make_unique<Impl>(path, create)) {}

CQuiz::~CQuiz() = default;

libquizdom::IQuiz& CQuiz::GetQuizDocument()
{
  impl_->CheckLoaded();
  return *impl_->document_;
}

const libquizdom::IQuiz& CQuiz::GetQuizDocument() const
{
  impl_->CheckLoaded();
  return *impl_->document_;
}

std::int32_t CQuiz::GetQuizType() const { return GetQuizDocument().IsSurvey() ? kQuizTypeSurvey : kQuizTypeGraded; }

std::wstring CQuiz::GetPath() const { return impl_->path_; }

std::wstring CQuiz::GetTitle() const { return GetQuizDocument().GetTitle(); }

void CQuiz::SetTitle(const std::wstring& title)
{
  GetQuizDocument().SetTitle(title);
  // The movies are generated from the parsed index: it carries the title too.
  if (impl_->root_) impl_->root_->title(title);
}

void CQuiz::Save(const std::wstring& path)
{
  // An empty path means saving over the archive's own file.
  const std::wstring target = path.empty() ? impl_->archive_.GetPath() : path;
  const std::wstring title = GetTitle();
  if (title == impl_->savedTitle_) {
    // The archive copies nothing onto its own path; a copy that fails must not pass as saved.
    if (!impl_->archive_.CopyTo(target)) throw std::runtime_error("can't copy quiz file");
  } else {
    impl_->SaveWithTitle(target, title);
  }
  // Reached only when the save succeeded, since both branches throw on failure; a failed save
  // keeps the old path.
  impl_->path_ = target;
}

void CQuiz::GenerateFlashQuizResources(const std::wstring& outputPath, const ICompressionSettings& compression,
                                       const ICustomBuildStepListeners* listeners,
                                       IQuizResourceConversionListener* conversionListener, bool keep)
{
  impl_->RunAs2Generation(outputPath, compression, listeners, conversionListener, keep);
}

void CQuiz::GenerateAs3Swf(const std::wstring& outputPath, const IAS3GenerationSettings& settings,
                           const ICompressionSettings& compression, const ICustomBuildStepListeners* listeners,
                           IQuizResourceConversionListener* conversionListener, bool keep)
{
  impl_->RunAs3Generation(outputPath, settings, compression, listeners, conversionListener, keep);
}

std::wstring CQuiz::GetPreviewSrc() const { return impl_->previewSrc_; }

void CQuiz::SetPreviewSrc(const std::wstring& source) { impl_->previewSrc_ = source; }

bool CQuiz::HasScreenshot() const { return !impl_->previewSrc_.empty(); }

// Without a preview source nothing is written and no error is raised, so callers that need the
// file should ask HasScreenshot first.
void CQuiz::ExtractScreenshot(const std::wstring& outputPath)
{
  impl_->CheckLoaded();
  const std::wstring& source = impl_->previewSrc_;
  if (source.empty()) return;
  // The name comes from the quiz file: only a member name that is safe to unpack is used.
  if (!libzip::IsSafeMemberName(source) || !impl_->archive_.HasFile(source)) {
    throw std::runtime_error("screenshot source doesn't exist");
  }
  // Extract is given a folder and picks the file inside it, while the caller names a full output
  // path; hence the detour through a temporary folder.
  kmtutils::temporary_folder folder;
  folder.CreateUnique(GetTempBaseFolder(), L"quizscreenshot", L"tmp", kFolderTries);
  const std::wstring extracted = impl_->archive_.GetFile(source)->Extract(folder.GetPath(), MaxMediaMemberSize());
  if (!CopyToOutputFile(extracted, outputPath)) throw std::runtime_error("can't copy to output folder");
}

IQuizArchive& CQuiz::GetArchive() { return impl_->archive_; }

void CQuiz::TakeTemporaryArchive(CQuiz& other) { impl_->archive_.TakeTemporaryFile(other.impl_->archive_); }

// Returns the skin whose id the quiz names. A quiz without an id, or with one that no skin has,
// gets the first skin, so only an empty list is an error.
ISkin& CQuiz::FindQuizSkin(const ISkins& skins) const
{
  if (skins.Count() == 0) throw std::runtime_error("must be loaded at least one skin");
  std::wstring skinId = GetQuizDocument().GetSettings().GetSkinSettings().GetSkinId();
  for (unsigned index = 0; index < skins.Count(); ++index) {
    ISkin* skin = skins.Item(index);
    // Taking over the id of the first skin makes the next line match at once.
    if (skinId.empty()) skinId = skin->GetId();
    if (skin->GetId() == skinId) return *skin;
  }
  return *skins.Item(0);
}

}  // namespace libLumbrel
