#pragma once
// What the parts of one document share while they are written: drawing ids, the media parts
// of pictures and the list instances of numbering.xml.

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "xmldoc/xml_document.h"

namespace wordml {

class CDocxPackage;
class CListTemplate;
struct CPictureFile;

class CDocumentResources {
public:
  explicit CDocumentResources(CDocxPackage& package) : package_(package) {}

  // An id for a drawing object, unique in the document.
  unsigned NextDrawingId() { return ++drawings_; }

  // The id of `part`'s relationship to the media part holding the picture's bytes. Pictures
  // with the same bytes share one media part, and one relationship within a part.
  std::wstring PictureRelationship(const std::wstring& part, const CPictureFile& picture);

  // The list instance (numId) a paragraph of the template belongs to: with `continues` the
  // document's current list of that template when there is one, else a new list.
  int ListInstance(const std::shared_ptr<const CListTemplate>& listTemplate, bool continues);
  // numbering.xml, null when no paragraph is in a list.
  boost::shared_ptr<xmldoc::CXmlDocument> NumberingPart() const;

private:
  CDocxPackage& package_;
  unsigned drawings_ = 0;

  struct CMedia {
    const CPictureFile* picture;  // alive while the document is written
    std::wstring name;            // "media/image1.png", relative to word/
  };
  std::vector<CMedia> media_;
  std::unordered_multimap<std::size_t, std::size_t> mediaByHash_;  // hash of the bytes -> index
  std::map<std::pair<std::wstring, std::wstring>, std::wstring> mediaRelationships_;  // part, media -> id

  std::vector<std::shared_ptr<const CListTemplate>> abstractLists_;  // index: abstractNumId
  std::vector<std::size_t> listInstances_;                            // numId - 1 -> abstract index
  std::map<const CListTemplate*, int> currentInstance_;
};

}  // namespace wordml
