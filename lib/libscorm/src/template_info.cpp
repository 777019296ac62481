/*
 * Reads a template's XML description into a data directory, an index file and two file lists. The
 * constructor loads at once, so a CTemplateInfo exists only if its file could be read; failures
 * surface as CScormException.
 */
#include "libscorm/template_info.h"

#include "libscorm/scorm_exception.h"
#include "xmldoc/xml_document.h"

namespace libscorm {
namespace {

using NodePtr = boost::shared_ptr<xmldoc::CXmlNode>;

// Used where just one element name is acceptable; Load skips unknown elements elsewhere.
void ExpectName(const NodePtr& node, const wchar_t* name)
{
  if (node->GetName() != name) throw CScormException(L"Bad xml node " + node->GetName() + L", must be " + name);
}

// Appends in document order, so several lists of the same kind add up.
void ReadFileList(const NodePtr& list, std::vector<std::wstring>& files)
{
  for (unsigned i = 0; i < list->GetChildCount(); ++i) {
    const NodePtr file = list->GetChild(i);
    ExpectName(file, L"file");
    files.push_back(file->GetText());
  }
}

}  // namespace

CTemplateInfo::CTemplateInfo(const std::wstring& path) : path_(path) { Load(); }

void CTemplateInfo::Load()
{
  const auto document = xmldoc::CXmlDocument::Create(false);
  bool loaded = false;
  try {
    loaded = document->Load(path_);
  } catch (const xmldoc::CXmlException&) {
    // A DOCTYPE or a tree that cannot be built: as unreadable as broken XML.
  }
  // A failed load, a caught parser exception and a document without a root all end in this one
  // error.
  if (!loaded || !document->HasRootNode()) throw CScormException(L"Can not open template xml: " + path_);

  const NodePtr root = document->GetRootNode();
  ExpectName(root, L"template");
  for (unsigned i = 0; i < root->GetChildCount(); ++i) {
    const NodePtr child = root->GetChild(i);
    // A repeated dataDirectory or indexFile replaces the earlier value, and an absent one leaves
    // its field as it was.
    if (child->GetName() == L"dataDirectory") {
      dataDirectory_ = child->GetText();
    } else if (child->GetName() == L"files") {
      for (unsigned j = 0; j < child->GetChildCount(); ++j) {
        const NodePtr entry = child->GetChild(j);
        if (entry->GetName() == L"common") {
          ReadFileList(entry, commonFiles_);
        } else if (entry->GetName() == L"special") {
          ReadFileList(entry, specialFiles_);
        } else if (entry->GetName() == L"indexFile") {
          indexFile_ = entry->GetText();
        }
      }
    }
  }
}

std::shared_ptr<CTemplateInfo> CreateTemplateInfo(const std::wstring& path)
{
  return std::make_shared<CTemplateInfo>(path);
}

}  // namespace libscorm
