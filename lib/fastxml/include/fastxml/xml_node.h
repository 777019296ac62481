#pragma once
// The element side of the streaming writer. An element's start tag is written when it is
// created, its attributes go straight into the open tag, and it is finished when it is closed,
// when its parent gets its next child, or when it is destroyed. Nodes own no other node; the
// document outlives every node and a parent outlives its children.

#include <string>
#include <utility>
#include <vector>

namespace fastxml {

class IXmlDocument;
class CXmlNodeElement;

class CXmlNodeBase {
public:
  virtual ~CXmlNodeBase();
  virtual void Close() = 0;

  bool IsClosed() const { return closed_; }
  int GetDepth() const { return depth_; }

protected:
  CXmlNodeBase(IXmlDocument& document, int depth, CXmlNodeElement* parent);
  CXmlNodeBase(const CXmlNodeBase&) = delete;
  CXmlNodeBase& operator=(const CXmlNodeBase&) = delete;

  void WriteIndentation();

  IXmlDocument& document_;
  int depth_;
  bool closed_ = false;
  CXmlNodeElement* parent_;

private:
  friend class CXmlNodeElement;
  friend class CXmlCDataSection;
};

class CXmlNodeElement : public CXmlNodeBase {
public:
  // The root element.
  CXmlNodeElement(const std::wstring& name, IXmlDocument& document);
  // A child element: registers with the parent, which ends the parent's start tag or its
  // previous child.
  CXmlNodeElement(const std::wstring& name, CXmlNodeElement& parent);
  ~CXmlNodeElement() override;

  void Close() override;
  virtual void SetAttributeDouble(const wchar_t* name, double value);
  virtual void SetAttributeInt(const wchar_t* name, int value);
  virtual void SetAttributeString(const wchar_t* name, const std::wstring& value);
  virtual void SetAttributeText(const wchar_t* name, const wchar_t* value);
  // Called by a child's constructor.
  virtual void AddChild(CXmlNodeBase* child);

protected:
  struct Deferred {};
  // Records the element without registering with the parent or writing anything.
  CXmlNodeElement(const std::wstring& name, CXmlNodeElement& parent, Deferred);

  void WriteAttributeValue(const wchar_t* name, const std::string& utf8Value);

  std::wstring name_;

private:
  friend class CXmlNodeBase;
  CXmlNodeBase* current_ = nullptr;
  bool hasChildren_ = false;
};

// An element that appears only once it gets a child; until then its attributes are kept.
class CXmlNodeElementNonEmpty : public CXmlNodeElement {
public:
  CXmlNodeElementNonEmpty(const std::wstring& name, CXmlNodeElement& parent);

  void SetAttributeDouble(const wchar_t* name, double value) override;
  void SetAttributeInt(const wchar_t* name, int value) override;
  void SetAttributeString(const wchar_t* name, const std::wstring& value) override;
  void SetAttributeText(const wchar_t* name, const wchar_t* value) override;
  void AddChild(CXmlNodeBase* child) override;

private:
  bool written_ = false;
  std::vector<std::pair<std::wstring, std::wstring>> pending_;
};

// A CDATA section, complete when constructed. A "]]>" in the text is split across two
// sections, so no text can end the section early.
class CXmlCDataSection : public CXmlNodeBase {
public:
  CXmlCDataSection(const std::wstring& text, CXmlNodeElement& parent);
  ~CXmlCDataSection() override;
  void Close() override;
};

}  // namespace fastxml
