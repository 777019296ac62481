#pragma once
// Text items tell the player which font to use for one kind of text: a message, a kind of
// quiz text, or a fixed text. They refer to their font and message without owning them;
// nothing changes an item after creation.

#include <cstdint>
#include <memory>
#include <string>

#include "libquizdom/assets.h"
#include "libquizdom/collection.h"
#include "libquizdom/messages.h"

namespace libquizdom {

// The kinds of quiz text.
constexpr std::int32_t kQuizTextQuestionDirection = 0;
constexpr std::int32_t kQuizTextAnswerText = 1;
constexpr std::int32_t kQuizTextQuizTitle = 2;

class ITextItem {
public:
  virtual const IFontAsset& GetFont() const = 0;
  virtual ~ITextItem() = default;
};

class IMessageText : public ITextItem {
public:
  // The message whose text this item formats.
  virtual const IMessage& GetMessage() const = 0;
};

class IQuizText : public ITextItem {
public:
  // One of the kQuizText kinds.
  virtual std::int32_t GetType() const = 0;
};

class IStaticText : public ITextItem {
public:
  virtual std::wstring GetText() const = 0;
};

class IMessageTexts : public ICollection<IMessageText> {
public:
  virtual IMessageText& AddText(const IFontAsset& font, const IMessage& message) = 0;
};

class IQuizTexts : public ICollection<IQuizText> {
public:
  virtual IQuizText& AddText(const IFontAsset& font, std::int32_t type) = 0;
};

class IStaticTexts : public ICollection<IStaticText> {
public:
  virtual IStaticText& AddText(const IFontAsset& font, const std::wstring& text) = 0;
};

class ITexts {
public:
  virtual IQuizTexts& GetQuizTexts() = 0;
  virtual const IQuizTexts& GetQuizTexts() const = 0;
  virtual IStaticTexts& GetStaticTexts() = 0;
  virtual const IStaticTexts& GetStaticTexts() const = 0;
  virtual IMessageTexts& GetMessageTexts() = 0;
  virtual const IMessageTexts& GetMessageTexts() const = 0;
  virtual ~ITexts() = default;
};

// --- Implementations

template <typename I>
class CTextItemImpl : public I {
public:
  explicit CTextItemImpl(const IFontAsset& font) : font_(font) {}
  const IFontAsset& GetFont() const override { return font_; }

private:
  const IFontAsset& font_;
};

class CMessageText : public CTextItemImpl<IMessageText> {
public:
  CMessageText(const IFontAsset& font, const IMessage& message) : CTextItemImpl(font), message_(message) {}
  const IMessage& GetMessage() const override { return message_; }

private:
  const IMessage& message_;
};

class CQuizText : public CTextItemImpl<IQuizText> {
public:
  CQuizText(const IFontAsset& font, std::int32_t type) : CTextItemImpl(font), type_(type) {}
  std::int32_t GetType() const override { return type_; }

private:
  const std::int32_t type_;
};

class CStaticText : public CTextItemImpl<IStaticText> {
public:
  CStaticText(const IFontAsset& font, const std::wstring& text) : CTextItemImpl(font), text_(text) {}
  std::wstring GetText() const override { return text_; }

private:
  const std::wstring text_;
};

template <typename IList, typename IItem, typename CItem, typename Value>
class CTextsCollectionImpl : public CCollectionImpl<IList, IItem, CItem> {
public:
  IItem& AddText(const IFontAsset& font, Value value) override { return this->AddNew(font, value); }
};

class CMessageTexts
    : public CTextsCollectionImpl<IMessageTexts, IMessageText, CMessageText, const IMessage&> {};
class CQuizTexts : public CTextsCollectionImpl<IQuizTexts, IQuizText, CQuizText, std::int32_t> {};
class CStaticTexts
    : public CTextsCollectionImpl<IStaticTexts, IStaticText, CStaticText, const std::wstring&> {};

// The three lists live in one private object that the constructor makes.
class CTexts : public ITexts {
public:
  CTexts();
  ~CTexts() override;
  CTexts(const CTexts&) = delete;
  CTexts& operator=(const CTexts&) = delete;

  IQuizTexts& GetQuizTexts() override;
  const IQuizTexts& GetQuizTexts() const override;
  IStaticTexts& GetStaticTexts() override;
  const IStaticTexts& GetStaticTexts() const override;
  IMessageTexts& GetMessageTexts() override;
  const IMessageTexts& GetMessageTexts() const override;

private:
  struct Lists;
  std::unique_ptr<Lists> lists_;
};

}  // namespace libquizdom
