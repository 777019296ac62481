#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <kmtutils/encoding.h>
#include <kmtutils/file_data.h>
#include <kmtutils/file_lock.h>
#include <kmtutils/guid.h>
#include <kmtutils/paths.h>
#include <kmtutils/placeholders.h>
#include <libLumbrel/core.h>
#include <libLumbrel/quiz_archive.h>
#include <libLumbrel/text_files.h>
#include <libi18n/global_translator.h>
#include <libquizdom/matching.h>
#include <libquizdom/questions.h>
#include <libquizdom/quiz.h>
#include <libquizdom/slide_visitor.h>
#include <mainframe/toolbar_event_listener.h>
#include <publish/quiz_specific_settings.h>
#include <publish/settings_standalone.h>
#include <shell/question_types.h>
#include <ui/message_box.h>
#include <win32/constants.h>

#include "editor/edit_quiz_wnd.h"
#include "editor/quiz_assets.h"
#include "native_paths.h"

namespace {

namespace fs = std::filesystem;
using editor_paths::Native;
using editor_paths::IsExistingFile;
using editor_paths::RemovePath;
using namespace libquizdom;

// The assets a slide's media are, in the order they are copied: the slide's own, the hotspot
// picture, then each answer's picture and equation.
class CSlideMedia : public Loki::BaseVisitor,
                    public SlideVisitor<ITrueFalseQuestion>,
                    public SlideVisitor<IMultipleChoiceQuestion>,
                    public SlideVisitor<IMultipleResponseQuestion>,
                    public SlideVisitor<ISequenceQuestion>,
                    public SlideVisitor<IYesNoQuestion>,
                    public SlideVisitor<IPickOneQuestion>,
                    public SlideVisitor<IPickManyQuestion>,
                    public SlideVisitor<IRankingQuestion>,
                    public SlideVisitor<IMatchingQuestion>,
                    public SlideVisitor<IMatchingSurveyQuestion>,
                    public SlideVisitor<IHotspotQuestion> {
public:
  explicit CSlideMedia(const IBasicSlide& slide)
  {
    if (slide.HasImage()) Add(slide.GetImage());
    if (slide.HasSound()) Add(slide.GetSound());
    if (slide.HasVideo()) Add(slide.GetVideo());
    if (slide.HasEquation()) Add(slide.GetEquation(), true);
    if (slide.HasMovie()) Add(slide.GetMovie());
    slide.Accept(*this);
  }

  void Visit(const ITrueFalseQuestion& q) override { AddAnswers(q.GetAnswers()); }
  void Visit(const IMultipleChoiceQuestion& q) override { AddAnswers(q.GetAnswers()); }
  void Visit(const IMultipleResponseQuestion& q) override { AddAnswers(q.GetAnswers()); }
  void Visit(const ISequenceQuestion& q) override { AddAnswers(q.GetAnswers()); }
  void Visit(const IYesNoQuestion& q) override { AddAnswers(q.GetAnswers()); }
  void Visit(const IPickOneQuestion& q) override { AddAnswers(q.GetAnswers()); }
  void Visit(const IPickManyQuestion& q) override { AddAnswers(q.GetAnswers()); }
  void Visit(const IRankingQuestion& q) override { AddAnswers(q.GetAnswers()); }
  void Visit(const IMatchingQuestion& q) override
  {
    AddAnswers(q.GetPremises());
    AddAnswers(q.GetResponses());
  }
  void Visit(const IMatchingSurveyQuestion& q) override
  {
    AddAnswers(q.GetPremises());
    AddAnswers(q.GetResponses());
  }
  void Visit(const IHotspotQuestion& q) override
  {
    if (q.GetAnswers().HasImage()) Add(q.GetAnswers().GetImage());
  }

  struct CAsset {
    std::wstring id;
    std::wstring source;
    bool equation = false;
  };
  std::vector<CAsset> assets;

private:
  void Add(const IAssetWithSource& asset, bool equation = false)
  {
    assets.push_back({asset.GetId(), asset.GetSource(), equation});
  }

  template <class Answers>
  void AddAnswers(const Answers& answers)
  {
    for (std::uint32_t i = 0; i < answers.GetCount(); ++i) {
      const auto& answer = answers.GetItem(i);
      if (answer.HasImage()) Add(answer.GetImage());
      if (answer.HasEquation()) Add(answer.GetEquation(), true);
    }
  }
};

// A new asset identifier as the editor movie makes them: the 32 digits of a GUID, lower case.
std::wstring NewAssetId()
{
  std::wstring guid;
  if (!kmtutils::CreateGuidString(guid)) return {};
  std::wstring id;
  for (wchar_t c : guid)
    if (std::iswxdigit(c)) id += static_cast<wchar_t>(std::towlower(c));
  return id;
}

// The extension a file keeps under a new name: letters and digits only, else "dat".
std::wstring SafeExtension(const std::wstring& name)
{
  std::wstring extension = kmtutils::GetExtension(name);
  const bool plain = !extension.empty() && extension.size() <= 8 &&
                     std::all_of(extension.begin(), extension.end(), [](wchar_t c) { return c < 128 && std::iswalnum(c); });
  return plain ? extension : L"dat";
}

// The names of the folder's files.
std::set<std::wstring> FileNames(const std::wstring& folder)
{
  std::set<std::wstring> names;
  std::error_code error;
  for (fs::directory_iterator it(Native(folder), error), end; !error && it != end; it.increment(error))
    names.insert(kmtutils::Utf8ToWString(it->path().filename().string()));
  return names;
}

// The key under which an equation's own file travels beside its picture.
std::wstring EquationKey(const std::wstring& id) { return id + L"/eq"; }

}  // namespace

