/*
 * Streams nested elements to the document as they are built; an element remembers just its name,
 * its current child and whether its start tag has ended. A child's constructor calls AddChild on
 * the parent, which ends the parent's start tag or closes the previous child, before the child
 * writes its own tag. Attributes therefore have to be set before the first child. Closing runs
 * from the inside out, and a deferred element goes through the same registration once its own
 * first child arrives.
 */
#include "fastxml/xml_node.h"

#include "fastxml/xml_document.h"
#include "fastxml/xml_exception.h"
#include "kmtutils/text.h"

namespace fastxml {

CXmlNodeBase::CXmlNodeBase(IXmlDocument& document, int depth, CXmlNodeElement* parent)
    : document_(document), depth_(depth), parent_(parent)
{
}

CXmlNodeBase::~CXmlNodeBase()
{
  // A later sibling may already have taken the place of this node, so the parent's pointer is
  // cleared only when it still refers here.
  if (parent_ && parent_->current_ == this) parent_->current_ = nullptr;
}

void CXmlNodeBase::WriteIndentation()
{
  for (int level = 0; level < depth_; ++level) document_.WriteChar('\t');
}

CXmlNodeElement::CXmlNodeElement(const std::wstring& name, IXmlDocument& document)
    : CXmlNodeBase(document, 0, nullptr), name_(name)
{
  document_.WriteChar('<');
  document_.WriteEscapedText(name_);
}

CXmlNodeElement::CXmlNodeElement(const std::wstring& name, CXmlNodeElement& parent)
    : CXmlNodeBase(parent.document_, parent.depth_ + 1, &parent), name_(name)
{
  parent.AddChild(this);
  WriteIndentation();
  document_.WriteChar('<');
  document_.WriteEscapedText(name_);
}

CXmlNodeElement::CXmlNodeElement(const std::wstring& name, CXmlNodeElement& parent, Deferred)
    : CXmlNodeBase(parent.document_, parent.depth_ + 1, &parent), name_(name)
{
  // Marked closed so that the destructor and Close write nothing for an element whose start tag
  // was never written.
  closed_ = true;
}

CXmlNodeElement::~CXmlNodeElement()
{
  if (closed_) return;
  try {
    Close();
  } catch (const CXmlException&) {
    // The document remembers a failed write and reports it when it is closed.
  }
}

void CXmlNodeElement::Close()
{
  if (closed_) return;
  // Set before the first write, so that when a write throws, the destructor does not try to close
  // the element again.
  closed_ = true;
  if (!hasChildren_) {
    document_.WriteText("/>");
    return;
  }
  if (current_ && !current_->closed_) current_->Close();
  document_.WriteText("\r\n");
  WriteIndentation();
  document_.WriteText("</");
  document_.WriteEscapedText(name_);
  document_.WriteChar('>');
}

void CXmlNodeElement::WriteAttributeValue(const wchar_t* name, const std::string& utf8Value)
{
  document_.WriteChar(' ');
  document_.WriteEscapedText(name);
  document_.WriteText("=\"");
  document_.WriteString(utf8Value);
  document_.WriteChar('"');
}

void CXmlNodeElement::SetAttributeDouble(const wchar_t* name, double value)
{
  WriteAttributeValue(name, CXmlDocumentImpl::FormatDouble(value));
}

void CXmlNodeElement::SetAttributeInt(const wchar_t* name, int value)
{
  WriteAttributeValue(name, CXmlDocumentImpl::FormatInt(value));
}

void CXmlNodeElement::SetAttributeString(const wchar_t* name, const std::wstring& value)
{
  document_.WriteChar(' ');
  document_.WriteEscapedText(name);
  document_.WriteText("=\"");
  document_.WriteEscapedText(value);
  document_.WriteChar('"');
}

void CXmlNodeElement::SetAttributeText(const wchar_t* name, const wchar_t* value)
{
  SetAttributeString(name, value ? std::wstring(value) : std::wstring());
}

void CXmlNodeElement::AddChild(CXmlNodeBase* child)
{
  if (!hasChildren_) {
    document_.WriteText(">\r\n");
    hasChildren_ = true;
  } else {
    if (current_ && !current_->closed_) current_->Close();
    // A finished child leaves its line without a break, so the next sibling, or the parent's end
    // tag, supplies it.
    document_.WriteText("\r\n");
  }
  current_ = child;
}

namespace {

std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace

CXmlNodeElementNonEmpty::CXmlNodeElementNonEmpty(const std::wstring& name, CXmlNodeElement& parent)
    : CXmlNodeElement(name, parent, Deferred{})
{
}

void CXmlNodeElementNonEmpty::SetAttributeDouble(const wchar_t* name, double value)
{
  pending_.emplace_back(name, Widen(CXmlDocumentImpl::FormatDouble(value)));
}

void CXmlNodeElementNonEmpty::SetAttributeInt(const wchar_t* name, int value)
{
  pending_.emplace_back(name, Widen(CXmlDocumentImpl::FormatInt(value)));
}

void CXmlNodeElementNonEmpty::SetAttributeString(const wchar_t* name, const std::wstring& value)
{
  pending_.emplace_back(name, value);
}

void CXmlNodeElementNonEmpty::SetAttributeText(const wchar_t* name, const wchar_t* value)
{
  pending_.emplace_back(name, value ? std::wstring(value) : std::wstring());
}

void CXmlNodeElementNonEmpty::AddChild(CXmlNodeBase* child)
{
  if (!written_) {
    written_ = true;
    closed_ = false;
    // A deferred parent writes its own start tag inside this call, so a chain of deferred elements
    // appears from the outermost inwards.
    parent_->AddChild(this);
    WriteIndentation();
    document_.WriteChar('<');
    document_.WriteEscapedText(name_);
    // The base version is named explicitly because the override would append to pending_ while
    // this loop walks it.
    for (const auto& [name, value] : pending_) CXmlNodeElement::SetAttributeString(name.c_str(), value);
    pending_.clear();
  }
  CXmlNodeElement::AddChild(child);
}

CXmlCDataSection::CXmlCDataSection(const std::wstring& text, CXmlNodeElement& parent)
    : CXmlNodeBase(parent.document_, parent.depth_ + 1, &parent)
{
  parent.AddChild(this);
  WriteIndentation();
  document_.WriteText("<![CDATA[");
  // "]]>" would end the section: the "]]" stays in this one and ">" opens the next.
  document_.WriteWideString(kmtutils::ReplaceAll(kmtutils::RemoveXmlForbiddenChars(text), L"]]>", L"]]]]><![CDATA[>"));
  document_.WriteText("]]>");
  closed_ = true;
}

CXmlCDataSection::~CXmlCDataSection() = default;

void CXmlCDataSection::Close() {}

}  // namespace fastxml
