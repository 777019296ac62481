// The media the editor movie puts on slides: the file choice with its per-kind filters, the
// copies into the work folder under the names the movie picks, duplicates, deletes, the check
// for lost files and the question screenshot.

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <zlib.h>

#include <boost/make_shared.hpp>

#include <image/codecs.h>
#include <kmtutils/base64.h>
#include <kmtutils/encoding.h>
#include <kmtutils/file_data.h>
#include <kmtutils/file_dialogs.h>
#include <kmtutils/paths.h>
#include <kmtutils/text.h>
#include <libLumbrel/core.h>
#include <libLumbrel/quiz.h>
#include <libflashplayer/flash_xml.h>
#include <libi18n/global_translator.h>
#include <libimageresampler/image_resampler.h>
#include <win32/constants.h>

#include "editor/edit_quiz_wnd.h"
#include "native_paths.h"

using libflashplayer::CExternalInterfaceCall;

namespace {

namespace fs = std::filesystem;
using editor_paths::Native;

constexpr unsigned kEnableMovieDelayMs = 500;
// An image over either limit is scaled down by FitImageSize; one within both keeps its size.
constexpr int kMaxImageWidth = 1640;
constexpr int kMaxImageHeight = 1024;
constexpr std::uint32_t kImageQuality = 100;
constexpr std::size_t kMp3ScanLimit = 2000;
// Bounds the buffers for a screenshot: 8192 x 8192 x 4 is 268435456 bytes, which still fits zlib's
// 32-bit byte counts.
constexpr int kMaxScreenshotSide = 8192;

// The error_code overload turns a file system error into false instead of an exception. A folder
// counts as existing too.
bool Exists(const std::wstring& path)
{
  std::error_code error;
  return fs::exists(Native(path), error);
}

// The zlib stream inflated into exactly `size` bytes; anything shorter, longer or damaged
// gives nothing.
std::optional<std::vector<unsigned char>> InflateExactly(const std::string& packed, std::size_t size)
{
  std::vector<unsigned char> out(size);
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  // One call is enough because the whole input and the whole output buffer are already there. A
  // stream that holds more than `size` bytes runs out of room and never reaches Z_STREAM_END; a
  // shorter one reaches it with total_out below `size`.
  int result = inflate(&stream, Z_FINISH);
  const bool complete = result == Z_STREAM_END && stream.total_out == size;
  // Runs on both outcomes, before the result is judged, so the early return does not leak zlib's
  // state.
  inflateEnd(&stream);
  if (!complete) return std::nullopt;
  return out;
}

}  // namespace

// ---- the file choice ----

std::wstring CEditQuizWnd::BuildFileFilter(const std::wstring& kind)
{
  // The kinds are compared exactly, case included. The kind "equation" has no entry because
  // BrowseFileAction handles it before a dialog is built.
  static const std::array<std::pair<const wchar_t*, const wchar_t*>, 8> keys = {{
      {L"image", L"IMPORT_IMAGE_FILES_FILTER"},
      {L"sound", L"IMPORT_SOUND_FILES_FILTER"},
      {L"quiz", L"IMPORT_QUIZ_FILES_FILTER"},
      {L"quizArchive", L"IMPORT_QUIZZES_FILES_FILTER"},
      {L"quizZip", L"IMPORT_ZIP_ARCHIVE_FILTER"},
      {L"lang", L"IMPORT_LANG_FILES_FILTER"},
      {L"video", L"IMPORT_VIDEO_FILES_FILTER"},
      {L"flash", L"IMPORT_FLASH_MOVIE_FILES_FILTER"},
  }};
  for (const auto& [name, key] : keys)
    if (kind == name) return libi18n::TranslateString(key);
  // An unknown kind gives an empty filter, not an error.
  return {};
}

