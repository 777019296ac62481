#pragma once
// A slide's question text or feedback: plain text, or formatted text whose plain text is
// computed on first demand and kept.

#include <memory>
#include <string>

#include "kmtutils/htmlparser/formatted_text.h"

namespace libquizdom {

class ITextRange {
public:
  virtual std::wstring GetText() const = 0;
  // Plain text; any formatted text is dropped.
  virtual void SetText(const std::wstring& text) = 0;
  virtual bool HasFormattedText() const = 0;
  // std::logic_error "this TextRange has no formatted text". The reference lasts until the
  // next SetText or SetFormattedText.
  virtual const kmtutils::htmlparser::IFormattedText& GetFormattedText() const = 0;
  // Keeps a deep copy; the caller keeps its own. When the copy fails the range is unchanged.
  virtual void SetFormattedText(const kmtutils::htmlparser::IFormattedText& text) = 0;
  virtual ~ITextRange() = default;
};

// GetText fills its cache inside a const call: not even reading is safe from two threads.
class CTextRange : public ITextRange {
public:
  explicit CTextRange(const std::wstring& text = std::wstring());
  ~CTextRange() override;
  CTextRange(const CTextRange&) = delete;
  CTextRange& operator=(const CTextRange&) = delete;

  std::wstring GetText() const override;
  void SetText(const std::wstring& text) override;
  bool HasFormattedText() const override { return formatted_ != nullptr; }
  const kmtutils::htmlparser::IFormattedText& GetFormattedText() const override;
  void SetFormattedText(const kmtutils::htmlparser::IFormattedText& text) override;

private:
  std::unique_ptr<kmtutils::htmlparser::IFormattedText> formatted_;
  mutable bool plain_text_current_ = true;
  mutable std::wstring plain_text_;
};

}  // namespace libquizdom
