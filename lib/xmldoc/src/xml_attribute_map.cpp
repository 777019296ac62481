#include "xmldoc/xml_attribute_map.h"

#include <algorithm>

#include "kmtutils/text.h"

namespace xmldoc {

class CXmlAttributeMap::CImpl {
public:
  CImpl() { entries.reserve(8); }

  CEntry* FindByName(const std::wstring& name)
  {
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const CEntry& e) { return e.name == name; });
    return it == entries.end() ? nullptr : &*it;
  }

  std::vector<CEntry> entries;
};

CXmlAttributeMap::CXmlAttributeMap() : impl_(new CImpl) {}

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
    impl_->entries.push_back(CEntry{name, value, std::wstring()});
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
  for (CEntry& entry : impl_->entries) {
    if (entry.name == name && entry.namespaceUri == namespaceUri) {
      entry.value = value;
      return;
    }
  }
  impl_->entries.push_back(CEntry{name, value, namespaceUri});
}

const std::vector<CXmlAttributeMap::CEntry>& CXmlAttributeMap::GetEntries() const { return impl_->entries; }

}  // namespace xmldoc
