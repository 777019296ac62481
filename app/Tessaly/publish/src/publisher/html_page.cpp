/*
 * Fills an HTML page template with a movie's title, colour, size and file names, and names the
 * accompanying prompt script.
 */
#include "publish/html_page.h"

#include "kmtutils/encoding.h"
#include "kmtutils/placeholders.h"
#include "kmtutils/text.h"

namespace publish {

namespace {

constexpr wchar_t kPageBaseName[] = L"index";

// Auto size ignores the number and gives "100%"; otherwise 640 gives "640".
std::wstring Dimension(bool autoSize, int value) { return autoSize ? L"100%" : kmtutils::IntToWString(value); }

}  // namespace

// Yields "index_fixprompt.js" for the present base name.
std::wstring GetFixPromptScriptName() { return kmtutils::ReplaceAll(kPageBaseName, L" ", L"_") + L"_fixprompt.js"; }

std::string FillHtmlPageTemplate(const std::string& pageTemplate, const HtmlPageValues& values)
{
  const kmtutils::PlaceholderMap fields = {
      {L"{QUIZ_TITLE}", kmtutils::EscapeXml(values.title)},
      {L"{BACKGROUND_COLOR}", kmtutils::ColorToHtml(values.backgroundColor)},
      {L"{MOVIE_WIDTH}", Dimension(values.autoSize, values.width)},
      {L"{MOVIE_HEIGHT}", Dimension(values.autoSize, values.height)},
      {L"{SWF_MOVIE_PATH}", values.movieFileName},
      {L"{JS_MOVIE_PATH}", values.scriptFileName},
  };
  // The placeholder keys are wide strings, so the UTF-8 template is widened for the replacement
  // and converted back.
  std::wstring text = kmtutils::Utf8ToWString(pageTemplate);
  return kmtutils::WStringToUtf8(kmtutils::ReplacePlaceholders(text, fields));
}

}  // namespace publish
