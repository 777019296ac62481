#pragma once
// The player's messages of the environment and of the skin: texts by identifier. Lookups are
// exact (code units, letter case counts).

#include <string>

#include "libquizdom/collection.h"
#include "libquizdom/indexed_collection.h"

namespace libquizdom {

class IMessage {
public:
  virtual std::wstring GetText() const = 0;
  virtual void SetText(const std::wstring& text) = 0;
  virtual std::wstring GetId() const = 0;
  virtual ~IMessage() = default;
};

class IMessages : public ICollection<IMessage> {
public:
  // std::invalid_argument "message id must not be an empty string"; std::logic_error
  // "message with the specified id already exist" for an identifier already present.
  virtual IMessage& AddMessage(const std::wstring& id, const std::wstring& text) = 0;
  virtual bool HasMessage(const std::wstring& id) const = 0;
  // std::invalid_argument "message with the specified id was not found".
  virtual IMessage& GetMessage(const std::wstring& id) = 0;
  virtual const IMessage& GetMessage(const std::wstring& id) const = 0;
};

class CMessage : public IMessage {
public:
  CMessage(const std::wstring& id, const std::wstring& text) : id_(id), text_(text) {}
  std::wstring GetText() const override { return text_; }
  void SetText(const std::wstring& text) override { text_ = text; }
  std::wstring GetId() const override { return id_; }

private:
  const std::wstring id_;
  std::wstring text_;
};

// The messages in insertion order, and by identifier. Message texts refer to messages
// without owning them: a message list is not cleared while such texts are still read.
class CMessages : public CIndexedCollectionImpl<IMessages, IMessage, CMessage> {
public:
  IMessage& AddMessage(const std::wstring& id, const std::wstring& text) override;
  bool HasMessage(const std::wstring& id) const override { return Contains(id); }
  IMessage& GetMessage(const std::wstring& id) override { return FindOrThrow(id); }
  const IMessage& GetMessage(const std::wstring& id) const override { return FindOrThrow(id); }

private:
  IMessage& FindOrThrow(const std::wstring& id) const;
};

}  // namespace libquizdom
