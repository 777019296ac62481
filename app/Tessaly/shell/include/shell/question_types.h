#pragma once
// What a quiz holds, by slide kind: the program's own number of each kind and the test for
// graded questions.

#include <libquizdom/questions.h>
#include <libquizdom/slides.h>

// The number of the slide's kind: 1 to 23 for the questions, 0 for a blank slide. Throws
// std::logic_error "unknown question type" for a slide of no known kind (or none).
int GetQuestionTypeCode(const libquizdom::IBasicSlide* slide);

// Whether the slide is one of the eleven graded kinds; false for survey questions, blank
// slides and no slide.
bool IsGradedQuestion(const libquizdom::IBasicSlide* slide);

// Whether any slide of the collection is a graded question.
bool HasGradedQuestion(const libquizdom::IQuestions& questions);
