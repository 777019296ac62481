#pragma once
// Copies whole questions with their media files from one quiz to another, also between two
// running instances: the questions go on the clipboard under a private format, the files into
// a per-user clipboard folder, one new sub-folder per copy.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <kmtutils/clipboard.h>
#include <libflashplayer/flash_call.h>
#include <libflashplayer/flash_player.h>
#include <ui/owner_window.h>

namespace mainframe {

// Resource identifier to file name, relative to a folder.
using ResourceMap = std::map<std::wstring, std::wstring>;
// Pasted identifier to (new identifier, new file name).
using RenamingMap = std::map<std::wstring, std::pair<std::wstring, std::wstring>>;

constexpr wchar_t kCopyQuestionFormat[] = L"ExamoraCopyQuestionFormat";

// A name that may be joined to a folder: one component of A-Z a-z 0-9 "_" "." "-", not "."
// or "..". A file name must also end in an extension of 1 to 8 letters or digits.
bool IsSafeResourceId(const std::wstring& id);
bool IsSafeResourceFileName(const std::wstring& name);

// The copy XML: "copyQuestions" with "questions" (the movie's questions XML as text) and
// "resources" (one "resource" with "id" and "file" per entry). A non-empty folder is written
// as the "folder" attribute of "resources". Empty text when it cannot be built.
std::wstring WriteCopyQuestionsXml(const std::wstring& questions, const ResourceMap& resources,
                                   const std::wstring& folder = std::wstring());
// False for text that does not parse, a wrong root, a missing "questions" or "resources", or a
// "resource" without "id" or "file" (what was read before it stays in the outputs). An
// identifier already read keeps its first file. `folder` gets the "folder" attribute, empty
// without one.
bool ReadCopyQuestionsXml(const std::wstring& text, std::wstring& questions, ResourceMap& resources,
                          std::wstring* folder = nullptr);

// Brings the incoming files of the source folder (identifier to file name) into the work folder
// beside the quiz's existing resources. A file whose bytes (and equation twin, "a.eq" beside
// "a.png") equal an existing resource's takes that resource; any other is copied under a new
// identifier from makeId and the file name identifier.extension, or with keepFreeNames under
// its own identifier and name when neither is in use. No file of the work folder is ever
// replaced. Entries that cannot be brought (an unsafe name, a missing file, no new identifier)
// are left out of the renaming map.
void BringResources(const ResourceMap& incoming, const std::wstring& sourceFolder, const std::wstring& workFolder,
                    const ResourceMap& existing, const std::function<std::wstring()>& makeId, RenamingMap& renaming,
                    bool keepFreeNames);

class CQuizClipboard {
public:
  CQuizClipboard();
  virtual ~CQuizClipboard();
  CQuizClipboard(const CQuizClipboard&) = delete;
  CQuizClipboard& operator=(const CQuizClipboard&) = delete;

  // Registers the format, keeps the player, makes the clipboard folder (mode 0700) and removes
  // the copies in it that the clipboard no longer holds.
  void Initialize(ui::HWND owner, const std::shared_ptr<libflashplayer::IFlashPlayer>& player);
  void SetWorkFolder(const std::wstring& folder);
  // Releases the player and removes the stale copies; the copy on the clipboard stays for
  // a later instance.
  void Shutdown();

  // The movie's "OnQuestionsCopy": reports the success with "QuestionsCopyComplete", then
  // the clipboard's content type.
  void CopyQuestions(const std::wstring& questionsXml, const ResourceMap& resources);
  // The movie's "OnQuestionsPaste": brings the files into the work folder and sends
  // "PasteQuestions"; sends nothing when the clipboard holds no readable copy.
  void PasteQuestions();
  // Sends "questions", "text" or "unknown".
  void ClipboardContentTypeChanged();
  void QuestionsCopyComplete(bool success);
  // The movie's new identifier; empty when it answers nothing.
  std::wstring GenerateResourceId();
  // The open quiz's resources; false when the movie answers nothing usable.
  bool GetResourcesMap(ResourceMap& resources);
  // Copies every file from the work folder into the folder; false at the first failure or a
  // name that is not safe.
  bool CopyResourceFiles(const ResourceMap& resources, const std::wstring& targetFolder);
  // Brings the pasted files of the source folder into the work folder; entries that cannot be
  // brought are left out of the renaming map.
  void CopyResourcesForPaste(const ResourceMap& pasted, const std::wstring& sourceFolder, RenamingMap& renaming);
  // "a.png" gives "a.eq".
  static std::wstring GetEquationFileName(const std::wstring& fileName);

  const std::wstring& GetClipboardFolder() const { return clipboardFolder_; }
  const std::wstring& GetWorkFolder() const { return workFolder_; }
  unsigned GetFormat() const { return format_; }

private:
  std::wstring CallMovie(const libflashplayer::CExternalInterfaceCall& call);
  bool HoldsQuestions() const;
  // Removes every copy in the clipboard folder but the one the clipboard holds.
  void RemoveStaleCopies();

  kmtutils::CClipboard clipboard_;
  std::shared_ptr<libflashplayer::IFlashPlayer> player_;
  std::wstring clipboardFolder_;
  unsigned format_ = 0;
  std::wstring workFolder_;
};

}  // namespace mainframe