// Returns the chosen path, or an empty string when the dialog is dismissed; callers take empty to
// mean canceled.
std::wstring CEditQuizWnd::BrowseForFile(bool open, const std::wstring& kind, const std::wstring& title,
                                         const std::wstring& initialName)
{
  const unsigned flags = open ? ui::OFN_FILEMUSTEXIST | ui::OFN_OVERWRITEPROMPT | ui::OFN_HIDEREADONLY
                              : ui::OFN_OVERWRITEPROMPT | ui::OFN_HIDEREADONLY;
  kmtutils::CFileNameDialog dialog(open, L"", initialName, flags, BuildFileFilter(kind), GetOwnerWindow());
  dialog.SetTitle(title);
  // The movie must not take the clicks meant for the dialog; it comes back a little later so
  // that the click closing the dialog does not reach it either. The toolkit's modal dialog
  // consumes its own mouse events, so there is no queue of them to purge here.
  if (view_) view_->EnableMovieWindow(false);
  const int result = dialog.DoModal();
  // Set before the result is looked at, so the movie is enabled again after a cancel as well as
  // after a choice.
  SetTimer(kTimerEnableMovie, kEnableMovieDelayMs);
  return result == win32::IDOK ? dialog.GetFileBuffer() : std::wstring();
}

void CEditQuizWnd::GrantChosenFile(const std::wstring& path)
{
  // Callers do this before FileSelected, so the grant is in place by the time the path is
  // reported.
  if (view_ && !path.empty())
    view_->GrantMovieFile(path);
}

void CEditQuizWnd::BrowseFileAction()
{
  // An equation has no file to choose: its editor opens with empty texts, and neither FileSelected
  // nor FileSelectCanceled is called here.
  if (requests_.browseMediaKind == L"equation") {
    EditEquation(false, L"", L"");
    return;
  }
  const std::wstring path = BrowseForFile(requests_.browseOpenFlag != 0, requests_.browseMediaKind, L"Open", L"");
  if (path.empty()) {
    FileSelectCanceled();
  } else {
    // Only a file chosen for opening is granted. A name chosen for saving is reported without a
    // grant.
    if (requests_.browseOpenFlag != 0)
      GrantChosenFile(path);
    FileSelected(path);
  }
}

// ---- copies into the work folder ----

bool CEditQuizWnd::IsMp3File(const std::wstring& path)
{
  // A header starting just below the limit is still read whole.
  std::ifstream in(Native(path), std::ios::binary);
  if (!in) return false;
  // Two bytes beyond the scan limit: a three-byte header that starts at offset 1999 ends at 2001,
  // the last byte of this buffer.
  std::vector<unsigned char> head(kMp3ScanLimit + 2);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // A file shorter than the buffer makes the read fail, yet gcount still tells how many bytes
  // arrived, so short files are scanned too.
  const std::size_t size = static_cast<std::size_t>(in.gcount());
  std::size_t position = 0;
  while (position < kMp3ScanLimit && position < size) {
    const unsigned char byte = head[position];
    // Only 0xFF, the start of an MPEG frame sync, and 0x49, the "I" of an "ID3" tag, can begin a
    // header.
    if (byte != 0xFF && byte != 0x49) {
      ++position;
      continue;
    }
    if (position + 3 > size) return false;
    const unsigned char* h = &head[position];
    if (h[0] == 0x49 && h[1] == 0x44 && h[2] == 0x33) return true;
    // Eleven set bits make the sync, and the layer bits must be 01, Layer III. FF FB passes, as FB
    // & 06 is 02; FF FD is Layer II, as FD & 06 is 04, and does not.
    if (h[0] == 0xFF && (h[1] & 0xE0) == 0xE0 && (h[1] & 0x06) == 0x02) return true;
    position += 3;
  }
  return false;
}

// An empty result means the name was refused, and callers must test for it before touching the
// disk. The plain concatenation relies on workFolder_ ending with a separator.
std::wstring CEditQuizWnd::AssetPath(const std::wstring& name) const
{
  // Names come from the movie: only a plain file name stays inside the work folder.
  if (workFolder_.empty() || !kmtutils::IsSinglePathComponent(name)) return {};
  return workFolder_ + name;
}

