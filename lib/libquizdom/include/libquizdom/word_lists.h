#pragma once
// Plain word lists: the extra words of a word bank question and the words of a which word
// question, in insertion order, duplicates kept.

#include <string>

#include "libquizdom/collection.h"

namespace libquizdom {

class IWordBankWords : public ICollection<std::wstring> {
public:
  // Appends a copy of the word.
  virtual void AddWord(const std::wstring& word) = 0;
};

class IWhichWordWords : public IWordBankWords {};

// Words are held by pointer like every item of the model, so a reference to one stays valid
// while more are added.
template <typename I>
class CWordListImpl : public CCollectionImpl<I, std::wstring, std::wstring> {
public:
  void AddWord(const std::wstring& word) override { this->AddNew(word); }
};

class CWordBankWords : public CWordListImpl<IWordBankWords> {};
class CWhichWordWords : public CWordListImpl<IWhichWordWords> {};

}  // namespace libquizdom
