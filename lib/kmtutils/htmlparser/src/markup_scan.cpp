#include "markup_scan.h"

namespace kmtutils::htmlparser::detail {
namespace {

// RapidXml's character tables, for the characters up to U+00FF that the buffer holds.
bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; }

bool IsNameChar(wchar_t c) { return c != 0 && !IsSpace(c) && c != L'/' && c != L'>' && c != L'?'; }

bool IsAttributeNameChar(wchar_t c)
{
  return c != 0 && !IsSpace(c) && c != L'!' && c != L'/' && c != L'<' && c != L'=' && c != L'>' && c != L'?';
}

class CScanner {
public:
  CScanner(wchar_t* buffer, std::size_t maxDepth) : t_(buffer), maxDepth_(maxDepth) {}

  ScanResult Run()
  {
    if (t_[0] == L'\xEF' && t_[1] == L'\xBB' && t_[2] == L'\xBF') t_ += 3;
    while (result_.status == ScanStatus::kWellFormed) {
      if (depth_ == 0) {
        SkipSpace();
        if (*t_ == 0) break;
        if (*t_ != L'<') {
          Fail();
          break;
        }
        ++t_;
        Node();
      } else {
        Content();
      }
    }
    return result_;
  }

private:
  void Fail() { result_.status = ScanStatus::kMalformed; }

  void SkipSpace()
  {
    while (IsSpace(*t_)) ++t_;
  }

  // Up to and past `end`; a failure at the end of the data.
  void SkipPast(const wchar_t* end)
  {
    for (;;) {
      std::size_t i = 0;
      while (end[i] != 0 && t_[i] == end[i]) ++i;
      if (end[i] == 0) {
        t_ += i;
        return;
      }
      if (*t_ == 0) {
        Fail();
        return;
      }
      ++t_;
    }
  }

  bool Follows(const wchar_t* text) const
  {
    for (std::size_t i = 0; text[i] != 0; ++i)
      if (t_[i] != text[i]) return false;
    return true;
  }

  // After "<": a declaration, processing instruction, comment, CDATA section, DOCTYPE or
  // other "<!" construct, or an element.
  void Node()
  {
    if (*t_ == L'?') {
      // The XML declaration and processing instructions both end at "?>".
      ++t_;
      SkipPast(L"?>");
      return;
    }
    if (*t_ == L'!') {
      if (Follows(L"!--")) {
        t_ += 3;
        SkipPast(L"-->");
      } else if (Follows(L"![CDATA[")) {
        t_ += 8;
        SkipPast(L"]]>");
        ++result_.cdataNodes;
      } else if (Follows(L"!DOCTYPE") && IsSpace(t_[8])) {
        t_ += 9;
        Doctype();
      } else {
        ++t_;
        while (*t_ != L'>') {
          if (*t_ == 0) return Fail();
          ++t_;
        }
        ++t_;
      }
      return;
    }
    Element();
  }

  void Doctype()
  {
    while (*t_ != L'>') {
      if (*t_ == 0) return Fail();
      if (*t_ != L'[') {
        ++t_;
        continue;
      }
      ++t_;
      for (int brackets = 1; brackets > 0; ++t_) {
        if (*t_ == L'[') ++brackets;
        if (*t_ == L']') --brackets;
        if (*t_ == 0) return Fail();
      }
    }
    ++t_;
  }

  void Element()
  {
    const wchar_t* name = t_;
    while (IsNameChar(*t_)) ++t_;
    if (t_ == name) return Fail();
    SkipSpace();
    while (IsAttributeNameChar(*t_)) {
      ++t_;
      while (IsAttributeNameChar(*t_)) ++t_;
      SkipSpace();
      if (*t_ != L'=') return Fail();
      ++t_;
      SkipSpace();
      const wchar_t quote = *t_;
      if (quote != L'\'' && quote != L'"') return Fail();
      ++t_;
      while (*t_ != 0 && *t_ != quote) ++t_;
      if (*t_ != quote) return Fail();
      ++t_;
      SkipSpace();
    }
    if (*t_ == L'>') {
      ++t_;
      ++result_.elements;
      if (++depth_ > maxDepth_) result_.status = ScanStatus::kTooDeep;
    } else if (*t_ == L'/') {
      ++t_;
      if (*t_ != L'>') return Fail();
      ++t_;
      ++result_.elements;
    } else {
      Fail();
    }
  }

  // One step inside an open element: a run of text, a child node or the closing tag.
  void Content()
  {
    wchar_t* start = t_;
    SkipSpace();
    wchar_t next = *t_;
    if (next == L'<' && t_ != start) {
      // RapidXml would skip this white space; a neutral first character makes it text.
      *start = kNeutralChar;
      next = kNeutralChar;
    }
    if (next != L'<' && next != 0) {
      // Text runs from the start of the content, white space included, up to "<".
      t_ = start;
      while (*t_ != 0 && *t_ != L'<') ++t_;
      ++result_.dataNodes;
      next = *t_;
    }
    if (next == 0) return Fail();
    if (t_[1] == L'/') {
      // Closing tag; its name is not compared with the element's.
      t_ += 2;
      while (IsNameChar(*t_)) ++t_;
      SkipSpace();
      if (*t_ != L'>') return Fail();
      ++t_;
      --depth_;
      return;
    }
    ++t_;
    Node();
  }

  wchar_t* t_;
  std::size_t maxDepth_;
  std::size_t depth_ = 0;
  ScanResult result_;
};

}  // namespace

ScanResult ScanMarkup(wchar_t* buffer, std::size_t maxDepth) { return CScanner(buffer, maxDepth).Run(); }

}  // namespace kmtutils::htmlparser::detail
