#include "xmldoc/xml_node.h"

#include <stdexcept>
#include <vector>

#include <boost/make_shared.hpp>

#include "xmldoc/xml_exception.h"

namespace xmldoc {

CXmlCDataSection::~CXmlCDataSection() = default;

class CXmlNode::CImpl {
public:
  // No room is reserved for children: a document of many leaves would pay for it on each.
  explicit CImpl(const std::wstring& nodeName) : attributes(boost::make_shared<CXmlAttributeMap>()), name(nodeName) {}

  boost::shared_ptr<CXmlAttributeMap> attributes;
  std::wstring name;
  std::vector<boost::shared_ptr<CXmlNode>> children;
  boost::shared_ptr<CXmlCDataSection> cdata;
  std::wstring text;
  std::wstring namespaceUri;
};

CXmlNode::CXmlNode(const std::wstring& name) : impl_(boost::make_shared<CImpl>(name)) {}

CXmlNode::~CXmlNode() = default;

boost::shared_ptr<CXmlNode> CXmlNode::Create(const std::wstring& name)
{
  return boost::shared_ptr<CXmlNode>(new CXmlNode(name));
}

const std::wstring& CXmlNode::GetName() const { return impl_->name; }

const std::wstring& CXmlNode::GetText() const { return impl_->text; }

void CXmlNode::SetText(const std::wstring& text) { impl_->text = text; }

const std::wstring& CXmlNode::GetNamespaceUri() const { return impl_->namespaceUri; }

void CXmlNode::SetNamespaceUri(const std::wstring& uri) { impl_->namespaceUri = uri; }

unsigned CXmlNode::GetChildCount() const { return static_cast<unsigned>(impl_->children.size()); }

boost::shared_ptr<CXmlNode> CXmlNode::GetChild(unsigned index) const { return impl_->children.at(index); }

boost::shared_ptr<CXmlNode> CXmlNode::FindChild(const std::wstring& name, unsigned start) const
{
  for (std::size_t i = start; i < impl_->children.size(); ++i) {
    if (impl_->children[i]->GetName() == name)
      return impl_->children[i];
  }
  return boost::shared_ptr<CXmlNode>();
}

boost::shared_ptr<CXmlAttributeMap> CXmlNode::GetAttributes() const { return impl_->attributes; }

boost::shared_ptr<CXmlNode> CXmlNode::AppendChild(const boost::shared_ptr<CXmlNode>& child)
{
  // A null child would only surface later, as a crash while writing the document.
  if (!child)
    throw std::invalid_argument("CXmlNode::AppendChild: null child");
  impl_->children.push_back(child);
  return child;
}

boost::shared_ptr<CXmlNode> CXmlNode::AddChild(const std::wstring& name) { return AppendChild(Create(name)); }

boost::shared_ptr<CXmlCDataSection> CXmlNode::CreateCDataSection(const std::wstring& text)
{
  if (impl_->cdata)
    throw CXmlException(L"Only one CDATA node is supported");
  impl_->cdata.reset(new CXmlCDataSection(text));
  return impl_->cdata;
}

boost::shared_ptr<CXmlCDataSection> CXmlNode::GetCDataSection() const { return impl_->cdata; }

}  // namespace xmldoc