void CEditQuizWnd::OnImportQuiz()
{
  const std::wstring path = BrowseForFile(true, L"quizArchive", libi18n::TranslateString(L"IMPORT_FILE_DIALOG_TITLE"), L"");
  if (!path.empty()) ImportQuizFile(path);
}

bool CEditQuizWnd::ImportQuizFile(const std::wstring& path)
{
  if (path.empty() || !IsExistingFile(path)) return false;

  kmtutils::CFileLock importLock;
  if (importLock.Lock(path) == kmtutils::CFileLock::Access::None) {
    std::wstring text = libi18n::TranslateString(L"IDS_QUIZ_ERROR_FILE_LOCKED");
    kmtutils::ReplacePlaceholders(text, {{L"{FILE}", path}});
    ShowQuizMessage(text, win32::MB_OK | win32::MB_ICONWARNING);
    return false;
  }

  const std::wstring tempFolder = kmtutils::AddTrailingSlash(GetTempFolder());
  const std::wstring importFolder = kmtutils::PrepareFolder(GetImportFolder());
  std::wstring copy = kmtutils::GetUniqueFileName(tempFolder, L"tvx", L"tmp");
  if (!copy.empty() && !kmtutils::CopyFileReplacing(path, copy)) copy.clear();

  bool reloadSent = false;
  bool declined = false;
  // The work folder's files the import may have brought, and the quiz's files before it.
  std::vector<std::wstring> brought;
  const std::set<std::wstring> before = FileNames(workFolder_);
  try {
    if (copy.empty() || importFolder.empty()) throw std::runtime_error("no copy of the imported quiz");
    // The import core and its temporary folder go when this block ends.
    libLumbrel::CCore importCore;
    libLumbrel::IQuiz& imported = importCore.OpenQuiz(copy);

    if (GetQuizType() == L"survey" && HasGradedQuestion(imported.GetQuizDocument().GetQuestions())) {
      const std::wstring question = GetChangeQuizTypeMessage();
      if (ui::ShowMessageBox(GetOwnerWindow(), question, libi18n::TranslateString(L"Warning"),
                             win32::MB_YESNO | win32::MB_ICONQUESTION) == win32::IDYES) {
        SetQuizType(L"graded");
        requestedQuizType_ = L"graded";
      } else {
        declined = true;
      }
    }

    if (!declined) {
      CallOpenSelectedQuiz();
      if (toolbar_) toolbar_->SetQuizType(requestedQuizType_ != L"survey");

      libLumbrel::IQuizArchive& archive = imported.GetArchive();
      if (!archive.ExtractAll(importFolder)) throw std::runtime_error("the imported quiz cannot be extracted");
      const std::uint32_t count = imported.GetQuizDocument().GetQuestions().GetCount();
      std::vector<int> indices;
      std::wstring indexText;
      for (std::uint32_t i = 0; i < count; ++i) {
        indices.push_back(static_cast<int>(i));
        if (i) indexText += L",";
        indexText += std::to_wstring(i);
      }
      mainframe::RenamingMap renaming;
      CopyImportedSlideMedia(importCore, indices, renaming);
      for (const auto& entry : renaming) brought.push_back(entry.second.second);

      std::wstring quizXml;
      if (archive.IsOpen() && archive.GetIndexFile() &&
          kmtutils::IsSinglePathComponent(archive.GetIndexFile()->GetName()))
        quizXml = libLumbrel::ReadTextFile(importFolder + archive.GetIndexFile()->GetName());
      // The slides name the files as they now lie in the work folder.
      if (!quizXml.empty()) quizXml = RenameQuizAssets(quizXml, renaming);
      reloadSent = true;
      ReloadImportedQuiz(quizXml, indexText);
    }
  } catch (...) {
    // Once the movie has the slides the import stands, whatever failed after.
  }

  importLock.Unlock();
  if (!copy.empty()) RemovePath(copy);
  if (!importFolder.empty()) RemovePath(importFolder);
  if (declined) {
    quizSaved_ = false;
    return false;
  }
  if (!reloadSent) {
    // Files brought for slides that never came in would only travel in the next save.
    for (const std::wstring& name : brought)
      if (!name.empty() && kmtutils::IsSinglePathComponent(name) && !before.count(name)) RemovePath(workFolder_ + name);
    ShowQuizMessage(libi18n::TranslateString(L"IDS_ERROR_OPEN"), win32::MB_OK | win32::MB_ICONERROR);
    return false;
  }
  quizSaved_ = false;
  if (quickStartOpen_ && services_) services_->CloseQuickStart();
  quickStartOpen_ = false;
  if (!quizOpen_) {
    // Slides brought into no quiz make a new one, which is open from now on: it asks before
    // it is dropped, and the ribbon and the clipboard notices serve it.
    PrepareReportTemplate();
    if (settings_) settings_->GetQuizSpecificSettings().Reset();
    if (toolbar_) {
      toolbar_->EnableAllControls(true);
      toolbar_->SetClipboardState(false, false, false);
    }
    quizOpen_ = true;
    clipboard_.ClipboardContentTypeChanged();
  }
  return true;
}

