/*
 * Moves questions between quizzes through the clipboard and a folder on disk. Copying writes the
 * media files into a fresh sub-folder, then puts XML naming that sub-folder on the clipboard;
 * pasting reads the XML, brings the files into the work folder and hands the movie the questions
 * with a map from old identifiers to new ones. Initialize must come first, since it sets the
 * format, player and clipboard folder, and SetWorkFolder before any file can move. Failures end as
 * empty text, false or a left-out entry. Clearing old sub-folders depends on what the clipboard
 * holds at that moment.
 */
#include "mainframe/quiz_clipboard.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

#include <boost/pointer_cast.hpp>

#include <kmtutils/file_data.h>
#include <kmtutils/paths.h>
#include <kmtutils/random.h>
#include <kmtutils/unicode.h>
#include <libflashplayer/flash_call.h>
#include <libflashplayer/flash_types.h>
#include <libflashplayer/flash_xml.h>
#include <xmldoc/xml_attribute_map.h>
#include <xmldoc/xml_document.h>

namespace mainframe {

namespace fs = std::filesystem;
using libflashplayer::CExternalInterfaceCall;

namespace {

// The maker's folder, the same name as in the per-user settings key.
constexpr wchar_t kMakerFolder[] = L"Torvane";
// Two instances exchange files only if they agree on this name, and RemoveStaleCopies looks
// nowhere else, so a changed name would leave earlier copies behind.
constexpr wchar_t kClipboardFolderName[] = L"Examora Clipboard";
constexpr std::uint32_t kCompareLimitMiB = 100;

fs::path ToPath(const std::wstring& path) { return fs::path(kmtutils::EncodeUtf8(path)); }

// Plain ASCII ranges keep the answer independent of the locale. Slash, backslash, colon and space
// all fail, so an accepted name cannot hold a path separator.
bool IsNameCharacter(wchar_t c)
{
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'_' ||
         c == L'.' || c == L'-';
}

bool IsRegularFile(const std::wstring& path)
{
  std::error_code error;
  // symlink_status does not follow links, so a symbolic link is refused even when it points to a
  // regular file. A missing path gives false without an exception.
  return fs::is_regular_file(fs::symlink_status(ToPath(path), error));
}

// folder + "/" + name, or empty text when the name is no single safe component or the joined
// path would leave the folder.
std::wstring JoinInside(const std::wstring& folder, const std::wstring& name)
{
  if (folder.empty() || !IsSafeResourceId(name))
    return {};
  // The name has already passed as a single component; the check on the joined path is a second
  // barrier before any caller opens, copies or deletes there.
  std::wstring path = kmtutils::AddTrailingSlash(folder) + name;
  return kmtutils::IsPathInside(path, folder) ? path : std::wstring();
}

// Copies a regular file to a target that must not exist yet; a partial target is removed.
bool CopyToNewFile(const std::wstring& from, const std::wstring& to)
{
  if (from.empty() || to.empty() || !IsRegularFile(from))
    return false;
  std::vector<unsigned char> data;
  try {
    data = kmtutils::LoadFileData(from);
  } catch (...) {
    return false;
  }
  kmtutils::CFileHandle file;
  // CREATE_NEW makes the existence test and the creation one step, so a file that appears in
  // between makes the open fail instead of being overwritten.
  if (!file.Open(to.c_str(), kmtutils::GENERIC_WRITE, 0, kmtutils::CREATE_NEW, kmtutils::FILE_ATTRIBUTE_NORMAL))
    return false;
  // An empty source is valid and leaves an empty target. Close counts as part of the write, since
  // an error may show only there.
  const bool written = (data.empty() || file.Write(data.data(), data.size())) && file.Close();
  if (!written) {
    std::error_code error;
    fs::remove(ToPath(to), error);
  }
  return written;
}

// The user's clipboard folder, made private to the user; empty text when it cannot be had.
std::wstring MakeClipboardFolder()
{
  const std::wstring appData = kmtutils::GetSpecialFolder(kmtutils::CSIDL_APPDATA);
  if (appData.empty())
    return {};
  const std::wstring folder = appData + L"/" + kMakerFolder + L"/" + kClipboardFolderName;
  if (!kmtutils::CreateFolder(folder))
    return {};
  const std::string native = kmtutils::EncodeUtf8(folder);
  struct stat info {};
  // lstat looks at the name itself, so a symbolic link in the folder's place is turned down, as is
  // a folder that belongs to another user. Copies then fail, because clipboardFolder_ stays empty.
  if (::lstat(native.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
    return {};
  // An existing folder with wider rights, such as 0755, is narrowed to 0700; chmod is skipped when
  // the bits already fit.
  if ((info.st_mode & 0777) != 0700 && ::chmod(native.c_str(), 0700) != 0)
    return {};
  return folder;
}

// A new sub-folder of the folder with a random name, made atomically; empty text on failure.
std::wstring MakeCopyFolder(const std::wstring& folder, std::wstring& name)
{
  // Only a name that is already taken leads to another try, at most 16 in all; any other mkdir
  // error would repeat, so it ends the search. The name has 13 characters, as in "copy-0000002a",
  // which fits the buffer with its terminator.
  for (int attempt = 0; attempt < 16; ++attempt) {
    wchar_t text[16];
    std::swprintf(text, 16, L"copy-%08x", static_cast<unsigned>(kmtutils::GetRandom()));
    const std::wstring path = JoinInside(folder, text);
    if (path.empty())
      return {};
    if (::mkdir(kmtutils::EncodeUtf8(path).c_str(), 0700) == 0) {
      name = text;
      return path;
    }
    if (errno != EEXIST)
      return {};
  }
  return {};
}

// Folds a null value and a failed conversion into empty text, so callers have one case to test.
std::wstring ValueText(const boost::shared_ptr<libflashplayer::IFlashType>& value)
{
  if (!value)
    return {};
  try {
    return value->ToString();
  } catch (...) {
    return {};
  }
}

}  // namespace

bool IsSafeResourceId(const std::wstring& id)
{
  if (id.empty() || id == L"." || id == L"..")
    return false;
  for (const wchar_t c : id) {
    if (!IsNameCharacter(c))
      return false;
  }
  return true;
}

bool IsSafeResourceFileName(const std::wstring& name)
{
  if (!IsSafeResourceId(name))
    return false;
  // The last dot counts: "a.b.png" has the extension "png". A leading dot alone (".png") and a
  // trailing one ("a.") are both refused.
  const std::size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos || dot == 0)
    return false;
  const std::wstring extension = name.substr(dot + 1);
  if (extension.empty() || extension.size() > 8)
    return false;
  for (const wchar_t c : extension) {
    if (c == L'_' || c == L'-' || c == L'.')
      return false;
  }
  return true;
}

std::wstring WriteCopyQuestionsXml(const std::wstring& questions, const ResourceMap& resources,
                                   const std::wstring& folder)
{
  try {
    auto document = xmldoc::CXmlDocument::Create(true);
    auto root = document->CreateRootNode(L"copyQuestions");
    // The movie's XML goes in as it came: the writer escapes it once and the reader gives it
    // back exactly, so text that holds "&amp;" survives.
    root->AddChild(L"questions")->SetText(questions);
    auto list = root->AddChild(L"resources");
    // Callers pass the sub-folder's bare name, not a path; the reader joins it to its own
    // clipboard folder.
    if (!folder.empty())
      list->GetAttributes()->SetAttribute(L"folder", folder);
    for (const auto& [id, file] : resources) {
      auto attributes = list->AddChild(L"resource")->GetAttributes();
      attributes->SetAttribute(L"id", id);
      attributes->SetAttribute(L"file", file);
    }
    return document->GetXml(true, true);
  } catch (...) {
    return {};
  }
}

bool ReadCopyQuestionsXml(const std::wstring& text, std::wstring& questions, ResourceMap& resources,
                          std::wstring* folder)
{
  questions.clear();
  resources.clear();
  if (folder)
    folder->clear();
  try {
    auto document = xmldoc::CXmlDocument::Create(true);
    if (!document->LoadXml(text))
      return false;
    auto root = document->GetRootNode();
    if (!root || root->GetName() != L"copyQuestions")
      return false;
    auto questionsNode = root->FindChild(L"questions", 0);
    if (!questionsNode)
      return false;
    questions = questionsNode->GetText();
    auto list = root->FindChild(L"resources", 0);
    if (!list)
      return false;
    std::wstring copyFolder;
    if (list->GetAttributes()->GetAttribute(L"folder", copyFolder)) {
      // The text comes from the clipboard, so the folder name must be a single component before it
      // is joined to a path: "copy-0000002a" passes, "../x" makes the whole read fail.
      if (!IsSafeResourceId(copyFolder))
        return false;
      if (folder)
        *folder = copyFolder;
    }
    // FindChild takes the position among the "resource" children, so the first index without a
    // node ends the list and means success; an empty list is valid.
    for (unsigned i = 0;; ++i) {
      auto entry = list->FindChild(L"resource", i);
      if (!entry)
        return true;
      std::wstring id, file;
      auto attributes = entry->GetAttributes();
      if (!attributes->GetAttribute(L"id", id) || !attributes->GetAttribute(L"file", file))
        return false;
      // Identifier and file name are stored unchecked here; BringResources drops the entries whose
      // file name is not acceptable.
      resources.emplace(id, file);
    }
  } catch (...) {
    return false;
  }
}

CQuizClipboard::CQuizClipboard() = default;
CQuizClipboard::~CQuizClipboard() = default;

void CQuizClipboard::Initialize(ui::HWND owner, const std::shared_ptr<libflashplayer::IFlashPlayer>& player)
{
  clipboard_.SetOwner(owner);
  format_ = clipboard_.RegisterFormat(kCopyQuestionFormat);
  player_ = player;
  clipboardFolder_ = MakeClipboardFolder();
  // Comes last because it needs the registered format to ask the clipboard and the folder to
  // search.
  RemoveStaleCopies();
}

// Without a work folder a copy is reported as failed, and a paste sends its questions with an
// empty renaming map.
void CQuizClipboard::SetWorkFolder(const std::wstring& folder) { workFolder_ = folder; }

void CQuizClipboard::Shutdown()
{
  player_.reset();
  // Works without the player: it uses only the clipboard, the format and the folder, which all
  // stay set.
  RemoveStaleCopies();
}

// A format of 0 means none is registered yet, so the clipboard is not asked.
bool CQuizClipboard::HoldsQuestions() const { return format_ != 0 && clipboard_.IsFormatAvailable(format_); }

void CQuizClipboard::RemoveStaleCopies()
{
  if (clipboardFolder_.empty())
    return;
  const bool holds = HoldsQuestions();
  std::wstring keep;
  if (holds) {
    std::wstring text, questions;
    ResourceMap resources;
    // A copy that cannot be read now (another program holds the clipboard) may still be
    // pasted later: keep everything rather than guess.
    if (!clipboard_.GetText(format_, text) || !ReadCopyQuestionsXml(text, questions, resources, &keep))
      return;
  }
  std::error_code error;
  // Paths are gathered first and deleted afterwards, because removing entries during a directory
  // iteration leaves it unspecified whether the iterator still sees them.
  std::vector<fs::path> stale;
  for (fs::directory_iterator it(ToPath(clipboardFolder_), error), end; !error && it != end; it.increment(error)) {
    const fs::file_status status = it->symlink_status(error);
    if (error)
      break;
    const std::wstring name = kmtutils::DecodeUtf8(it->path().filename().string());
    // With "copy-0000002a" on the clipboard every other sub-folder is stale. Loose files go only
    // when the clipboard holds no questions, since a copy without a "folder" attribute has its
    // files directly in the clipboard folder; in that case keep is empty and all sub-folders go.
    if (fs::is_directory(status) ? (keep.empty() || name != keep) : !holds)
      stale.push_back(it->path());
  }
  for (const fs::path& path : stale) {
    const std::wstring wide = kmtutils::DecodeUtf8(path.string());
    std::error_code status_error;
    // Checked again without following links, so a link to a folder is removed as a link and its
    // target stays untouched.
    if (fs::is_directory(fs::symlink_status(path, status_error)))
      kmtutils::DeleteFolder(wide, true);
    else
      fs::remove(path, status_error);
  }
}

// Returns empty text without a player and when the call throws, so a failing movie never breaks a
// copy or paste midway.
std::wstring CQuizClipboard::CallMovie(const CExternalInterfaceCall& call)
{
  if (!player_)
    return {};
  try {
    return player_->CallFunction(libflashplayer::BuildInvokeRequest(call));
  } catch (...) {
    return {};
  }
}

std::wstring CQuizClipboard::GetEquationFileName(const std::wstring& fileName)
{
  const std::size_t dot = fileName.rfind(L'.');
  // Only the last extension is replaced: "a.b.png" gives "a.b.eq", and a name without a dot just
  // gains ".eq".
  return (dot == std::wstring::npos ? fileName : fileName.substr(0, dot)) + L".eq";
}

void CQuizClipboard::ClipboardContentTypeChanged()
{
  CExternalInterfaceCall call(L"ClipboardContentTypeChanged");
  // Questions are tested first, so they win when the clipboard offers ordinary text as well.
  call.AddString(HoldsQuestions() ? L"questions" : clipboard_.IsTextAvailable() ? L"text" : L"unknown");
  CallMovie(call);
}

void CQuizClipboard::QuestionsCopyComplete(bool success)
{
  CExternalInterfaceCall call(L"QuestionsCopyComplete");
  call.AddBoolean(success);
  CallMovie(call);
}

std::wstring CQuizClipboard::GenerateResourceId()
{
  const std::wstring answer = CallMovie(CExternalInterfaceCall(L"GenerateResourceId"));
  if (answer.empty())
    return {};
  try {
    return ValueText(libflashplayer::CFlashRequestParser::ParseReturnValue(answer));
  } catch (...) {
    return {};
  }
}

bool CQuizClipboard::GetResourcesMap(ResourceMap& resources)
{
  resources.clear();
  const std::wstring answer = CallMovie(CExternalInterfaceCall(L"GetResourcesMap"));
  if (answer.empty())
    return false;
  try {
    auto object =
        boost::dynamic_pointer_cast<libflashplayer::IObjectType>(libflashplayer::CFlashRequestParser::ParseReturnValue(answer));
    // An answer of another type gives a null cast and false, whereas an object without entries is
    // a success with an empty map.
    if (!object)
      return false;
    for (std::size_t i = 0; i < object->GetCount(); ++i) {
      const std::wstring key = object->GetAt(i);
      const std::wstring value = ValueText(object->Get(key));
      if (!key.empty() && !value.empty())
        resources[key] = value;
    }
    return true;
  } catch (...) {
    // Entries read before the exception are dropped, so a caller never works with half a list.
    resources.clear();
    return false;
  }
}

bool CQuizClipboard::CopyResourceFiles(const ResourceMap& resources, const std::wstring& targetFolder)
{
  if (workFolder_.empty() || targetFolder.empty())
    return false;
  // Stops at the first failure and leaves the files copied so far; CopyQuestions deletes the whole
  // folder then. Two identifiers may share a file, which is simply copied twice.
  for (const auto& [id, file] : resources) {
    if (!IsSafeResourceFileName(file))
      return false;
    const std::wstring from = JoinInside(workFolder_, file);
    const std::wstring to = JoinInside(targetFolder, file);
    if (from.empty() || to.empty() || !IsRegularFile(from) || !kmtutils::CopyFileReplacing(from, to))
      return false;
  }
  return true;
}

void CQuizClipboard::CopyQuestions(const std::wstring& questionsXml, const ResourceMap& resources)
{
  bool copied = false;
  bool namesSafe = true;
  // All names are checked before a folder is made. Without resources the flag stays true, so
  // questions without media can be copied.
  for (const auto& entry : resources)
    namesSafe = namesSafe && IsSafeResourceFileName(entry.second);
  if (namesSafe && !clipboardFolder_.empty() && !workFolder_.empty()) {
    std::wstring name;
    const std::wstring folder = MakeCopyFolder(clipboardFolder_, name);
    if (!folder.empty()) {
      const std::wstring xml = WriteCopyQuestionsXml(questionsXml, resources, name);
      // The order matters: the clipboard is set only after the XML and every file are ready, so
      // another instance never finds a copy with files still missing, and an earlier failure
      // leaves the clipboard as it was.
      copied = !xml.empty() && CopyResourceFiles(resources, folder) && clipboard_.SetText(format_, xml, true);
      // The clipboard now names the new folder, so this clears the previous copy and keeps the new
      // one.
      if (copied)
        RemoveStaleCopies();
      else
        kmtutils::DeleteFolder(folder, true);
    }
  }
  // Sent on failure too, so the movie gets an answer to every copy request.
  QuestionsCopyComplete(copied);
  ClipboardContentTypeChanged();
}

void BringResources(const ResourceMap& incoming, const std::wstring& sourceFolder, const std::wstring& workFolder,
                    const ResourceMap& existing, const std::function<std::wstring()>& makeId, RenamingMap& renaming,
                    bool keepFreeNames)
{
  renaming.clear();
  if (workFolder.empty() || sourceFolder.empty())
    return;

  // Reverse index from file name to identifier, used to find the entry of an image's equation
  // twin.
  std::map<std::wstring, std::wstring> incomingByFile;
  for (const auto& [id, file] : incoming) {
    if (IsSafeResourceFileName(file))
      incomingByFile[file] = id;
  }

  std::set<std::wstring> usedIds;
  std::map<std::wstring, std::wstring> existingByFile;
  // Limits the byte comparison to existing files with the same extension.
  std::multimap<std::wstring, std::pair<std::wstring, std::wstring>> byExtension;
  for (const auto& [id, file] : existing) {
    // Recorded before the name check: an identifier is taken even when its file name cannot be
    // used.
    usedIds.insert(id);
    if (!IsSafeResourceFileName(file))
      continue;
    existingByFile[file] = id;
    byExtension.emplace(kmtutils::GetExtension(file), std::make_pair(id, file));
  }

  const auto exists = [](const std::wstring& path) { return !path.empty() && IsRegularFile(path); };
  const auto equal = [](const std::wstring& a, const std::wstring& b) {
    return !a.empty() && !b.empty() && kmtutils::AreFilesEqual(a, b, kCompareLimitMiB);
  };
  // Asks makeId once. An answer that is empty, unsafe or already in use becomes empty text, and
  // the entry is then left out.
  const auto newId = [&]() {
    std::wstring id = makeId ? makeId() : std::wstring();
    return IsSafeResourceId(id) && usedIds.count(id) == 0 ? id : std::wstring();
  };
  // A name is free when no file of the work folder has it and no resource uses it or its id.
  const auto isFree = [&](const std::wstring& id, const std::wstring& file) {
    std::error_code error;
    const std::wstring path = JoinInside(workFolder, file);
    return !path.empty() && usedIds.count(id) == 0 && existingByFile.count(file) == 0 &&
           !fs::exists(fs::symlink_status(ToPath(path), error));
  };

  for (const auto& [incomingId, file] : incoming) {
    if (!IsSafeResourceFileName(file))
      continue;
    const std::wstring extension = kmtutils::GetExtension(file);
    // Equation files travel only with their image, handled below; one without an image is never
    // brought on its own.
    if (extension == L"eq")
      continue;
    const std::wstring source = JoinInside(sourceFolder, file);
    const std::wstring equation = CQuizClipboard::GetEquationFileName(file);
    const std::wstring sourceEquation = JoinInside(sourceFolder, equation);
    const auto incomingEquation = incomingByFile.find(equation);
    // The twin counts only when it is both listed in the copy and present in the source folder.
    const bool withEquation = incomingEquation != incomingByFile.end() && exists(sourceEquation);

    const std::pair<std::wstring, std::wstring>* match = nullptr;
    const auto candidates = byExtension.equal_range(extension);
    for (auto it = candidates.first; it != candidates.second; ++it) {
      const std::wstring& existingFile = it->second.second;
      if (!equal(JoinInside(workFolder, existingFile), source))
        continue;
      const std::wstring workEquation = JoinInside(workFolder, CQuizClipboard::GetEquationFileName(existingFile));
      // A source must find its twin in the quiz, so the movie never names a missing file.
      if (withEquation ? !equal(workEquation, sourceEquation)
                       : exists(workEquation) && exists(sourceEquation) && !equal(workEquation, sourceEquation))
        continue;
      match = &it->second;
    }
    if (match) {
      // No file is copied here: the pasted identifier simply points to the resource the quiz
      // already has.
      renaming[incomingId] = *match;
      if (withEquation) {
        const std::wstring existingEquation = CQuizClipboard::GetEquationFileName(match->second);
        const auto known = existingByFile.find(existingEquation);
        // The identifier is empty when the equation file lies in the work folder but no known
        // resource names it.
        renaming[incomingEquation->second] = {known == existingByFile.end() ? std::wstring() : known->second,
                                              existingEquation};
      }
      continue;
    }

    // A name nobody uses may stay; any other gets a new one, so nothing is ever overwritten.
    const bool keep = keepFreeNames && isFree(incomingId, file) && (!withEquation || isFree(incomingEquation->second, equation));
    const std::wstring id = keep ? incomingId : newId();
    if (id.empty())
      continue;
    // If "r1" with "a.png" gets the new identifier "q7", the file becomes "q7.png".
    const std::wstring name = keep ? file : id + L"." + extension;
    const std::wstring target = JoinInside(workFolder, name);
    if (!CopyToNewFile(source, target))
      continue;
    // Entered at once, so the twin and later entries cannot receive the same identifier or count
    // the name as free.
    usedIds.insert(id);
    existingByFile[name] = id;
    if (withEquation) {
      const std::wstring equationId = keep ? incomingEquation->second : newId();
      // Built from the image's identifier, not the twin's own: "q7.png" needs "q7.eq", because
      // GetEquationFileName derives one from the other.
      const std::wstring equationName = keep ? equation : id + L".eq";
      if (equationId.empty() || !CopyToNewFile(sourceEquation, JoinInside(workFolder, equationName))) {
        std::error_code error;
        // An image without its equation is not kept. The target was newly created above, so this
        // removes no file that was there before.
        fs::remove(ToPath(target), error);
        continue;
      }
      usedIds.insert(equationId);
      existingByFile[equationName] = equationId;
      renaming[incomingEquation->second] = {equationId, equationName};
    }
    // Written last, so an image appears in the map only once its twin, if it has one, is in place
    // too.
    renaming[incomingId] = {id, name};
  }
}

void CQuizClipboard::CopyResourcesForPaste(const ResourceMap& pasted, const std::wstring& sourceFolder,
                                           RenamingMap& renaming)
{
  renaming.clear();
  if (workFolder_.empty() || sourceFolder.empty())
    return;
  ResourceMap existing;
  // When the movie gives no usable answer the map is empty: nothing is matched, and each file is
  // brought as a new resource.
  GetResourcesMap(existing);
  // The last argument is false, so pasted files never keep their own names; unmatched ones get
  // identifiers from the movie.
  BringResources(pasted, sourceFolder, workFolder_, existing, [this] { return GenerateResourceId(); }, renaming, false);
}

void CQuizClipboard::PasteQuestions()
{
  if (!HoldsQuestions())
    return;
  std::wstring text;
  if (!clipboard_.GetText(format_, text))
    return;
  std::wstring questions, folder;
  ResourceMap pasted;
  if (!ReadCopyQuestionsXml(text, questions, pasted, &folder))
    return;
  // A copy without a folder name has its files directly in the clipboard folder. An empty source
  // brings no files, but the questions are still sent.
  const std::wstring source =
      clipboardFolder_.empty() ? std::wstring() : folder.empty() ? clipboardFolder_ : JoinInside(clipboardFolder_, folder);
  RenamingMap renaming;
  CopyResourcesForPaste(pasted, source, renaming);

  auto object = boost::shared_ptr<libflashplayer::IObjectType>(new libflashplayer::CObjectType);
  // Each pasted identifier maps to an object with "id" and "src": "r1" brought as "q7.png" becomes
  // r1 with id "q7" and src "q7.png". Entries that were not brought are absent.
  for (const auto& [pastedId, target] : renaming) {
    auto entry = boost::shared_ptr<libflashplayer::IObjectType>(new libflashplayer::CObjectType);
    entry->Set(L"id", boost::shared_ptr<libflashplayer::IFlashType>(new libflashplayer::CStringType(target.first)));
    entry->Set(L"src", boost::shared_ptr<libflashplayer::IFlashType>(new libflashplayer::CStringType(target.second)));
    object->Set(pastedId, entry);
  }
  CExternalInterfaceCall call(L"PasteQuestions");
  call.AddString(questions);
  call.AddArgument(object);
  CallMovie(call);
}

}  // namespace mainframe
