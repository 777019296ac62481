/*
 * Builds an LMS package in a temporary work folder and puts it in the output folder once it is
 * complete. RunSteps unpacks the template, fills in its placeholders, writes the manifest or
 * course files, adds the movie and copies the result through a staging folder. The steps share
 * workFolder_, the cached template description and packageFiles_, the absolute paths of the files
 * to deliver; what is not listed there stays behind. A step fails by throwing, and Build turns
 * that into an error text. Derived classes supply the template name, the manifest and the course
 * files.
 */
#include "libscorm/scorm_builder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <vector>

#include "kmtutils/error.h"
#include "kmtutils/file_data.h"
#include "kmtutils/output_folder.h"
#include "kmtutils/paths.h"
#include "kmtutils/placeholders.h"
#include "kmtutils/random.h"
#include "kmtutils/resources.h"
#include "kmtutils/text.h"
#include "kmtutils/unicode.h"
#include "libzip/member_names.h"
#include "libzip/unzipper.h"
#include "template_resources.h"

namespace libscorm {
namespace {

constexpr wchar_t kMovieName[] = L"movie.swf";
constexpr std::size_t kCopyChunk = 64 * 1024;

std::wstring Widen(const char* what) { return kmtutils::DecodeUtf8(what ? what : ""); }

std::wstring BoolText(bool value) { return value ? L"true" : L"false"; }

bool Exists(const std::wstring& path)
{
  const std::string native = kmtutils::EncodeUtf8(path);
  struct stat info {};
  // lstat does not follow links, so a dangling link counts as existing. Any failure of the call
  // reads as absent.
  return ::lstat(native.c_str(), &info) == 0;
}

// A relative folder from a template or the settings: empty, or safe to join below a folder.
bool IsSafeFolder(const std::wstring& folder) { return folder.empty() || libzip::IsSafeMemberName(folder); }

// "\" read as "/", and one final separator, so the folder can be joined with a name.
std::wstring AsFolderPart(const std::wstring& folder)
{
  // Empty stands for the package root and must stay empty, while "a\b" becomes "a/b/".
  if (folder.empty()) return folder;
  std::wstring result = folder;
  std::replace(result.begin(), result.end(), L'\\', L'/');
  return kmtutils::AddTrailingSlash(result);
}

// Writes a file of the work or staging folder anew. Those folders are the build's own and
// short-lived, and the staging folder is put on disk as a whole before it replaces the
// output, so the file needs no replacing write or flush of its own.
bool WriteBuildFile(const std::wstring& path, const std::string& bytes)
{
  kmtutils::CFileHandle file;
  if (!file.Open(path.c_str(), kmtutils::GENERIC_WRITE, 0, kmtutils::CREATE_ALWAYS, 0)) return false;
  const bool written = file.Write(bytes.data(), bytes.size());
  // Close comes first in the condition, so it runs even after a failed write, and its own failure
  // counts too.
  return file.Close() && written;
}

// Deletes a folder when it goes out of scope, unless released.
class CFolderGuard {
public:
  explicit CFolderGuard(std::wstring path) : path_(std::move(path)) {}
  ~CFolderGuard()
  {
    if (!path_.empty()) kmtutils::DeleteFolder(path_, true);
  }
  // An empty path tells the destructor to leave the folder alone.
  void Release() { path_.clear(); }

private:
  std::wstring path_;
};

// Removes a file when it goes out of scope.
class CFileGuard {
public:
  explicit CFileGuard(std::wstring path) : path_(std::move(path)) {}
  ~CFileGuard()
  {
    if (!path_.empty()) ::unlink(kmtutils::EncodeUtf8(path_).c_str());
  }

private:
  std::wstring path_;
};

}  // namespace

CScormBuilder::CScormBuilder(const CScormSettings& settings) : settings_(settings) {}

// After Build the path is already empty and this does nothing.
CScormBuilder::~CScormBuilder() { RemoveWorkFolder(); }

// Returns false with an error text for whatever RunSteps throws. The handlers go from narrow to
// general: out_of_range is a logic_error, and logic_error and bad_alloc are std::exceptions, so a
// broader handler placed earlier would take over their texts. CScormException has no base class
// and needs its own handler.
bool CScormBuilder::Build()
{
  errorText_.clear();
  outputFiles_.Clear();
  bool done = false;
  try {
    RunSteps();
    done = true;
  } catch (const CScormException& error) {
    errorText_ = error.GetMessage();
  } catch (const std::out_of_range& error) {
    errorText_ = L"out_of_range exception: " + Widen(error.what());
  } catch (const std::logic_error& error) {
    errorText_ = L"logic_error exception: " + Widen(error.what());
  } catch (const std::bad_alloc& error) {
    errorText_ = L"bad_alloc exception: " + Widen(error.what());
  } catch (const std::exception& error) {
    errorText_ = L"exception exception: " + Widen(error.what());
  } catch (...) {
    errorText_ = L"unknown exception";
  }
  // The folder goes after a success as well, since the output holds copies.
  RemoveWorkFolder();
  // Nothing reached the output folder unless the whole build did.
  if (!done) outputFiles_.Clear();
  return done;
}

// The lists and the cached description are cleared first because an earlier run's entries point
// into a work folder that is gone. The template must be unpacked before its files can be edited,
// and the copy to the output comes last because it takes what packageFiles_ holds at that moment.
void CScormBuilder::RunSteps()
{
  packageFiles_.clear();
  schemaFiles_.clear();
  templateInfo_.reset();
  // Fetched before the work folder is made, so missing LMS settings fail before this run creates
  // anything on disk.
  const CLmsSettings& lms = GetLmsSettings();
  const bool aicc = lms.GetLmsVersion() == kLmsAicc;

  CreateTempFolder();
  CollectOutputFiles();
  if (aicc) WriteCourseFiles(workFolder_);
  ReplacePlaceholders(GetIndexFilePath(workFolder_));
  // A quiz package has just its page filled in. The AICC file list, for one, holds common.js for
  // slide packages alone.
  if (!settings_.IsQuizPackage()) ReplacePlaceholders(GetLmsFilePath(workFolder_));
  if (!aicc) {
    const std::wstring manifest = GetPackagePath(GetManifestFileName());
    packageFiles_.push_back(manifest);
    WriteManifest(manifest);
  }
  CopyMovieFiles();
  CopyPackageToOutput();
}

const CLmsSettings& CScormBuilder::GetLmsSettings() const
{
  if (!settings_.GetLmsSettings()) throw CScormException(L"lms settings must be set");
  return *settings_.GetLmsSettings();
}

void CScormBuilder::CreateTempFolder()
{
  // Overwriting the path of a folder still in use would leave that folder behind on disk.
  RemoveWorkFolder();
  // The path ends with a separator. Joins such as workFolder_ + "template.xml" and the prefix cut
  // in CopyPackageToOutput depend on it.
  workFolder_ = MakeWorkFolder(L"Scorm");
  if (workFolder_.empty()) throw CScormException(L"Can not create temp folder");
}

void CScormBuilder::RemoveWorkFolder()
{
  if (workFolder_.empty()) return;
  kmtutils::DeleteFolder(workFolder_, true);
  // The empty path makes a repeated call do nothing.
  workFolder_.clear();
}

// Parsed on first use and kept until the next run, so the template must be unpacked by then. A
// missing or malformed template.xml throws from here.
std::shared_ptr<CTemplateInfo> CScormBuilder::GetTemplateInfo()
{
  if (!templateInfo_) templateInfo_ = CreateTemplateInfo(workFolder_ + L"template.xml");
  return templateInfo_;
}

// Turns a package-relative path into an absolute one: with work folder "/tmp/w/", "res\a.js"
// becomes "/tmp/w/res/a.js". It throws for a name that fails the member-name check, ends in a
// separator, is the output folder's marker or leads out of the work folder. Paths should enter
// packageFiles_ through here, because CopyPackageToOutput assumes the work folder prefix.
std::wstring CScormBuilder::GetPackagePath(const std::wstring& relative) const
{
  // A file, not a folder entry, and never the output folder's own marker.
  const bool safe = libzip::IsSafeMemberName(relative) && relative.back() != L'/' && relative.back() != L'\\' &&
                    !kmtutils::IsOutputFolderMarker(relative);
  std::wstring path = relative;
  std::replace(path.begin(), path.end(), L'\\', L'/');
  path = workFolder_ + path;
  if (!safe || !kmtutils::IsPathInside(path, workFolder_)) throw CScormException(L"Unsafe path in package: " + relative);
  return path;
}

namespace {

// Extracts an archive into a folder; every name is checked before anything is written, so a
// hostile archive is named as such.
void Unzip(const std::wstring& archive, const std::wstring& folder, const CScormException& failed)
{
  try {
    libzip::CUnzipper unzipper(archive);
    const int count = unzipper.GetEntryCount();
    for (int i = 0; i < count; ++i) {
      libzip::UZ_FileInfo info;
      if (!unzipper.GetEntryInfo(i, info)) throw failed;
      if (!libzip::IsSafeMemberName(info.fileName)) {
        throw CScormException(failed.GetMessage() + L": unsafe member name " + info.fileName);
      }
    }
    if (!unzipper.ExtractAll(folder, false)) throw failed;
  } catch (const std::runtime_error&) {
    // Replaces the zip code's runtime errors with the prepared message. The CScormException throws
    // above are no std::runtime_error, so they leave with their own text.
    throw failed;
  }
}

std::wstring TemplateArchivePath(const std::wstring& folder, const std::wstring& name)
{
  // An empty folder gives the bare name, which then serves just for error messages.
  return folder.empty() ? name : kmtutils::AddTrailingSlash(folder) + name;
}

}  // namespace

// The unzipper opens an archive by path, so the bytes of the program's archive go into a temporary
// file first.
void CScormBuilder::ExtractProgramArchive(const std::wstring& name, const std::wstring& folder) const
{
  const CScormException failed(L"Can not unzip template " + TemplateArchivePath(settings_.GetTemplatesFolder(), name));
  std::string bytes;
  if (!kmtutils::IsSinglePathComponent(name) || !LoadTemplateArchive(name, bytes)) throw failed;
  const std::wstring copy = kmtutils::CreateTempFile(L"template", L".tpl");
  if (copy.empty()) throw failed;
  // Set up before the write, so a partly written copy is removed too.
  CFileGuard guard(copy);
  if (!WriteBuildFile(copy, bytes)) throw failed;
  Unzip(copy, folder, failed);
}

void CScormBuilder::ExtractTemplate()
{
  const std::wstring name = GetTemplateFileName();
  const std::wstring& folder = settings_.GetTemplatesFolder();
  const std::wstring archive = TemplateArchivePath(folder, name);
  // An archive in the templates folder comes first; otherwise the program's own.
  if (folder.empty() || !kmtutils::IsSinglePathComponent(name) || !Exists(archive)) {
    ExtractProgramArchive(name, workFolder_);
  } else {
    // An archive that is present but cannot be unpacked fails the build; there is no fallback to
    // the program's own.
    Unzip(archive, workFolder_, CScormException(L"Can not unzip template " + archive));
  }
}

// Moves the files of "schemas/<set>/" to the package root, so "schemas/<set>/a.xsd" ends up as
// "a.xsd", and lists them for delivery. Subfolders are ignored. An empty set name, the base
// class's default, means the package kind has no schemas.
void CScormBuilder::CollectSchemaFiles()
{
  schemaFiles_.clear();
  const std::wstring set = GetSchemaSet();
  if (set.empty()) return;
  const std::wstring relative = L"schemas/" + set + L"/";
  std::wstring source = workFolder_ + relative;
  // An installation's own template may predate the schemas: the program's archive has them.
  std::unique_ptr<CFolderGuard> program;
  if (!Exists(source)) {
    const std::wstring folder = MakeWorkFolder(L"Schemas");
    if (folder.empty()) throw CScormException(L"Can not create temp folder");
    // The pointer is declared outside this block so that the extracted folder lasts until its
    // files have been moved out. Creating the guard before the extraction also removes the folder
    // if that throws.
    program = std::make_unique<CFolderGuard>(folder);
    ExtractProgramArchive(GetTemplateFileName(), folder);
    source = folder + relative;
  }

  std::vector<std::string> names;
  std::error_code error;
  // A folder that cannot be opened sets error and gives an empty loop; the check after the sort
  // reports it.
  for (const auto& entry : std::filesystem::directory_iterator(kmtutils::EncodeUtf8(source), error)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified, and sorting keeps the file list the same from build to build.
  std::sort(names.begin(), names.end());
  if (error || names.empty()) throw CScormException(L"Template " + GetTemplateFileName() + L" holds no schema files in " + relative);
  for (const auto& native : names) {
    const std::wstring name = kmtutils::DecodeUtf8(native);
    const std::wstring destination = GetPackagePath(name);
    // The schema replaces a template file of the same name at the root.
    std::filesystem::rename(kmtutils::EncodeUtf8(source + name), kmtutils::EncodeUtf8(destination), error);
    if (error) throw CScormException(L"Can not copy file from " + source + name + L" to " + destination);
    // The template description may have listed this file already, and a second entry would copy
    // and report it twice.
    if (std::find(packageFiles_.begin(), packageFiles_.end(), destination) == packageFiles_.end()) {
      packageFiles_.push_back(destination);
    }
    // This list holds names relative to the package root, whereas packageFiles_ holds absolute
    // paths.
    schemaFiles_.push_back(name);
  }
}

// Unpacks the template and records which of its files are delivered. Listing does not check that a
// file exists: a listed name missing from the template fails later, when it is read or copied.
void CScormBuilder::CollectOutputFiles()
{
  ExtractTemplate();
  if (GetLmsSettings().GetLmsVersion() == kLmsAicc) {
    // The AICC list is fixed in code, and template.xml is not consulted. Quiz packages keep their
    // scripts at the root, slide packages mostly below "js".
    std::vector<const wchar_t*> names = {L"index.html", L"course.au", L"course.crs", L"course.cst", L"course.des"};
    if (settings_.IsQuizPackage()) {
      names.insert(names.end(), {L"quizapi.js", L"swfobject.js"});
    } else {
      names.insert(names.end(), {L"js/pxplayer.js", L"js/swfobject.js", L"common.js"});
    }
    names.insert(names.end(), {L"lms.js", L"empty.html"});
    for (const wchar_t* name : names) packageFiles_.push_back(GetPackagePath(name));
    return;
  }

  const auto info = GetTemplateInfo();
  if (info->GetIndexFile().empty()) throw CScormException(L"Template names no index file: " + info->GetPath());
  packageFiles_.push_back(GetPackagePath(info->GetIndexFile()));
  for (const auto& file : info->GetCommonFiles()) packageFiles_.push_back(GetPackagePath(file));
  for (const auto& file : info->GetSpecialFiles()) packageFiles_.push_back(GetPackagePath(file));
  CollectSchemaFiles();
}

// RunSteps calls this hook for AICC alone, before the placeholders are replaced.
void CScormBuilder::WriteCourseFiles(const std::wstring&) {}

std::wstring CScormBuilder::GetSchemaSet() const { return {}; }

std::wstring CScormBuilder::GetManifestFileName() const { return L"imsmanifest.xml"; }

std::wstring CScormBuilder::GetIndexFilePath(const std::wstring& workFolder)
{
  // The name was checked when the file list was made.
  std::wstring index = GetTemplateInfo()->GetIndexFile();
  std::replace(index.begin(), index.end(), L'\\', L'/');
  return kmtutils::AddTrailingSlash(workFolder) + index;
}

std::wstring CScormBuilder::GetLmsFilePath(const std::wstring& workFolder)
{
  // This path does not come from template.xml, so a SCORM or Blackboard template for slide
  // packages must hold the script exactly here.
  return kmtutils::AddTrailingSlash(workFolder) + L"res/common.js";
}

// A COLORREF has red in its low byte, while the page's notation puts red first: 0x00332211 gives
// "112233". The top byte is dropped, so the default 0xFFFFFFFF comes out as white.
std::wstring CScormBuilder::FormatColor(std::uint32_t color)
{
  const std::uint32_t red = color & 0xFF;
  const std::uint32_t green = (color >> 8) & 0xFF;
  const std::uint32_t blue = (color >> 16) & 0xFF;
  std::wstring text = kmtutils::ToHexWString((red << 16) | (green << 8) | blue);
  // Pads to six digits: 0x00010000 is blue 1, which as "1" becomes "000001". The min keeps the
  // unsigned subtraction from wrapping.
  return std::wstring(6 - std::min<std::size_t>(6, text.size()), L'0') + text;
}

std::wstring CScormBuilder::FormatReal(double value) { return kmtutils::DoubleToWString(value, 10, true); }

// Gives a script array of pairs, slide index then weight: quizzes on slides 2 and 5 with weights a
// and b become "[[2,a],[5,b]]". Slides without a quiz, without quiz facts or with a weight of zero
// or less are left out. With quiz reporting off the result is "[]", though the quizzes object and
// the slide count are still required.
std::wstring CScormBuilder::FormatQuizzes() const
{
  IQuizzesInfo* quizzes = settings_.GetQuizzesInfo();
  if (!quizzes) throw CScormException(L"quizzes info must be set");
  const std::uint32_t count = settings_.GetSlideCount();
  if (count == 0) throw CScormException(L"slide count must be set");
  std::vector<std::wstring> entries;
  if (GetLmsSettings().GetReportQuiz()) {
    for (std::uint32_t i = 0; i < count; ++i) {
      if (!quizzes->IsQuiz(i)) continue;
      const auto quiz = quizzes->GetQuizInfo(i);
      if (!quiz) continue;
      const double weight = quiz->GetWeight();
      if (weight > 0) entries.push_back(L"[" + kmtutils::ToWString(i) + L"," + FormatReal(weight) + L"]");
    }
  }
  return L"[" + kmtutils::Join(entries, L",") + L"]";
}

// Reads the whole file as UTF-8, replaces the fields and writes it back in place. Values go in as
// given, so the caller must already have escaped them for this kind of file.
void CScormBuilder::ReplaceFieldsInFile(const std::wstring& path, const kmtutils::PlaceholderMap& values)
{
  std::vector<unsigned char> bytes;
  try {
    bytes = kmtutils::LoadFileData(path);
  } catch (const kmtutils::error&) {
    throw CScormException(L"Can not read file: " + path);
  }
  std::wstring text = kmtutils::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  // One pass: a value (a course title, say) is never searched for further fields.
  kmtutils::ReplacePlaceholders(text, values);
  if (!WriteBuildFile(path, kmtutils::EncodeUtf8(text))) throw CScormException(L"Can not write file: " + path);
}

void CScormBuilder::ReplacePlaceholders(const std::wstring& path)
{
  const CLmsSettings& lms = GetLmsSettings();
  // Text goes in escaped for the file it lands in; numbers and fixed words need nothing.
  const bool script = kmtutils::ToLower(kmtutils::GetExtension(path)) == L"js";
  const auto escape = [script](const std::wstring& value) {
    return script ? kmtutils::EscapeScriptString(value) : kmtutils::EscapeXml(value);
  };
  std::uint32_t reportOptions = lms.GetReportOptions();
  // An explicit value from the settings is kept; the derive marker becomes 3 when the package
  // reports a result and 0 when it does not.
  if (reportOptions == kReportOptionsDerive) reportOptions = settings_.IsReporting() ? 3 : 0;
  const std::wstring full = L"100%";

  // The slide count falls to 0 when slide views are not reported, while the slide weight is
  // written regardless. The version field knows three words, so a Blackboard package gets "2004".
  kmtutils::PlaceholderMap values = {
      {L"{BGCOLOR}", FormatColor(settings_.GetBackgroundColor())},
      {L"{TITLE}", escape(lms.GetCourseTitle())},
      {L"{MOVIE}", kMovieName},
      {L"{WIDTH}", settings_.GetFullSize() ? full : kmtutils::ToWString(settings_.GetWidth())},
      {L"{HEIGHT}", settings_.GetFullSize() ? full : kmtutils::ToWString(settings_.GetHeight())},
      {L"{LIMIT_TIME}", kmtutils::ToWString(lms.GetTimeLimit())},
      {L"{LIMIT_TIME_EXIT}", BoolText(lms.GetTimeLimitExit())},
      {L"{LIMIT_TIME_SHOW_MESSAGE}", BoolText(lms.GetTimeLimitMessage())},
      {L"{RATE_SLIDES_WEIGHT}", FormatReal(lms.GetSlidesWeight())},
      {L"{RATE_SLIDES_COUNT}", kmtutils::ToWString(lms.GetReportSlideViews() ? lms.GetViewSlideCount() : 0)},
      {L"{GRADE_TOTAL_SCORE}", FormatReal(lms.GetTotalScore())},
      {L"{GRADE_PASSING_SCORE}", FormatReal(lms.GetPassingScore())},
      {L"{REPORT_OPTIONS}", kmtutils::ToWString(reportOptions)},
      {L"{VERSION}", lms.GetLmsVersion() == kLmsAicc    ? L"aicc"
                     : lms.GetLmsVersion() == kLmsScorm12 ? L"1.2"
                                                          : L"2004"},
  };
  // A quiz package keeps the field as it is.
  if (!settings_.IsQuizPackage()) values[L"{QUIZZES}"] = FormatQuizzes();
  ReplaceFieldsInFile(path, values);
}

void CScormBuilder::CopyMovieFiles()
{
  const bool aicc = GetLmsSettings().GetLmsVersion() == kLmsAicc;
  // Stays empty for AICC, which puts the movie and its files at the package root.
  std::wstring dataFolder;
  if (!aicc) {
    const std::wstring& data = GetTemplateInfo()->GetDataDirectory();
    if (!IsSafeFolder(data)) throw CScormException(L"Unsafe path in package: " + data);
    dataFolder = AsFolderPart(data);
  }

  const CMovieFiles& movie = settings_.GetMovieFiles();
  for (const auto& file : movie.GetFiles()) {
    const std::wstring& relative = file->GetRelativeFolder();
    if (!IsSafeFolder(relative)) throw CScormException(L"Unsafe path in package: " + relative);
    const std::wstring name = kmtutils::GetFileName(file->GetPath());
    if (!kmtutils::IsSinglePathComponent(name)) {
      throw CScormException(L"Can not copy file from " + file->GetPath() + L" to " + workFolder_ + dataFolder +
                            AsFolderPart(relative));
    }
    // With data folder "data" and relative folder "audio", "/src/a.mp3" lands in
    // "data/audio/a.mp3", the path the SCORM manifest lists. The joined path is checked again as a
    // whole.
    const std::wstring destination = GetPackagePath(dataFolder + AsFolderPart(relative) + name);
    CopyFile(file->GetPath(), destination);
    packageFiles_.push_back(destination);
  }
  // The source name is dropped: the {MOVIE} field and the manifest both rely on the fixed name.
  const std::wstring destination = GetPackagePath(dataFolder + kMovieName);
  CopyFile(movie.GetMoviePath(), destination);
  packageFiles_.push_back(destination);
}

void CScormBuilder::CopyFile(const std::wstring& source, const std::wstring& destination)
{
  if (!EnsureFolderForFile(destination)) throw CScormException(L"Can not create folder for file: " + destination);
  const CScormException failed(L"Can not copy file from " + source + L" to " + destination);

  kmtutils::CFileHandle input;
  std::uint64_t size = 0;
  if (!input.Open(source.c_str(), kmtutils::GENERIC_READ, kmtutils::FILE_SHARE_READ, kmtutils::OPEN_EXISTING, 0) ||
      !input.GetSize(size)) {
    throw failed;
  }
  // Into the work or staging folder (see WriteBuildFile).
  kmtutils::CFileHandle output;
  if (!output.Open(destination.c_str(), kmtutils::GENERIC_WRITE, 0, kmtutils::CREATE_ALWAYS, 0)) throw failed;
  // The size taken at the start sets the amount copied. A 100000-byte file goes in chunks of 65536
  // and 34464 bytes; an empty one skips the loop and leaves an empty file.
  std::vector<unsigned char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(size, kCopyChunk)));
  for (std::uint64_t left = size; left > 0;) {
    const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(left, kCopyChunk));
    if (!input.Read(buffer.data(), chunk) || !output.Write(buffer.data(), chunk)) throw failed;
    left -= chunk;
  }
  // A write error may surface only on closing, so this result counts as well.
  if (!output.Close()) throw failed;
}