std::wstring CEditQuizWnd::GetImportFolder() const
{
  return kmtutils::AddTrailingSlash(GetTempFolder()) + L"Import/";
}

bool CEditQuizWnd::CopyImportedSlideMedia(libLumbrel::ICore& importCore, const std::vector<int>& slideIndices,
                                          mainframe::RenamingMap& renaming)
{
  renaming.clear();
  const IQuestions& slides = importCore.GetCurrentQuiz().GetQuizDocument().GetQuestions();
  const std::wstring from = GetImportFolder();
  // What the movie's quiz has now: its files are never replaced.
  mainframe::ResourceMap existing;
  try {
    existing = ReadQuizAssetSources(GetQuizXml());
  } catch (...) {
    // Without the movie's list the work folder's files still guard the names.
  }

  mainframe::ResourceMap incoming;
  std::vector<CSlideMedia::CAsset> wanted;
  std::set<std::wstring> seen;
  for (int index : slideIndices) {
    if (index < 0 || static_cast<std::uint32_t>(index) >= slides.GetCount()) continue;
    for (const auto& asset : CSlideMedia(slides.GetItem(static_cast<std::uint32_t>(index))).assets) {
      if (!seen.insert(asset.id).second) continue;
      wanted.push_back(asset);
      // A source is a plain file name of the archive; anything else would reach outside both folders.
      if (!kmtutils::IsSinglePathComponent(asset.source) || !IsExistingFile(from + asset.source)) continue;
      std::wstring name = asset.source;
      if (!mainframe::IsSafeResourceFileName(name)) {
        // A name the shared copy rules do not take travels under a plain one.
        name = NewAssetId() + L"." + SafeExtension(asset.source);
        std::error_code error;
        fs::rename(Native(from + asset.source), Native(from + name), error);
        if (error) continue;
      }
      incoming[asset.id] = name;
      const std::wstring equation = mainframe::CQuizClipboard::GetEquationFileName(asset.source);
      if (asset.equation && IsExistingFile(from + equation)) {
        const std::wstring equationName = mainframe::CQuizClipboard::GetEquationFileName(name);
        std::error_code error;
        if (equationName != equation) fs::rename(Native(from + equation), Native(from + equationName), error);
        if (!error) incoming[EquationKey(asset.id)] = equationName;
      }
    }
  }
  // Equal bytes take the quiz's own file; a name in use gets a new one, so the open quiz's
  // pictures are never replaced by the imported ones.
  mainframe::BringResources(incoming, from, workFolder_, existing, NewAssetId, renaming, true);

  // An asset whose file did not come must not take the open quiz's asset or file of its name:
  // it stays a missing file under names of its own.
  for (const auto& asset : wanted) {
    if (renaming.count(asset.id)) continue;
    const bool nameTaken = kmtutils::IsSinglePathComponent(asset.source) && IsExistingFile(workFolder_ + asset.source);
    if (!existing.count(asset.id) && !nameTaken) continue;
    const std::wstring fresh = NewAssetId();
    if (!fresh.empty()) renaming[asset.id] = {fresh, fresh + L"." + SafeExtension(asset.source)};
  }
  return true;
}
