#include "xmldoc/xml_attribute_map.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

#include <boost/make_shared.hpp>

#include "kmtutils/text.h"

namespace xmldoc {

class CXmlAttributeMap::CImpl {
public:
  // No room is reserved up front: most elements have no attributes, and a long list of
  // siblings would pay for room it never uses.
  CEntry* FindByName(const std::wstring& name)
  {
    if (entries.size() <= kLinearEntries) {
      const auto it = std::find_if(entries.begin(), entries.end(), [&](const CEntry& e) { return e.name == name; });
      return it == entries.end() ? nullptr : &*it;
    }
    const auto it = index->firstByName.find(name);
    return it == index->firstByName.end() ? nullptr : &entries[it->second];
  }

  CEntry* Find(const std::wstring& name, const std::wstring& namespaceUri)
  {
    if (entries.size() <= kLinearEntries) {
      const auto it = std::find_if(entries.begin(), entries.end(),
                                   [&](const CEntry& e) { return e.name == name && e.namespaceUri == namespaceUri; });
      return it == entries.end() ? nullptr : &*it;
    }
    const auto it = index->byQualifiedName.find(Key(name, namespaceUri));
    return it == index->byQualifiedName.end() ? nullptr : &entries[it->second];
  }

  void Append(CEntry entry)
  {
    entries.push_back(std::move(entry));
    if (entries.size() == kLinearEntries + 1) {
      index = std::make_unique<CIndex>();
      for (std::size_t i = 0; i < entries.size(); ++i)
        Index(i);
    } else if (entries.size() > kLinearEntries + 1) {
      Index(entries.size() - 1);
    }
  }

  std::vector<CEntry> entries;

private:
  // Elements hold a few attributes, which a scan finds fastest; an element from outside may
  // hold thousands, which each added one would otherwise scan again.
  static constexpr std::size_t kLinearEntries = 16;

  using QualifiedName = std::pair<std::wstring, std::wstring>;
  struct CQualifiedNameHash {
    std::size_t operator()(const QualifiedName& key) const
    {
      const std::hash<std::wstring> hash;
      return hash(key.first) * 31 + hash(key.second);
    }
  };
  static QualifiedName Key(const std::wstring& name, const std::wstring& namespaceUri) { return {name, namespaceUri}; }

  void Index(std::size_t i)
  {
    index->firstByName.emplace(entries[i].name, i);
    index->byQualifiedName.emplace(Key(entries[i].name, entries[i].namespaceUri), i);
  }

  struct CIndex {
    std::unordered_map<std::wstring, std::size_t> firstByName;
    std::unordered_map<QualifiedName, std::size_t, CQualifiedNameHash> byQualifiedName;
  };
  // Made only past kLinearEntries: every node has a map, and most maps stay small.
  std::unique_ptr<CIndex> index;
};

CXmlAttributeMap::CXmlAttributeMap() : impl_(boost::make_shared<CImpl>()) {}

CXmlAttributeMap::~CXmlAttributeMap() = default;

bool CXmlAttributeMap::GetAttribute(const std::wstring& name, std::wstring& value) const
{
  const CEntry* entry = impl_->FindByName(name);
  if (!entry)
    return false;
  value = entry->value;
  return true;
}

bool CXmlAttributeMap::GetAttribute(const std::wstring& name, std::int32_t& value) const
{
  std::wstring text;
  if (!GetAttribute(name, text))
    return false;
  bool rest = false;
  const std::int32_t number = kmtutils::ToInt(text, &rest);
  if (rest)
    return false;
  value = number;
  return true;
}

void CXmlAttributeMap::SetAttribute(const std::wstring& name, const std::wstring& value)
{
  if (CEntry* entry = impl_->FindByName(name))
    entry->value = value;
  else
    impl_->Append(CEntry{name, value, std::wstring()});
}

void CXmlAttributeMap::SetAttribute(const std::wstring& name, const wchar_t* value)
{
  SetAttribute(name, std::wstring(value ? value : L""));
}

void CXmlAttributeMap::SetAttribute(const std::wstring& name, std::uint32_t value)
{
  SetAttribute(name, kmtutils::ToWString(value));
}

void CXmlAttributeMap::SetAttribute(const std::wstring& name, bool value)
{
  SetAttribute(name, std::wstring(value ? L"1" : L"0"));
}

void CXmlAttributeMap::AddAttribute(const std::wstring& name, const std::wstring& value,
                                    const std::wstring& namespaceUri)
{
  if (CEntry* entry = impl_->Find(name, namespaceUri))
    entry->value = value;
  else
    impl_->Append(CEntry{name, value, namespaceUri});
}

const std::vector<CXmlAttributeMap::CEntry>& CXmlAttributeMap::GetEntries() const { return impl_->entries; }

}  // namespace xmldoc
