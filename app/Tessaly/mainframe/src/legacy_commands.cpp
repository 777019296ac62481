/*
 * Maps the fixed command numbers of older quick-access lists to control identifiers and builds the
 * registry paths for the ribbon state and the settings. The numbers are data already stored on
 * users' machines, so an entry may be added but an existing number must keep its name.
 */
#include <utility>

#include <kmtutils/product_registry.h>

#include "mainframe/main_frame.h"

namespace mainframe {
namespace {

// The fixed numbering in which earlier runs saved their quick-access list.
constexpr std::pair<int, const wchar_t*> kLegacyCommands[] = {
    {40001, L"newBtnId"},
    {40002, L"newGradedBtnId"},
    {40003, L"newSurveyBtnId"},
    {40004, L"openBtnId"},
    {40005, L"saveBtnId"},
    {40006, L"saveasBtnId"},
    {40007, L"importBtnId"},
    {40008, L"exportBtnId"},
    {40009, L"publishBtnId"},
    {40010, L"closeBtnId"},
    {40011, L"exitBtnId"},
    {40012, L"previewBtnId"},
    {40013, L"previewQuestionBtnId"},
    {40014, L"previewQuizBtnId"},
    {40015, L"settingsBtnId"},
    {40016, L"cutBtnId"},
    {40017, L"copyBtnId"},
    {40018, L"pasteBtnId"},
    {40019, L"truefalseBtnId"},
    {40020, L"multchoiceBtnId"},
    {40021, L"multresponseBtnId"},
    {40022, L"typeinBtnId"},
    {40023, L"matchingBtnId"},
    {40024, L"sequenceBtnId"},
    {40025, L"numericBtnId"},
    {40026, L"fillblankBtnId"},
    {40027, L"multchoicetextBtnId"},
    {40028, L"wordbankBtnId"},
    {40029, L"hotspotBtnId"},
    {40030, L"likertscaleBtnId"},
    {40031, L"yesNoBtnId"},
    {40032, L"pickOneBtnId"},
    {40033, L"pickManyBtnId"},
    {40034, L"shortAnswerBtnId"},
    {40035, L"numericSurveyBtnId"},
    {40036, L"rankingBtnId"},
    {40037, L"matchingSurveyBtnId"},
    {40038, L"whichWordBtnId"},
    {40039, L"essayBtnId"},
    {40040, L"fillblankSurveyBtnId"},
    {40041, L"multchoicetextSurveyBtnId"},
    {40042, L"gradedMenuBtnId"},
    {40043, L"surveyMenuBtnId"},
    {40044, L"blankSlideBtnId"},
    {40045, L"duplicateBtnId"},
    {40046, L"feedbackComboId"},
    {40047, L"branchingComboId"},
    {40048, L"knowledgeBaseBtnId"},
    {40049, L"updateBtnId"},
    {40050, L"supportBtnId"},
    {40053, L"gotoSiteBtnId"},
    {40054, L"aboutBtnId"},
};
// The numbers run from 40001 to 40054 without 40051 and 40052, which gives 54 - 2 = 52 entries;
// the check catches a row lost in editing.
static_assert(std::size(kLegacyCommands) == 52);

std::wstring ProductKey() { return kmtutils::GetProductRegistryKey(kmtutils::kEditionProductType, L"6"); }

}  // namespace

// Searches the table from the top and returns an empty string for a number it lacks, such as
// 40051. InitQuickAccessToolbar drops such commands.
std::wstring GetLegacyControlName(int commandId)
{
  for (const auto& [id, name] : kLegacyCommands)
    if (id == commandId)
      return name;
  return {};
}

// Both paths hang below the same product key, so a change in ProductKey moves the two together.
std::wstring GetRibbonStateKey() { return ProductKey() + L"\\Preferences\\Workspace\\RibbonBar"; }

std::wstring GetSettingsKey() { return ProductKey() + L"\\Preferences\\Settings"; }

}  // namespace mainframe
