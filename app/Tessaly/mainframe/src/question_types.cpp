/*
 * Constant tables describing the question kinds, handed out as read-only spans. Graded kinds have
 * one table; survey kinds have two, with the same twelve entries in different orders. Both survey
 * tables are assembled from shared macro fragments, so an entry is written once and cannot differ
 * between them. Users may pick entries by position, as the reduced frame does with the first
 * graded kinds and the survey kinds from index 1, so order is part of the contract.
 */
#include "mainframe/question_types.h"

namespace mainframe {
namespace {

// The commands keep the editor movie's spellings ("addMultipleResponce").
constexpr QuestionType kGraded[] = {
    {L"truefalseBtnId", L"addTrueFalse", L"IDS_RB_BTN_TRUEFALSE", L"IDS_RB_TEXT_TRUEFALSE", L"IDS_RB_DESC_TRUEFALSE",
     2011, 2066},
    {L"multchoiceBtnId", L"addMultipleChoice", L"IDS_RB_BTN_MULTCHOICE", L"IDS_RB_TEXT_MULTCHOICE",
     L"IDS_RB_DESC_MULTCHOICE", 2019, 2071},
    {L"multresponseBtnId", L"addMultipleResponce", L"IDS_RB_BTN_MULTRESPONSE", L"IDS_RB_TEXT_MULTRESPONSE",
     L"IDS_RB_DESC_MULTRESPONSE", 2021, 2073},
    {L"typeinBtnId", L"addTypeIn", L"IDS_RB_BTN_TYPEIN", L"IDS_RB_TEXT_TYPEIN", L"IDS_RB_DESC_TYPEIN", 2025, 2077},
    {L"matchingBtnId", L"addMatching", L"IDS_RB_BTN_MATCHING", L"IDS_RB_TEXT_MATCHING", L"IDS_RB_DESC_MATCHING",
     2018, 2070},
    {L"sequenceBtnId", L"addSequence", L"IDS_RB_BTN_SEQUENCE", L"IDS_RB_TEXT_SEQUENCE", L"IDS_RB_DESC_SEQUENCE",
     2023, 2075},
    {L"numericBtnId", L"addNumeric", L"IDS_RB_BTN_NUMERIC", L"IDS_RB_TEXT_NUMERIC", L"IDS_RB_DESC_NUMERIC", 2022,
     2074},
    {L"fillblankBtnId", L"addFillInTheBlank", L"IDS_RB_BTN_FILLBLANK", L"IDS_RB_TEXT_FILLBLANK",
     L"IDS_RB_DESC_FILLBLANK", 2016, 2068},
    {L"multchoicetextBtnId", L"addMultiplceChoiceText", L"IDS_RB_BTN_MULTCHOICETEXT", L"IDS_RB_TEXT_MULTCHOICETEXT",
     L"IDS_RB_DESC_MULTCHOICETEXT", 2020, 2072},
    {L"wordbankBtnId", L"addWordBank", L"IDS_RB_BTN_WORDBANK", L"IDS_RB_TEXT_WORDBANK", L"IDS_RB_DESC_WORDBANK", 2024,
     2076},
    {L"hotspotBtnId", L"addHotspot", L"IDS_RB_BTN_HOTSPOT", L"IDS_RB_TEXT_HOTSPOT", L"IDS_RB_DESC_HOTSPOT", 2017,
     2069},
};

// A complete braced entry without a trailing comma, because the arrays that use it supply the
// separators. It is kept apart from the other survey entries since its position is the one thing
// that varies between the two orders.
#define TESSALY_ESSAY                                                                                            \
  {                                                                                                              \
    L"essayBtnId", L"addEssay", L"IDS_RB_BTN_ESSAY", L"IDS_RB_TEXT_ESSAY", L"IDS_RB_DESC_ESSAY", 2015, 2067 \
  }
// Expands to nine comma-separated entries, again with no comma at the end. Likert scale must stay
// first and yes/no, pick one and pick many directly after it, since the reduced frame skips one
// entry and reads on from there. The first number in an entry may match a graded one, as 2011 does
// for yes/no and true/false, while the second number is different in every entry of this file.
#define TESSALY_SURVEY_FIRST_NINE                                                                                   \
  {L"likertscaleBtnId", L"addLikertScale", L"IDS_RB_BTN_LIKERTSCALE", L"IDS_RB_TEXT_LIKERTSCALE",                  \
   L"IDS_RB_DESC_LIKERTSCALE", 2050, 2108},                                                                         \
      {L"yesNoBtnId", L"addYesNo", L"IDS_RB_BTN_YESNO", L"IDS_RB_TEXT_YESNO", L"IDS_RB_DESC_YESNO", 2011, 2109},    \
      {L"pickOneBtnId", L"addPickOne", L"IDS_RB_BTN_PICKONE", L"IDS_RB_TEXT_PICKONE", L"IDS_RB_DESC_PICKONE", 2019, \
       2083},                                                                                                       \
      {L"pickManyBtnId", L"addPickMany", L"IDS_RB_BTN_PICKMANY", L"IDS_RB_TEXT_PICKMANY", L"IDS_RB_DESC_PICKMANY",  \
       2021, 2085},                                                                                                 \
      {L"shortAnswerBtnId", L"addShortAnswer", L"IDS_RB_BTN_SHORTANSWER", L"IDS_RB_TEXT_SHORTANSWER",               \
       L"IDS_RB_DESC_SHORTANSWER", 2025, 2088},                                                                     \
      {L"numericSurveyBtnId", L"addNumericSurvey", L"IDS_RB_BTN_SURVEY_NUMERIC", L"IDS_RB_TEXT_SURVEY_NUMERIC",     \
       L"IDS_RB_DESC_SURVEY_NUMERIC", 2022, 2086},                                                                  \
      {L"rankingBtnId", L"addRanking", L"IDS_RB_BTN_RANKING", L"IDS_RB_TEXT_RANKING", L"IDS_RB_DESC_RANKING", 2023, \
       2089},                                                                                                       \
      {L"matchingSurveyBtnId", L"addMatchingSurvey", L"IDS_RB_BTN_SURVEY_MATCHING", L"IDS_RB_TEXT_SURVEY_MATCHING", \
       L"IDS_RB_DESC_SURVEY_MATCHING", 2018, 2082},                                                                 \
      {L"whichWordBtnId", L"addWhichWord", L"IDS_RB_BTN_WHICH_WORD", L"IDS_RB_TEXT_WHICH_WORD",                     \
       L"IDS_RB_DESC_WHICH_WORD", 2024, 2087}
// These two follow essay in one table and precede it in the other. A new survey kind added to
// either fragment reaches both tables.
#define TESSALY_SURVEY_LAST_TWO                                                                                     \
  {L"fillblankSurveyBtnId", L"addFillInTheBlankSurvey", L"IDS_RB_BTN_FILLBLANK_SURVEY",                            \
   L"IDS_RB_TEXT_FILLBLANK_SURVEY", L"IDS_RB_DESC_FILLBLANK_SURVEY", 2016, 2081},                                   \
      {L"multchoicetextSurveyBtnId", L"addMultiplceChoiceTextSurvey", L"IDS_RB_BTN_MULTCHOICETEXT_SURVEY",          \
       L"IDS_RB_TEXT_MULTCHOICETEXT_SURVEY", L"IDS_RB_DESC_MULTCHOICETEXT_SURVEY", 2020, 2084}

// Essay lands at index 9 here, after the nine shared entries, with the last two at 10 and 11.
constexpr QuestionType kSurvey[] = {TESSALY_SURVEY_FIRST_NINE, TESSALY_ESSAY, TESSALY_SURVEY_LAST_TWO};
// In menu order the last two move up to 9 and 10, and essay closes the list at 11. Indices 0 to 8
// agree with kSurvey, so a position from 9 onwards is not interchangeable between the tables.
constexpr QuestionType kSurveyMenu[] = {TESSALY_SURVEY_FIRST_NINE, TESSALY_SURVEY_LAST_TWO, TESSALY_ESSAY};

#undef TESSALY_ESSAY
#undef TESSALY_SURVEY_FIRST_NINE
#undef TESSALY_SURVEY_LAST_TWO

}  // namespace

// The span takes its length from the array, so added rows are picked up without a separate count.
// The arrays have static storage duration, so callers may keep the span without copying the
// entries.
std::span<const QuestionType> GradedQuestionTypes() { return kGraded; }
std::span<const QuestionType> SurveyQuestionTypes() { return kSurvey; }
std::span<const QuestionType> SurveyMenuTypes() { return kSurveyMenu; }

}  // namespace mainframe
