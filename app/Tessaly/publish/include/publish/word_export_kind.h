#pragma once
// The Word export's index of a slide's kind, shared by its body dispatch, its type names and its
// feedback tables.

#include "libquizdom/slides.h"

// The 24 kinds, in the order of the index.
enum EWordExportQuestionKind : int {
  kWordExportTrueFalse = 0,
  kWordExportMultipleChoice,
  kWordExportMultipleResponse,
  kWordExportTypeIn,
  kWordExportMatching,
  kWordExportSequence,
  kWordExportNumeric,
  kWordExportFillInTheBlank,
  kWordExportMultipleChoiceText,
  kWordExportWordBank,
  kWordExportEssay,
  kWordExportHotspot,
  kWordExportLikertScale,
  kWordExportYesNo,
  kWordExportPickOne,
  kWordExportPickMany,
  kWordExportShortAnswer,
  kWordExportNumericSurvey,
  kWordExportRanking,
  kWordExportMatchingSurvey,
  kWordExportWhichWord,
  kWordExportBlankSlide,
  kWordExportFillInTheBlankSurvey,
  kWordExportMultipleChoiceTextSurvey,
  kWordExportKindCount
};

// The index of the first kind interface, in index order, that the slide implements; a slide of
// none of them counts as a blank slide.
int GetWordExportQuestionKind(const libquizdom::IBasicSlide& slide);
