#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <kmtutils/encoding.h>
#include <kmtutils/file_data.h>
#include <kmtutils/file_lock.h>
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
#include <shell/question_types.h>
#include <ui/message_box.h>
#include <win32/constants.h>

#include "editor/edit_quiz_wnd.h"

namespace {

namespace fs = std::filesystem;
using namespace libquizdom;

fs::path Native(const std::wstring& path) { return fs::path(kmtutils::WStringToUtf8(path)); }

bool IsExistingFile(const std::wstring& path)
{
  std::error_code error;
  const auto status = fs::status(Native(path), error);
  return fs::exists(status) && !fs::is_directory(status);
}

void RemovePath(const std::wstring& path)
{
  std::error_code ignored;
  fs::remove_all(Native(kmtutils::RemoveTrailingSlash(path)), ignored);
}

// The file names a slide's media go by, in the order they are copied: the slide's own
// assets, the hotspot picture, then each answer's picture and equation.
class CSlideMediaNames : public Loki::BaseVisitor,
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
  explicit CSlideMediaNames(const IBasicSlide& slide)
  {
    if (slide.HasImage()) names.push_back(slide.GetImage().GetSource());
    if (slide.HasSound()) names.push_back(slide.GetSound().GetSource());
    if (slide.HasVideo()) names.push_back(slide.GetVideo().GetSource());
    if (slide.HasEquation()) names.push_back(slide.GetEquation().GetSource());
    if (slide.HasMovie()) names.push_back(slide.GetMovie().GetSource());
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
    if (q.GetAnswers().HasImage()) names.push_back(q.GetAnswers().GetImage().GetSource());
  }

  std::vector<std::wstring> names;

private:
  template <class Answers>
  void AddAnswers(const Answers& answers)
  {
    for (std::uint32_t i = 0; i < answers.GetCount(); ++i) {
      const auto& answer = answers.GetItem(i);
      if (answer.HasImage()) names.push_back(answer.GetImage().GetSource());
      if (answer.HasEquation()) names.push_back(answer.GetEquation().GetSource());
    }
  }
};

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
      CopyImportedSlideMedia(importCore, indices);

      std::wstring quizXml;
      if (archive.IsOpen() && archive.GetIndexFile() &&
          kmtutils::IsSinglePathComponent(archive.GetIndexFile()->GetName()))
        quizXml = libLumbrel::ReadTextFile(importFolder + archive.GetIndexFile()->GetName());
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
    ShowQuizMessage(libi18n::TranslateString(L"IDS_ERROR_OPEN"), win32::MB_OK | win32::MB_ICONERROR);
    return false;
  }
  quizSaved_ = false;
  return true;
}

std::wstring CEditQuizWnd::GetImportFolder() const
{
  return kmtutils::AddTrailingSlash(GetTempFolder()) + L"Import/";
}

bool CEditQuizWnd::CopyImportedSlideMedia(libLumbrel::ICore& importCore, const std::vector<int>& slideIndices)
{
  const IQuestions& slides = importCore.GetCurrentQuiz().GetQuizDocument().GetQuestions();
  const std::wstring from = GetImportFolder();
  for (int index : slideIndices) {
    if (index < 0 || static_cast<std::uint32_t>(index) >= slides.GetCount()) continue;
    for (const std::wstring& name : CSlideMediaNames(slides.GetItem(static_cast<std::uint32_t>(index))).names) {
      // A source is a plain file name of the archive; anything else would reach outside both folders.
      if (!kmtutils::IsSinglePathComponent(name) || !IsExistingFile(from + name)) continue;
      kmtutils::CopyFileReplacing(from + name, workFolder_ + name);
    }
  }
  return true;
}
