/*
 * Connects a stored LMS settings record to a view. Initialize fills the lists and fields from the
 * record, the index setters write a chosen list row back to it, and Validate checks the titles the
 * chosen kind needs. List rows and stored values are different numbers, so the helpers at the top
 * translate between them through the two tables. The record holds the current kind, and the
 * visibility rules read it from there, so the record has to be updated before they run.
 */
#include "publish/publish_lms.h"

#include <span>

#include <libi18n/global_translator.h>
#include <pyxtal_commons/message_boxes.h>

namespace publish {

namespace {

// The result points into the table itself, not to a copy, which is what lets IndexOf turn it into
// a row number by subtraction. Null means no entry has the value.
const LmsTableEntry* FindEntry(std::span<const LmsTableEntry> table, std::int32_t value)
{
  for (const LmsTableEntry& entry : table)
    if (entry.value == value) return &entry;
  return nullptr;
}

// The table index of a stored value, the first entry for one outside the table.
int IndexOf(std::span<const LmsTableEntry> table, std::int32_t value)
{
  const LmsTableEntry* entry = FindEntry(table, value);
  return entry == nullptr ? 0 : static_cast<int>(entry - table.data());
}

// An index outside the table, such as -1, gives the value of the first entry. The table must not
// be empty, because front() has no element to return then.
std::int32_t ValueAt(std::span<const LmsTableEntry> table, int index)
{
  return index >= 0 && static_cast<std::size_t>(index) < table.size() ? table[static_cast<std::size_t>(index)].value
                                                                        : table.front().value;
}

}  // namespace

// An unknown kind gets the first name, in line with the row IndexOf picks for it. Kind names are
// used as they stand, while edition names are keys for the translator.
std::wstring LmsKindName(std::int32_t version)
{
  const LmsTableEntry* entry = FindEntry(kLmsKinds, version);
  return entry == nullptr ? kLmsKinds[0].name : entry->name;
}

std::wstring ScormEditionName(std::int32_t edition)
{
  const LmsTableEntry* entry = FindEntry(kScormEditions, edition);
  return libi18n::TranslateString(entry == nullptr ? kScormEditions[0].name : entry->name);
}

std::wstring LmsCourseTypeText(std::int32_t version, std::int32_t edition)
{
  std::wstring text = LmsKindName(version);
  if (version == libscorm::kLmsScorm2004) text += L" " + ScormEditionName(edition);
  return text;
}

// Builds a two-bit value: 2 is added unless success is 2, and 1 is added unless failure is 3. So
// success 0 with failure 3 gives 2, and success 2 with failure 1 gives 1. Initialize applies the
// reverse mapping when it selects the two statuses.
std::uint32_t ReportOptionsFor(int success, int failure)
{
  return (success == 2 ? 0u : 2u) + (failure == 3 ? 0u : 1u);
}

template <class TInterface, class TListener>
void CPublishControllerLms<TInterface, TListener>::SetCourseTypeIndex(int index)
{
  // The record is written first because both rules below read the kind back from it.
  record_->SetLmsVersion(ValueAt(kLmsKinds, index));
  ApplyEditionRule();
  ApplyKindRules();
}

template <class TInterface, class TListener>
void CPublishControllerLms<TInterface, TListener>::SetEditionIndex(int index)
{
  record_->SetScormEdition(ValueAt(kScormEditions, index));
}

template <class TInterface, class TListener>
void CPublishControllerLms<TInterface, TListener>::ApplyEditionRule()
{
  if (view_ == nullptr) return;
  // The edition list needs a flag of exactly 1, whereas the course type list in Initialize appears
  // for any nonzero flag.
  view_->ShowEditionList(editionFlag_ == 1 && record_->GetLmsVersion() == libscorm::kLmsScorm2004);
}

template <class TInterface, class TListener>
void CPublishControllerLms<TInterface, TListener>::ApplyKindRules()
{
  if (view_ == nullptr) return;
  const std::int32_t kind = record_->GetLmsVersion();
  if (kind == libscorm::kLmsScorm12) {
    view_->ShowScorm12Fields(true);
  } else if (kind == libscorm::kLmsScorm2004) {
    view_->ShowScorm2004Fields(true);
  } else {
    view_->ShowScorm2004Fields(false);
    view_->ShowScorm12Fields(false);
  }
  // These two run for every kind, so moving away from AICC or Blackboard also hides what belonged
  // to it.
  view_->ShowAiccFields(kind == libscorm::kLmsAicc);
  view_->ShowBlackboardLayout(kind == libscorm::kLmsBlackboard);
}

template <class TInterface, class TListener>
void CPublishControllerLms<TInterface, TListener>::Initialize()
{
  if (view_ == nullptr) return;
  std::vector<std::wstring> kinds;
  for (const LmsTableEntry& entry : kLmsKinds) kinds.emplace_back(entry.name);
  view_->FillCourseTypes(kinds);
  view_->SelectCourseType(IndexOf(kLmsKinds, record_->GetLmsVersion()));
  ApplyKindRules();

  std::vector<std::wstring> editions;
  for (const LmsTableEntry& entry : kScormEditions) editions.push_back(libi18n::TranslateString(entry.name));
  view_->FillEditions(editions);
  view_->SelectEdition(IndexOf(kScormEditions, record_->GetScormEdition()));
  view_->ShowCourseTypeList(editionFlag_ != 0);
  ApplyEditionRule();
  // With flag 0 the course type cannot be picked from a list, so the kind and edition are shown as
  // fixed text instead.
  if (editionFlag_ == 0) {
    view_->SetCourseTypeText(LmsCourseTypeText(record_->GetLmsVersion(), record_->GetScormEdition()));
    view_->ShowCourseTypeText(true);
  }

  view_->SetCourseTitle(record_->GetCourseTitle());
  view_->SetLessonTitle(record_->GetLessonTitle());
  view_->SetDescription(record_->GetDescription());
  view_->SetKeywords(record_->GetKeywords());
  view_->SetCourseIdentifier(record_->GetCourseId());
  view_->SetCourseCreator(record_->GetCourseCreator());

  // A value still to be derived is shown as derived and stays stored as it is.
  std::uint32_t report = record_->GetReportOptions();
  if (report == libscorm::kReportOptionsDerive) DeriveReportStatus(report);
  // Reads the two bits back: 3 selects 0 and 1, 2 selects 0 and 3, and 0 selects 2 and 3.
  view_->SelectSuccessStatus(report == 0 || report == 1 ? 2 : 0);
  view_->SelectFailureStatus(report == 0 || report == 2 ? 3 : 1);
}

template <class TInterface, class TListener>
bool CPublishControllerLms<TInterface, TListener>::Validate()
{
  const ui::HWND owner = view_ != nullptr ? view_->GetPageWindow() : nullptr;
  if (record_->GetCourseTitle().empty()) {
    // The page is brought up before the message and the focus call, so the user sees the field
    // that needs filling. Returning here means one message per call.
    if (listener_ != nullptr) listener_->ShowPage(cookie_);
    pyxtal_commons::ShowCourseTitleEmpty(owner);
    if (view_ != nullptr) view_->FocusCourseTitle();
    return false;
  }
  const std::int32_t kind = record_->GetLmsVersion();
  // These two kinds need only the course title, so an empty lesson title passes.
  if (kind == libscorm::kLmsAicc || kind == libscorm::kLmsBlackboard) return true;
  if (record_->GetLessonTitle().empty()) {
    if (listener_ != nullptr) listener_->ShowPage(cookie_);
    pyxtal_commons::ShowLessonTitleEmpty(owner);
    if (view_ != nullptr) view_->FocusLessonTitle();
    return false;
  }
  return true;
}

// The member templates are defined in this source file, so another pair of interfaces needs its
// own instantiation here to link.
template class CPublishControllerLms<IPublishControllerLms, IPublishControllerListener>;

// Keeps a pointer to the quiz settings, which must therefore outlive the controller.
CPublishControllerLmsLumbrel::CPublishControllerLmsLumbrel(IQuizSpecificSettings& quizSettings, std::uint8_t editionFlag)
    : CPublishControllerLms(quizSettings.GetLmsSettings(), editionFlag), quizSettings_(&quizSettings)
{
}

// A survey reports neither status (0) and a graded quiz both (3). Other quiz types leave the value
// as it came in.
void CPublishControllerLmsLumbrel::DeriveReportStatus(std::uint32_t& value)
{
  const std::wstring& type = quizSettings_->GetQuizType();
  if (type == L"survey")
    value = 0;
  else if (type == L"graded")
    value = 3;
}

}  // namespace publish