void CEditQuizWnd::OnCopySound(const CExternalInterfaceCall& call)
{
  const std::wstring source = call.GetStringArgument(0);
  const std::wstring target = AssetPath(call.GetStringArgument(1));
  // The tests run left to right, so nothing is copied unless the name is accepted and the content
  // looks like MP3. FileCopyComplete is told the outcome either way.
  FileCopyComplete(!target.empty() && IsMp3File(source) && kmtutils::CopyFileReplacing(source, target));
}

std::pair<int, int> CEditQuizWnd::FitImageSize(int width, int height)
{
  if (width <= kMaxImageWidth && height <= kMaxImageHeight) return {width, height};
  // The larger of the two ratios decides, so both sides fit and the proportions stay. For 3280 x
  // 1024 the ratios are 2 and 1, giving 1640 x 512; for 2000 x 2000 the height decides, giving
  // 1024 x 1024.
  const double rw = static_cast<double>(width) / kMaxImageWidth;
  const double rh = static_cast<double>(height) / kMaxImageHeight;
  if (rh >= rw) return {static_cast<int>(width / rh), kMaxImageHeight};
  return {kMaxImageWidth, static_cast<int>(height / rw)};
}

void CEditQuizWnd::OnCopyImage(const CExternalInterfaceCall& call)
{
  const std::wstring source = call.GetStringArgument(0);
  const std::wstring target = AssetPath(call.GetStringArgument(1));
  bool done = false;
  try {
    if (!target.empty()) {
      // Decoded only to prove that the source is a picture and to learn its size; the resampler is
      // given the source path, not this bitmap.
      const image::Bitmap picture = image::Decode(kmtutils::LoadFileData(source));
      const auto [width, height] = FitImageSize(picture.width(), picture.height());
      // Pictures within the limits take this way too, with their own size as the target size.
      done = libimageresampler::CImageResampler().Resample(target, source, width, height, kImageQuality);
    }
  } catch (const std::exception&) {
    // Not a picture, or not readable: refused.
  }
  // Outside the try block, so a picture that failed to decode is still answered, with false.
  FileCopyComplete(done);
}

void CEditQuizWnd::CopyVideoAction()
{
  // The source and the asset name were kept in requests_ beforehand, since this action receives no
  // call to read them from.
  const std::wstring target = AssetPath(requests_.videoAsset);
  FileCopyComplete(!target.empty() && kmtutils::CopyFileReplacing(requests_.videoSource, target));
}

void CEditQuizWnd::OnCopyFlash(const CExternalInterfaceCall& call)
{
  const std::wstring source = call.GetStringArgument(0);
  const std::wstring target = AssetPath(call.GetStringArgument(1));
  FileCopyComplete(!target.empty() && kmtutils::CopyFileReplacing(source, target));
}

// ---- duplicates, deletes, lost files ----

void CEditQuizWnd::SetReturnValue(const libflashplayer::IFlashType& value)
{
  if (player_) player_->SetReturnValue(libflashplayer::BuildReturnValue(value));
}

void CEditQuizWnd::OnCopyAsset(const CExternalInterfaceCall& call)
{
  const std::wstring from = AssetPath(call.GetArgument(0).ToString());
  const std::wstring to = AssetPath(call.GetArgument(1).ToString());
  // A refused name or a source that is no regular file is passed over quietly; the movie gets the
  // same empty string as after a copy.
  if (!from.empty() && !to.empty() && fs::is_regular_file(Native(from))) kmtutils::CopyFileReplacing(from, to);
  SetReturnValue(libflashplayer::CStringType(L""));
}

