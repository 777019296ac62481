/*
 * Holds the publish settings that travel with one quiz and converts them to and from XML.
 * LoadFromFile resets everything, then hands the document's root to ReadFromXml; SaveToFile and
 * ToXml both build their document through MakeDocument and WriteToXml. Element names and the
 * stored words for LMS kinds and editions come from one table, kQuizSettingsNames, addressed by
 * position, so the enum and that table must change together. The LMS values live in a shared
 * record that Reset replaces and ReadFromXml fills in place. The file methods catch exceptions and
 * report failure through their result.
 */
#include "publish/quiz_specific_settings.h"

#include <cstdint>
#include <utility>

#include <kmtutils/paths.h>
#include <kmtutils/text.h>
#include <shell/static_tables.h>
#include <xmldoc/xml_document.h>

#include "publish/publish_defaults.h"

namespace publish {

namespace {

// Positions in kQuizSettingsNames.
enum : std::size_t {
  kRoot = 0,
  kFileNamePublish,
  kOnline,
  kTags,
  kOnlineDescription,
  kLms,
  kVersion,
  kEdition,
  kCourseTitle,
  kLessonTitle,
  kLmsDescription,
  kKeywords,
  kCourseIdentifier,
  kCourseCreator,
  kReportStatus,
  kFirstVersionName,
  // Four version names fill positions 15 to 18, so the edition names start at 19; another LMS kind
  // would move them.
  kFirstEditionName = kFirstVersionName + 4,
};

std::wstring Name(std::size_t index) { return std::wstring(kQuizSettingsNames[index]); }

// The stored texts of the LMS kinds (0 to 3) and of the SCORM 2004 editions (0 to 2).
using NameTable = std::pair<std::size_t, int>;  // first name's position, entry count
constexpr NameTable kVersionNames{kFirstVersionName, 4};
constexpr NameTable kEditionNames{kFirstEditionName, 3};

// Unknown text gives 0.
int FromTable(const NameTable& table, const std::wstring& text)
{
  // The result is the offset within the table, not the position in kQuizSettingsNames: the text at
  // position 20 gives edition 1.
  for (int i = 0; i < table.second; ++i)
    if (kQuizSettingsNames[table.first + i] == text) return i;
  return 0;
}

// A value outside the table is written as its first entry.
std::wstring ToTable(const NameTable& table, int value)
{
  // Edition 2 gives position 19 + 2 = 21; edition 7 is outside the table and gives 19.
  return Name(table.first + (value >= 0 && value < table.second ? value : 0));
}

// Calls `read` with the text of the parent's first child of that name, when there is one.
template <typename Read>
void ReadChild(const xmldoc::CXmlNode& parent, std::size_t name, Read read)
{
  // An absent child leaves the setting as it was, which after LoadFromFile's Reset means the
  // default.
  if (const auto child = parent.FindChild(Name(name), 0)) read(child->GetText());
}

void AddChild(const boost::shared_ptr<xmldoc::CXmlNode>& parent, std::size_t name, const std::wstring& text)
{
  parent->AddChild(Name(name))->SetText(text);
}

boost::shared_ptr<xmldoc::CXmlDocument> MakeDocument(const CQuizSpecificSettings& settings)
{
  const auto document = xmldoc::CXmlDocument::Create(false);
  settings.WriteToXml(document->CreateRootNode(Name(kRoot)));
  return document;
}

}  // namespace

void CQuizSpecificSettings::Reset()
{
  tags_.clear();
  description_.clear();
  // The title is not part of the XML, so a load leaves it empty.
  quizTitle_.clear();
  fileName_.clear();
  // Whoever still shares the old record keeps it.
  lms_ = std::make_shared<CLmsSettingsEx>();
  lms_->SetLmsVersion(kDefaultLmsVersion);
  lms_->SetScormEdition(kDefaultScormEdition);
  loadedFromFile_ = false;
}

bool CQuizSpecificSettings::LoadFromFile(const std::wstring& path)
{
  // Resetting first means that a file that cannot be loaded leaves the defaults and a false
  // loadedFromFile_, not the previous quiz's values.
  Reset();
  try {
    const auto document = xmldoc::CXmlDocument::Create(false);
    if (!document->Load(path)) return false;
    // The root's name is not checked.
    return ReadFromXml(document->GetRootNode());
  } catch (...) {
    return false;
  }
}

// Overwrites only what the XML holds and does not reset first; that is left to the caller. If an
// exception cuts it short, the values read so far remain and loadedFromFile_ is not set.
bool CQuizSpecificSettings::ReadFromXml(const boost::shared_ptr<xmldoc::CXmlNode>& root)
{
  try {
    if (!root) return false;
    // The file comes from outside and the name becomes a folder: keep it one plain name.
    ReadChild(*root, kFileNamePublish, [&](const std::wstring& text) { fileName_ = kmtutils::MakeValidFileName(text); });
    if (const auto online = root->FindChild(Name(kOnline), 0)) {
      ReadChild(*online, kTags, [&](const std::wstring& text) { tags_ = text; });
      ReadChild(*online, kOnlineDescription,
                [&](const std::wstring& text) { description_ = kmtutils::ReplaceAll(text, L"\n", L"\r\n"); });
    }
    if (const auto lms = root->FindChild(Name(kLms), 0)) {
      CLmsSettingsEx& record = *lms_;
      ReadChild(*lms, kVersion, [&](const std::wstring& text) { record.SetLmsVersion(FromTable(kVersionNames, text)); });
      ReadChild(*lms, kEdition,
                [&](const std::wstring& text) { record.SetScormEdition(FromTable(kEditionNames, text)); });
      ReadChild(*lms, kCourseTitle, [&](const std::wstring& text) { record.SetCourseTitle(text); });
      ReadChild(*lms, kLessonTitle, [&](const std::wstring& text) { record.SetLessonTitle(text); });
      ReadChild(*lms, kLmsDescription, [&](const std::wstring& text) { record.SetDescription(text); });
      ReadChild(*lms, kKeywords, [&](const std::wstring& text) { record.SetKeywords(text); });
      ReadChild(*lms, kCourseIdentifier, [&](const std::wstring& text) { record.SetCourseId(text); });
      ReadChild(*lms, kCourseCreator, [&](const std::wstring& text) { record.SetCourseCreator(text); });
      ReadChild(*lms, kReportStatus, [&](const std::wstring& text) {
        // The statuses 0 to 3 are kept; 7 or -1, for example, becomes kReportOptionsDerive.
        const std::int32_t status = kmtutils::ToInt(text);
        record.SetReportOptions(status >= 0 && status <= 3 ? static_cast<std::uint32_t>(status)
                                                           : libscorm::kReportOptionsDerive);
      });
    }
    // Set last, so only a completed read counts. CSettingsStandalone then leaves the quiz's LMS
    // values alone instead of loading them from the registry.
    loadedFromFile_ = true;
    return true;
  } catch (...) {
    return false;
  }
}

void CQuizSpecificSettings::WriteToXml(const boost::shared_ptr<xmldoc::CXmlNode>& root) const
{
  AddChild(root, kFileNamePublish, fileName_);
  const auto online = root->AddChild(Name(kOnline));
  AddChild(online, kTags, tags_);
  // Undoes the line-break conversion of ReadFromXml: CR LF in memory, a single LF in the file.
  AddChild(online, kOnlineDescription, kmtutils::ReplaceAll(description_, L"\r\n", L"\n"));
  const auto lms = root->AddChild(Name(kLms));
  AddChild(lms, kVersion, ToTable(kVersionNames, lms_->GetLmsVersion()));
  AddChild(lms, kEdition, ToTable(kEditionNames, lms_->GetScormEdition()));
  AddChild(lms, kCourseTitle, lms_->GetCourseTitle());
  AddChild(lms, kLessonTitle, lms_->GetLessonTitle());
  AddChild(lms, kLmsDescription, lms_->GetDescription());
  AddChild(lms, kKeywords, lms_->GetKeywords());
  AddChild(lms, kCourseIdentifier, lms_->GetCourseId());
  AddChild(lms, kCourseCreator, lms_->GetCourseCreator());
  AddChild(lms, kReportStatus, std::to_wstring(lms_->GetReportOptions()));
}

bool CQuizSpecificSettings::SaveToFile(const std::wstring& path) const
{
  try {
    const std::wstring folder = kmtutils::GetFolderPath(path);
    if (!folder.empty() && !kmtutils::DirectoryExists(folder) && !kmtutils::CreateFolder(folder)) return false;
    // Save writes a temporary file beside the target and renames it over.
    MakeDocument(*this)->Save(path);
    return true;
  } catch (...) {
    return false;
  }
}

// A failure gives an empty string; no exception reaches the caller.
std::wstring CQuizSpecificSettings::ToXml() const
{
  try {
    return MakeDocument(*this)->GetXml(true);
  } catch (...) {
    return {};
  }
}

}  // namespace publish
