// Equations on slides and answers: the equation editor component edits them, the host keeps
// each as a file the component reads and writes, next to its PNG picture, in the work folder.

#include <filesystem>
#include <string>
#include <system_error>

#include <image/codecs.h>
#include <image/resample.h>
#include <kmtutils/encoding.h>
#include <kmtutils/file_data.h>
#include <kmtutils/paths.h>
#include <libequation/equation_editor.h>
#include <libi18n/global_translator.h>
#include <ui/message_box.h>
#include <win32/constants.h>

#include "editor/edit_quiz_wnd.h"
#include "native_paths.h"

using libflashplayer::CExternalInterfaceCall;

namespace {

namespace fs = std::filesystem;
using editor_paths::Native;

constexpr const wchar_t* kNewEquationFile = L"tmpEq.eq";
constexpr const wchar_t* kEquationPicture = L"tmpEqImg.png";
constexpr const wchar_t* kEquationExtension = L".eq";
// The picture is twice the equation's own size, drawn ten times that and scaled down, so
// that its strokes come out smooth.
constexpr int kPictureScale = 2;
constexpr int kOversampling = 5;

bool IsFile(const std::wstring& path)
{
  std::error_code error;
  return fs::is_regular_file(Native(path), error);
}

bool IsBlank(const image::Bitmap& picture)
{
  const unsigned char* pixel = picture.data();
  const std::size_t size = picture.stride() * static_cast<std::size_t>(picture.height());
  for (std::size_t i = 0; i < size; ++i)
    if (pixel[i] != 0) return false;
  return true;
}

}  // namespace

void CEditQuizWnd::MakeEquationEditor()
{
  try {
    equationEditor_ = std::make_unique<libequation::CEquationEditor>();
    equationEditor_->AddListener([this] { OnEquationEdited(); });
  } catch (const libequation::CEquationEditorException&) {
    // No equation server: the author hears of it when asking for an equation.
    equationEditor_.reset();
  }
}

void CEditQuizWnd::EditEquationAction()
{
  EditEquation(true, requests_.equationToken, requests_.equationName);
}

void CEditQuizWnd::EditEquation(bool edit, const std::wstring& token, const std::wstring& name)
{
  if (!equationEditor_) {
    FileSelectCanceled();
    ui::ShowMessageBox(GetOwnerWindow(), libi18n::TranslateString(L"IDS_EQUATION_NOT_INSTALLED"), appTitle_,
                       win32::MB_OK | win32::MB_ICONWARNING);
    return;
  }
  EnableMovieWindow(false);
  equationEditing_ = edit;
  equationToken_ = token;
  equationName_ = name;
  equationFile_.clear();

  // The component raises what it cannot start on; the window then takes the way back.
  const auto start = [this, edit](const std::wstring& file) {
    try {
      if (edit)
        equationEditor_->Load(file);
      else
        equationEditor_->CreateNew();
      equationFile_ = file;
      return true;
    } catch (const std::exception&) {
      equationEditor_->Close();
      return false;
    }
  };

  if (edit) {
    const std::wstring file = AssetPath(name.empty() ? name : name + kEquationExtension);
    if (file.empty() || !IsFile(file) || !start(file)) {
      EnableMovieWindow(true);
      equationEditing_ = false;
      EquationEdited(token);
    }
    return;
  }
  // The new equation's file is made afresh, replacing one a former start left.
  const std::wstring file = AssetPath(kNewEquationFile);
  if (file.empty() || !kmtutils::WriteFile(file, std::string()) || !start(file)) {
    EnableMovieWindow(true);
    equationEditing_ = false;
    FileSelectCanceled();
  }
}

void CEditQuizWnd::OnEquationEdited()
{
  EnableMovieWindow(true);
  try {
    equationEditor_->Save(equationFile_);
  } catch (const std::exception&) {
    // The picture is made from what the component still holds.
  }

  image::Bitmap picture;
  try {
    const auto [width, height] = equationEditor_->GetPictureSize();
    const int w = width * kPictureScale;
    const int h = height * kPictureScale;
    picture = image::Resample(equationEditor_->GetPicture(w * kOversampling, h * kOversampling), w, h,
                              image::Interpolation::HighQualityBicubic);
  } catch (const std::exception&) {
    picture = image::Bitmap();
  }
  const std::wstring pictureFile = AssetPath(kEquationPicture);
  bool saved = false;
  if (!picture.empty() && (equationEditing_ || !IsBlank(picture))) {
    try {
      saved = kmtutils::WriteFileData(pictureFile, image::EncodePng(picture));
    } catch (const std::exception&) {
    }
  }
  try {
    equationEditor_->Close();
  } catch (...) {
  }
  equationFile_.clear();

  if (equationEditing_) {
    const std::wstring target = AssetPath(equationName_ + L".png");
    if (saved && !target.empty() && kmtutils::CopyFileReplacing(pictureFile, target))
      EquationEdited(equationToken_, equationName_ + L".png");
    else
      EquationEdited(equationToken_);
    DeleteEquationTempFiles();
  } else if (saved) {
    FileSelected(pictureFile);
  } else {
    FileSelectCanceled();
  }
  equationEditing_ = false;
}

void CEditQuizWnd::OnCopyEquation(const CExternalInterfaceCall& call)
{
  const std::wstring picture = call.GetStringArgument(0);
  const std::wstring asset = call.GetStringArgument(1);
  const std::wstring target = AssetPath(asset);
  const std::wstring stored = AssetPath(kmtutils::RemoveExtension(asset) + kEquationExtension);
  bool done = !target.empty() && !stored.empty();
  if (done) {
    const std::wstring newEquation = AssetPath(kNewEquationFile);
    if (IsFile(newEquation)) done = kmtutils::CopyFileReplacing(newEquation, stored);
    done = kmtutils::CopyFileReplacing(picture, target) && done;
  }
  FileCopyComplete(done);
  if (!target.empty()) DeleteEquationTempFiles();
}

void CEditQuizWnd::DeleteEquationTempFiles()
{
  if (workFolder_.empty()) return;
  for (const wchar_t* name : {kNewEquationFile, kEquationPicture}) {
    std::error_code ignored;
    fs::remove(Native(workFolder_ + name), ignored);
  }
}