void CEditQuizWnd::OnRemoveResource(const CExternalInterfaceCall& call)
{
  const std::wstring path = AssetPath(call.GetArgument(0).ToString());
  if (path.empty()) return;
  std::error_code ignored;
  // A read-only file goes too.
  fs::permissions(Native(path), fs::perms::owner_write, fs::perm_options::add, ignored);
  // Errors are dropped, so deleting a file that is already gone does no harm.
  fs::remove(Native(path), ignored);
}

void CEditQuizWnd::OnGetInvalidAssets(const CExternalInterfaceCall& call)
{
  // Without an argument no return value is set at all, unlike an empty list, which is answered
  // with an empty array.
  if (call.GetArgumentCount() == 0) return;
  const libflashplayer::IArrayType& assets = call.GetArrayArgument(0);
  libflashplayer::CArrayType missing;
  // Used both to resolve relative paths and as the folder that assets must lie in.
  const std::wstring base = kmtutils::RemoveTrailingSlash(workFolder_);
  for (std::size_t i = 0; i < assets.GetCount(); ++i) {
    const auto* asset = dynamic_cast<const libflashplayer::IObjectType*>(assets.GetAt(i).get());
    if (!asset || asset->GetCount() < 2) continue;
    // The members in sorted key order: the id, then the path. A member that is no text or
    // number leaves that element out rather than the whole answer.
    std::wstring id, path;
    try {
      id = asset->Get(asset->GetAt(0))->ToString();
      path = kmtutils::MakeAbsolutePath(asset->Get(asset->GetAt(1))->ToString(), base);
    } catch (const std::exception&) {
      continue;
    }
    // A path outside the work folder is reported as lost even when a file exists there.
    if (!kmtutils::IsPathInside(path, base) || !Exists(path))
      missing.Add(boost::make_shared<libflashplayer::CStringType>(id));
  }
  SetReturnValue(missing);
}

// ---- the question screenshot ----

bool CEditQuizWnd::WriteQuestionScreenshot(const std::wstring& text)
{
  std::vector<std::wstring> fields;
  // The fields are name, width, height and pixel data, the last being Base64 over a zlib stream.
  kmtutils::Split(text, L";", fields);
  if (fields.size() < 4) return false;
  const std::wstring name = fields[0] + L".png";
  const int width = kmtutils::ToInt(fields[1]);
  const int height = kmtutils::ToInt(fields[2]);
  // With an empty first field the name would be just ".png", so the target is left empty and
  // refused below.
  const std::wstring target = fields[0].empty() ? std::wstring() : AssetPath(name);
  if (target.empty() || width < 1 || height < 1 || width > kMaxScreenshotSide || height > kMaxScreenshotSide)
    return false;
  const std::string packed = kmtutils::Base64Decode(kmtutils::WStringToAnsi(fields[3]));
  // Four bytes a pixel: a 2 x 1 picture must inflate to exactly 8 bytes. The range check above has
  // to come first, as it keeps this product positive and bounded.
  const auto argb = InflateExactly(packed, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  if (!argb) return false;
  image::Bitmap picture = image::Bitmap::Uninitialized(width, height);
  unsigned char* rgba = picture.data();
  for (std::size_t i = 0; i < argb->size(); i += 4) {
    // Moves alpha from the front to the back: the bytes 80 10 20 30 become 10 20 30 80.
    rgba[i] = (*argb)[i + 1];
    rgba[i + 1] = (*argb)[i + 2];
    rgba[i + 2] = (*argb)[i + 3];
    rgba[i + 3] = (*argb)[i];
  }
  if (!kmtutils::WriteFileData(target, image::EncodePng(picture))) return false;
  // The previous screenshot goes only once the new one is written, so a failed write keeps it.
  // With an unchanged name the file was just overwritten and must not be deleted.
  if (!screenshotName_.empty() && screenshotName_ != name) {
    const std::wstring old = AssetPath(screenshotName_);
    std::error_code ignored;
    if (!old.empty()) fs::remove(Native(old), ignored);
  }
  screenshotName_ = name;
  if (core_) core_->GetCurrentQuiz().SetPreviewSrc(name);
  return true;
}
