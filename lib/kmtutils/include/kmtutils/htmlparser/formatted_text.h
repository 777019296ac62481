#pragma once
// The model of one Flash HTML text: text formats hold lists, lists hold paragraphs,
// paragraphs hold font tags and font tags hold styled text ranges. Texts and attribute values
// stay in their markup form ("&amp;" is not decoded); U+000B in a range stands for a line
// break of the source.

#include <memory>
#include <string>
#include <unordered_map>

#include <boost/noncopyable.hpp>

#include "kmtutils/htmlparser/collection.h"

namespace kmtutils::htmlparser {

constexpr wchar_t kLineBreakMarker = L'\v';

class IAttribute {
public:
  virtual ~IAttribute() = default;
  virtual std::wstring GetName() const = 0;
  // std::invalid_argument for an empty name.
  virtual void SetName(const std::wstring& name) = 0;
  virtual std::wstring GetValue() const = 0;
  virtual void SetValue(const std::wstring& value) = 0;
};

// Names are stored lower-cased and are unique; every lookup lower-cases the name first.
class IAttributes : public INonCopyableCollection<IAttribute> {
public:
  // Replaces the value of an attribute of that name in its place, or appends a new one.
  virtual IAttribute& SetAttribute(const std::wstring& name, const std::wstring& value) = 0;
  virtual bool HasAttribute(const std::wstring& name) const = 0;
  // std::invalid_argument when there is no attribute of that name.
  virtual IAttribute& GetAttribute(const std::wstring& name) = 0;
  virtual const IAttribute& GetAttribute(const std::wstring& name) const = 0;
};

// The character style of one text range. After SetLink at most one of url, mailto and event
// is set.
class IFontStyle {
public:
  virtual bool IsBold() const = 0;
  virtual void SetBold(bool bold) = 0;
  virtual bool IsItalic() const = 0;
  virtual void SetItalic(bool italic) = 0;
  virtual bool IsUnderline() const = 0;
  virtual void SetUnderline(bool underline) = 0;
  virtual std::wstring GetUrl() const = 0;
  virtual std::wstring GetEvent() const = 0;
  virtual std::wstring GetMailTo() const = 0;
  virtual void SetLink(const std::wstring& link) = 0;
  virtual std::wstring GetTarget() const = 0;
  virtual void SetTarget(const std::wstring& target) = 0;
  virtual ~IFontStyle() = default;
};

class ITextRange {
public:
  virtual IFontStyle& GetFontStyle() = 0;
  virtual const IFontStyle& GetFontStyle() const = 0;
  virtual std::wstring GetText() const = 0;
  virtual void SetText(const std::wstring& text) = 0;
  virtual ~ITextRange() = default;
};

class ITextRanges : public ICollection<boost::noncopyable, ITextRange> {
public:
  virtual ITextRange& AddTextRange(const std::wstring& text) = 0;
};

class IFontTag {
public:
  virtual ~IFontTag() = default;
  virtual ITextRanges& GetTextRanges() = 0;
  virtual const ITextRanges& GetTextRanges() const = 0;
  virtual IAttributes& GetAttributes() = 0;
  virtual const IAttributes& GetAttributes() const = 0;
};

class IFontTags : public INonCopyableCollection<IFontTag> {
public:
  // A new tag with a copy of each attribute of `tag`, in order, and no text ranges.
  virtual IFontTag& AddFontTagCopy(const IFontTag& tag) = 0;
  virtual IFontTag& AddFontTag() = 0;
};

class IParagraph {
public:
  virtual IFontTags& GetFontTags() = 0;
  virtual const IFontTags& GetFontTags() const = 0;
  virtual IAttributes& GetAttributes() = 0;
  virtual const IAttributes& GetAttributes() const = 0;
  virtual ~IParagraph() = default;
};

class IParagraphs : public INonCopyableCollection<IParagraph> {
public:
  virtual IParagraph& AddParagraph() = 0;
};

// A bulleted list stands for one "li" item; the paragraphs of a plain list are written
// without anything around them.
class IList {
public:
  virtual IParagraphs& GetParagraphs() = 0;
  virtual const IParagraphs& GetParagraphs() const = 0;
  virtual IAttributes& GetAttributes() = 0;
  virtual const IAttributes& GetAttributes() const = 0;
  virtual void SetBulleted(bool bulleted) = 0;
  virtual bool IsBulleted() const = 0;
  virtual bool IsBulleted() = 0;
  virtual ~IList() = default;
};

class ILists : public INonCopyableCollection<IList> {
public:
  virtual IList& AddList() = 0;
};

class ITextFormat {
public:
  virtual ILists& GetLists() = 0;
  virtual const ILists& GetLists() const = 0;
  virtual IAttributes& GetAttributes() = 0;
  virtual const IAttributes& GetAttributes() const = 0;
  virtual ~ITextFormat() = default;
};

class ITextFormats : public INonCopyableCollection<ITextFormat> {
public:
  virtual ITextFormat& AddTextFormat() = 0;
};

class IFormattedText {
public:
  virtual ~IFormattedText() = default;
  virtual const ITextFormats& GetTextFormats() const = 0;
  virtual ITextFormats& GetTextFormats() = 0;
  // A deep copy made by writing the text and parsing it again; std::runtime_error
  // "Error cloning formatted text" when the written text does not parse.
  virtual std::unique_ptr<IFormattedText> Clone() const = 0;
  // The plain text: the ranges of each paragraph with line breaks as line feeds, and a line
  // feed after each non-empty paragraph that is not the last of its list.
  virtual std::wstring GetText() const = 0;
};

class CAttribute : public IAttribute, boost::noncopyable {
public:
  // std::invalid_argument for an empty name.
  CAttribute(const std::wstring& name, const std::wstring& value);
  std::wstring GetName() const override { return name_; }
  void SetName(const std::wstring& name) override;
  std::wstring GetValue() const override { return value_; }
  void SetValue(const std::wstring& value) override { value_ = value; }

private:
  std::wstring name_;
  std::wstring value_;
};

class CAttributes : public CSmartPointerCollectionImpl<IAttributes, IAttribute, CAttribute> {
public:
  void Clear() override;
  IAttribute& SetAttribute(const std::wstring& name, const std::wstring& value) override;
  bool HasAttribute(const std::wstring& name) const override;
  IAttribute& GetAttribute(const std::wstring& name) override;
  const IAttribute& GetAttribute(const std::wstring& name) const override;

private:
  // Lower-cased name to its attribute; the items own the attributes.
  std::unordered_map<std::wstring, CAttribute*> index_;
};

class CFontStyle : public IFontStyle {
public:
  bool IsBold() const override { return bold_; }
  void SetBold(bool bold) override { bold_ = bold; }
  bool IsItalic() const override { return italic_; }
  void SetItalic(bool italic) override { italic_ = italic; }
  bool IsUnderline() const override { return underline_; }
  void SetUnderline(bool underline) override { underline_ = underline; }
  std::wstring GetUrl() const override { return url_; }
  std::wstring GetEvent() const override { return event_; }
  std::wstring GetMailTo() const override { return mailto_; }
  // "http://", "https://" or empty: url; "event:": event; "mailto:": mailto; anything else
  // is a url and gets "http://" in front. The prefixes are case-sensitive.
  void SetLink(const std::wstring& link) override;
  std::wstring GetTarget() const override { return target_; }
  void SetTarget(const std::wstring& target) override { target_ = target; }

private:
  bool bold_ = false;
  bool italic_ = false;
  bool underline_ = false;
  std::wstring url_;
  std::wstring mailto_;
  std::wstring event_;
  std::wstring target_;
};

class CTextRange : public ITextRange, boost::noncopyable {
public:
  explicit CTextRange(const std::wstring& text) : text_(text) {}
  IFontStyle& GetFontStyle() override { return style_; }
  const IFontStyle& GetFontStyle() const override { return style_; }
  std::wstring GetText() const override { return text_; }
  void SetText(const std::wstring& text) override { text_ = text; }

private:
  std::wstring text_;
  CFontStyle style_;
};

class CTextRanges : public CSmartPointerCollectionImpl<ITextRanges, ITextRange, CTextRange> {
public:
  ITextRange& AddTextRange(const std::wstring& text) override { return AddNewItem(text); }
};

class CFontTag : public IFontTag, boost::noncopyable {
public:
  ITextRanges& GetTextRanges() override { return ranges_; }
  const ITextRanges& GetTextRanges() const override { return ranges_; }
  IAttributes& GetAttributes() override { return attributes_; }
  const IAttributes& GetAttributes() const override { return attributes_; }

private:
  CAttributes attributes_;
  CTextRanges ranges_;
};

class CFontTags : public CSmartPointerCollectionImpl<IFontTags, IFontTag, CFontTag> {
public:
  IFontTag& AddFontTagCopy(const IFontTag& tag) override;
  IFontTag& AddFontTag() override { return AddNewItem(); }
};

class CParagraph : public IParagraph {
public:
  IFontTags& GetFontTags() override { return tags_; }
  const IFontTags& GetFontTags() const override { return tags_; }
  IAttributes& GetAttributes() override { return attributes_; }
  const IAttributes& GetAttributes() const override { return attributes_; }

private:
  CAttributes attributes_;
  CFontTags tags_;
};

class CParagraphs : public CSmartPointerCollectionImpl<IParagraphs, IParagraph, CParagraph> {
public:
  IParagraph& AddParagraph() override { return AddNewItem(); }
};

class CList : public IList {
public:
  IParagraphs& GetParagraphs() override { return paragraphs_; }
  const IParagraphs& GetParagraphs() const override { return paragraphs_; }
  IAttributes& GetAttributes() override { return attributes_; }
  const IAttributes& GetAttributes() const override { return attributes_; }
  void SetBulleted(bool bulleted) override { bulleted_ = bulleted; }
  bool IsBulleted() const override { return bulleted_; }
  bool IsBulleted() override { return bulleted_; }

private:
  CAttributes attributes_;
  bool bulleted_ = false;
  CParagraphs paragraphs_;
};

class CLists : public CSmartPointerCollectionImpl<ILists, IList, CList> {
public:
  IList& AddList() override { return AddNewItem(); }
};

class CTextFormat : public ITextFormat, boost::noncopyable {
public:
  ILists& GetLists() override { return lists_; }
  const ILists& GetLists() const override { return lists_; }
  IAttributes& GetAttributes() override { return attributes_; }
  const IAttributes& GetAttributes() const override { return attributes_; }

private:
  CAttributes attributes_;
  CLists lists_;
};

class CTextFormats : public CSmartPointerCollectionImpl<ITextFormats, ITextFormat, CTextFormat> {
public:
  ITextFormat& AddTextFormat() override { return AddNewItem(); }
};

class CFormattedText : public IFormattedText, boost::noncopyable {
public:
  CFormattedText() = default;
  const ITextFormats& GetTextFormats() const override { return formats_; }
  ITextFormats& GetTextFormats() override { return formats_; }
  std::unique_ptr<IFormattedText> Clone() const override;
  std::wstring GetText() const override;

private:
  CTextFormats formats_;
};

}  // namespace kmtutils::htmlparser
