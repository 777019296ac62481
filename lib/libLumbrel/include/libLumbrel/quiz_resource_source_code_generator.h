#pragma once
// ActionScript 2 code of the quiz player movie: initQuiz, which rebuilds the player quiz XML
// from string constants and starts the player core, and the report template's include file.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "libLumbrel/publishing_interfaces.h"

namespace libLumbrel {

// A string constant of the report template include holds at most this many UTF-16 code units.
constexpr std::size_t kScriptStringPortionLength = 1024;
// A string constant of the quiz XML holds at most this many bytes of UTF-8, as the movie stores
// it: an action, and a function's code, hold at most 64 KiB.
constexpr std::size_t kQuizXmlPortionBytes = 60000;

// The text between double quotes, escaped for an ActionScript string literal.
std::wstring MakeScriptStringLiteral(const std::wstring& text);

// The text cut, in order and with no regard to characters or markup, into pieces of at most
// kScriptStringPortionLength UTF-16 code units, each as a string literal. A surrogate pair
// cut at a piece's edge travels as two "\uXXXX" escapes, one per piece, which the string
// concatenation of the running script joins again.
std::vector<std::wstring> MakeScriptStringPortions(const std::wstring& text);

// The text cut, in order, into pieces of at most kQuizXmlPortionBytes bytes of UTF-8, each as a
// string literal; a surrogate pair is never cut.
std::vector<std::wstring> MakeQuizXmlPortions(const std::wstring& text);

class CQuizResourceSourceCodeGenerator : public IQuizResourceSourceCodeGenerator {
public:
  class CMainClass : public IMainClass {
  public:
    std::map<int, std::wstring> GetFrameScripts() const override { return frameScripts_; }
    void SetFrameScript(int frame, const std::wstring& script) override { frameScripts_[frame] = script; }

  private:
    std::map<int, std::wstring> frameScripts_;
  };

  CQuizResourceSourceCodeGenerator() = default;

  // The main class with one script at frame 0: initQuiz, which joins the XML's string
  // constants once; when it needs more than one, each is returned by an initDesc function
  // defined before it. The report template is not part of it; the
  // module generator passes an empty text.
  std::shared_ptr<IMainClass> GenerateSource(const std::wstring& quizXml,
                                             const std::wstring& reportTemplateXml) override;
  // The include file's code, which declares reportTemplate and appends the template's text.
  std::wstring GenerateReportTemplateCode(const std::wstring& reportTemplateXml) override;
};

}  // namespace libLumbrel