void CScormBuilder::CopyPackageToOutput()
{
  const std::wstring& given = settings_.GetOutputFolder();
  // Keeps the caller's spelling for messages and the reported file list, while folder below is the
  // normalized path the work is done on.
  const std::wstring shown = kmtutils::AddTrailingSlash(given);
  const CScormException notCreated(L"Can not create folder: " + shown);
  // A relative path is refused rather than resolved against some current folder.
  if (given.empty() || (given.front() != L'/' && given.front() != L'\\')) throw notCreated;
  const std::wstring folder = kmtutils::RemoveTrailingSlash(kmtutils::MakeAbsolutePath(given, L"/"));

  // The user's own files are never replaced: only a folder that is missing, empty or marked
  // as holding an earlier package of ours.
  if (kmtutils::GetOutputFolderState(folder) == kmtutils::OutputFolderState::Foreign) {
    throw CScormException(L"The output folder holds files that are not an earlier package: " + shown);
  }

  // Assembled beside the output folder, so a failure leaves the earlier package whole.
  const std::wstring staging = kmtutils::CreateOutputStagingFolder(folder);
  if (staging.empty()) throw notCreated;
  // Deletes the partly filled staging folder if a copy or the replacement below throws.
  CFolderGuard guard(staging);
  const std::wstring stagingFolder = kmtutils::AddTrailingSlash(staging);

  std::vector<std::wstring> written;
  for (const auto& file : packageFiles_) {
    // Cuts off the work folder: "/tmp/w/res/a.js" becomes "res/a.js", which is then joined to both
    // the staging and the output folder.
    const std::wstring relative = file.substr(workFolder_.size());
    CopyFile(file, stagingFolder + relative);
    written.push_back(shown + relative);
  }
  if (!kmtutils::ReplaceOutputFolder(staging, folder)) {
    throw CScormException(L"Can not move the package into the folder: " + shown);
  }
  // After the replacement the staging path is no longer this function's to delete.
  guard.Release();

  // Filled last, so the list names files only once they are in the output folder.
  COutputFiles& list = GetOutputFileList();
  for (const auto& path : written) list.Add(path);
}

// Makes 13 random characters, the first of them a letter because an XML identifier may not begin
// with a digit. The bounds 52 and 62 are the lengths of the two alphabets and must change with
// them.
std::wstring CScormBuilder::MakeIdentifier()
{
  static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static constexpr wchar_t kAlphabet[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::wstring identifier;
  identifier += kLetters[kmtutils::GetRandomBelow(52)];
  while (identifier.size() < 13) identifier += kAlphabet[kmtutils::GetRandomBelow(62)];
  return identifier;
}

}  // namespace libscorm
