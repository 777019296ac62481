// What a slide package reports, filled in when the package is built. A quiz package keeps
// this file as it is, so every value is read from a string that may still hold its field.
var SlidePackage = (function () {
  function filled(text) {
    return text.charAt(0) !== "{";
  }
  function number(text) {
    return filled(text) ? parseFloat(text) : 0;
  }
  var quizzesText = "{QUIZZES}";
  return {
    title: "{TITLE}",
    version: "{VERSION}",
    slidesWeight: number("{RATE_SLIDES_WEIGHT}"),
    slidesToView: number("{RATE_SLIDES_COUNT}"),
    totalScore: number("{GRADE_TOTAL_SCORE}"),
    passingScore: number("{GRADE_PASSING_SCORE}"),
    // [[slide index, weight], ...] of the quiz slides that count.
    quizzes: filled(quizzesText) ? JSON.parse(quizzesText) : []
  };
})();
