#pragma once
// The page written beside a published movie: one of two templates (HTML or XHTML) with six
// fields, and the script that activates the movie without a click.

#include <cstdint>
#include <string>

namespace publish {

// Resource numbers of the embedded templates.
constexpr int kHtmlPageTemplateId = 38009;
constexpr int kXhtmlPageTemplateId = 20070;
constexpr int kFixPromptScriptId = 38008;

struct HtmlPageValues {
  std::wstring title;
  std::uint32_t backgroundColor = 0;  // COLORREF, 0x00BBGGRR
  bool autoSize = false;
  int width = 0;
  int height = 0;
  std::wstring movieFileName;
  std::wstring scriptFileName;
};

// "index" with blanks made "_", then "_fixprompt.js".
std::wstring GetFixPromptScriptName();

// The template (UTF-8) with its fields filled in one pass: a value is never searched for
// another field, so a title holding "{SWF_MOVIE_PATH}" keeps it.
std::string FillHtmlPageTemplate(const std::string& pageTemplate, const HtmlPageValues& values);

}  // namespace publish
