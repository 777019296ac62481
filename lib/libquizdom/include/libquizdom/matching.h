#pragma once
// The premises, responses and matches of matching questions. Premises and responses are
// answers with an identifier, unique within their list; a match is one correct pair of a
// premise and a response of the same question. Matches refer to the items without owning
// them: the question destroys its matches before its responses and premises, and premises or
// responses must not be cleared while matches that refer to them are still read.

#include <stdexcept>
#include <string>

#include "libquizdom/answers.h"
#include "libquizdom/collection.h"
#include "libquizdom/indexed_collection.h"

namespace libquizdom {

class IMatchingItem : public IAnswer {
public:
  virtual std::wstring GetId() const = 0;
};

class IPremise : public IMatchingItem {};
class IResponse : public IMatchingItem {};

class IMatch {
public:
  virtual IPremise& GetPremise() = 0;
  virtual const IPremise& GetPremise() const = 0;
  virtual IResponse& GetResponse() = 0;
  virtual const IResponse& GetResponse() const = 0;
  virtual ~IMatch() = default;
};

template <typename I>
class IMatchingItems : public ICollection<I> {
public:
  // std::invalid_argument "item id is invalid" for an identifier no item carries.
  virtual I& GetItemById(const std::wstring& id) = 0;
  virtual const I& GetItemById(const std::wstring& id) const = 0;
};

class IPremises : public IMatchingItems<IPremise> {
public:
  // std::invalid_argument "A premise with the specified id already exists" for a repeated
  // identifier; an empty one is accepted like any other.
  virtual IPremise& AddPremise(const std::wstring& id, const std::wstring& text) = 0;
};

class IResponses : public IMatchingItems<IResponse> {
public:
  // std::invalid_argument "A response with the specified id already exists".
  virtual IResponse& AddResponse(const std::wstring& id, const std::wstring& text) = 0;
};

class IMatches : public ICollection<IMatch> {
public:
  // Checks, in this order, each a std::invalid_argument that adds nothing: "null pointer
  // premise is passed to the AddMatch method", "null pointer response is passed to the
  // AddMatch method", "the match already exists", "premise doesn't exist" (not one of the
  // question's premises), "response doesn't exist". Only the exact pair is unique.
  virtual IMatch& AddMatch(IPremise* premise, IResponse* response) = 0;
  // Whether a match holds exactly these two objects.
  virtual bool HasMatch(const IPremise* premise, const IResponse* response) const = 0;
};

// --- Implementations

template <typename I>
class CMatchingItemImpl : public CAnswerImpl<I> {
public:
  CMatchingItemImpl(const std::wstring& id, const std::wstring& text) : CAnswerImpl<I>(text), id_(id) {}
  std::wstring GetId() const override { return id_; }

private:
  const std::wstring id_;
};

template <typename IList, typename IItem, typename CItem>
class CMatchingItemsImpl : public CIndexedCollectionImpl<IList, IItem, CItem> {
public:
  IItem& GetItemById(const std::wstring& id) override { return FindOrThrow(id); }
  const IItem& GetItemById(const std::wstring& id) const override { return FindOrThrow(id); }

protected:
  IItem& AddItem(const std::wstring& id, const std::wstring& text, const char* duplicate_message)
  {
    if (this->Contains(id)) throw std::invalid_argument(duplicate_message);
    return this->AddIndexed(id, std::make_shared<CItem>(id, text));
  }

private:
  IItem& FindOrThrow(const std::wstring& id) const
  {
    IItem* item = this->Find(id);
    if (!item) throw std::invalid_argument("item id is invalid");
    return *item;
  }
};

class CPremises : public CMatchingItemsImpl<IPremises, IPremise, CMatchingItemImpl<IPremise>> {
public:
  IPremise& AddPremise(const std::wstring& id, const std::wstring& text) override
  {
    return AddItem(id, text, "A premise with the specified id already exists");
  }
};

class CResponses : public CMatchingItemsImpl<IResponses, IResponse, CMatchingItemImpl<IResponse>> {
public:
  IResponse& AddResponse(const std::wstring& id, const std::wstring& text) override
  {
    return AddItem(id, text, "A response with the specified id already exists");
  }
};

class CMatch : public IMatch {
public:
  CMatch(IPremise& premise, IResponse& response) : premise_(premise), response_(response) {}
  IPremise& GetPremise() override { return premise_; }
  const IPremise& GetPremise() const override { return premise_; }
  IResponse& GetResponse() override { return response_; }
  const IResponse& GetResponse() const override { return response_; }

private:
  IPremise& premise_;
  IResponse& response_;
};

// Knows the premises and responses of its question, which outlive it.
class CMatches : public CCollectionImpl<IMatches, IMatch, CMatch> {
public:
  CMatches(const IPremises& premises, const IResponses& responses) : premises_(premises), responses_(responses) {}
  IMatch& AddMatch(IPremise* premise, IResponse* response) override;
  bool HasMatch(const IPremise* premise, const IResponse* response) const override;

private:
  const IPremises& premises_;
  const IResponses& responses_;
};

}  // namespace libquizdom
