#pragma once
// The parts of one .docx package, their relationships and content types, zipped in the
// order the format expects: "[Content_Types].xml" first.

#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "xmldoc/xml_document.h"

namespace wordml {

class CDocxPackage {
public:
  // A part written from an XML tree; `name` without a leading "/".
  void AddXmlPart(const std::wstring& name, const std::wstring& contentType,
                  const boost::shared_ptr<xmldoc::CXmlDocument>& document);
  // A part of plain bytes (pictures) whose extension gives its content type.
  void AddBinaryPart(const std::wstring& name, const std::string& bytes);
  void AddDefaultContentType(const std::wstring& extension, const std::wstring& contentType);
  // A relationship of part `source` ("" for the package) to `target`, relative to the
  // source's folder, or an address outside the package when `external`; returns its id,
  // "rId1" onwards per source.
  std::wstring AddRelationship(const std::wstring& source, const std::wstring& type, const std::wstring& target,
                               bool external = false);

  // The zipped package. Throws std::runtime_error when a part cannot be written.
  std::string Zip() const;

private:
  struct CRelationship {
    std::wstring id, type, target;
    bool external = false;
  };
  struct CPart {
    std::wstring name;
    std::wstring contentType;  // empty: by extension
    boost::shared_ptr<xmldoc::CXmlDocument> xml;
    std::string bytes;
  };

  std::vector<CPart> parts_;
  std::map<std::wstring, std::wstring> defaults_{{L"rels", L"application/vnd.openxmlformats-package.relationships+xml"},
                                                 {L"xml", L"application/xml"}};
  std::map<std::wstring, std::vector<CRelationship>> relationships_;
};

// The same folder as `part`'s, where its relationships go: "word/document.xml" ->
// "word/_rels/document.xml.rels", "" -> "_rels/.rels".
std::wstring RelationshipsPartName(const std::wstring& part);

}  // namespace wordml
