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

// A string constant holds at most this many UTF-16 code units of the XML text, and a
// function at most this many constants, which keeps every literal and function of the
// generated code short.
constexpr std::size_t kScriptStringPortionLength = 1024;
constexpr std::size_t kScriptPortionsPerFunction = 41;

// The text between double quotes, escaped for an ActionScript string literal.
std::wstring MakeScriptStringLiteral(const std::wstring& text);

// The text cut, in order and with no regard to characters or markup, into pieces of at most
// kScriptStringPortionLength UTF-16 code units, each as a string literal. A surrogate pair
// cut at a piece's edge travels as two "\uXXXX" escapes, one per piece, which the string
// concatenation of the running script joins again.
std::vector<std::wstring> MakeScriptStringPortions(const std::wstring& text);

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

  // The main class with one script at frame 0: the initDesc functions when the XML needs
  // more than 40 string constants, then initQuiz. The report template is not part of it; the
  // module generator passes an empty text.
  std::shared_ptr<IMainClass> GenerateSource(const std::wstring& quizXml,
                                             const std::wstring& reportTemplateXml) override;
  // The include file's code, which declares reportTemplate and appends the template's text.
  std::wstring GenerateReportTemplateCode(const std::wstring& reportTemplateXml) override;
};

}  // namespace libLumbrel
