/*
 * Hands out the ids that the parts of one document share, and records what numbering.xml must
 * define. Pictures are stored in the package once per distinct content, and list instances are
 * collected as they are asked for. NumberingPart therefore has to come after the last ListInstance
 * call, since it writes only the lists known by then.
 */
#include "document_resources.h"

#include <string_view>

#include "docx_names.h"
#include "docx_package.h"
#include "inline_picture.h"
#include "list_template.h"
#include "wordml_xml.h"

namespace wordml {

std::wstring CDocumentResources::PictureRelationship(const std::wstring& part, const CPictureFile& picture)
{
  const std::size_t hash = std::hash<std::string_view>()(picture.bytes);
  const CMedia* media = nullptr;
  const auto [begin, end] = mediaByHash_.equal_range(hash);
  // Different pictures can have the same hash, so the bytes decide.
  for (auto it = begin; it != end && !media; ++it)
    if (media_[it->second].picture->bytes == picture.bytes)
      media = &media_[it->second];
  if (!media) {
    // Named by the content's format, whatever the file was called.
    const wchar_t* extension = picture.jpeg ? L"jpeg" : L"png";
    package_.AddDefaultContentType(extension, picture.jpeg ? L"image/jpeg" : L"image/png");
    const std::wstring name = L"media/image" + std::to_wstring(media_.size() + 1) + L"." + extension;
    package_.AddBinaryPart(L"word/" + name, picture.bytes);
    // The index is taken before push_back, so it is that of the new entry. Indexes stay valid when
    // media_ grows, which pointers would not.
    mediaByHash_.emplace(hash, media_.size());
    media_.push_back(CMedia{&picture, name});
    media = &media_.back();
  }
  // An empty id means the entry was just created. A picture used in two parts has one media file
  // but a relationship in each.
  auto& id = mediaRelationships_[{part, media->name}];
  if (id.empty())
    id = package_.AddRelationship(part, kImageRelationship, media->name);
  return id;
}

int CDocumentResources::ListInstance(const std::shared_ptr<const CListTemplate>& listTemplate, bool continues)
{
  const auto current = currentInstance_.find(listTemplate.get());
  if (continues && current != currentInstance_.end())
    return current->second;
  // Templates are told apart by identity, not by content. New lists of templates A, B and A again
  // get instances 1, 2 and 3 over abstract indexes 0, 1 and 0; continuing A then returns 3.
  std::size_t abstract = 0;
  while (abstract < abstractLists_.size() && abstractLists_[abstract] != listTemplate)
    ++abstract;
  if (abstract == abstractLists_.size())
    abstractLists_.push_back(listTemplate);
  listInstances_.push_back(abstract);
  const int instance = static_cast<int>(listInstances_.size());
  currentInstance_[listTemplate.get()] = instance;
  return instance;
}

boost::shared_ptr<xmldoc::CXmlDocument> CDocumentResources::NumberingPart() const
{
  if (listInstances_.empty())
    return nullptr;
  boost::shared_ptr<xmldoc::CXmlDocument> document;
  auto root = CreateWordPart(document, L"w:numbering");
  // Every w:abstractNum comes before the first w:num.
  for (std::size_t i = 0; i < abstractLists_.size(); ++i) {
    auto abstract = Add(*root, L"w:abstractNum");
    Set(*abstract, L"w:abstractNumId", std::to_wstring(i));
    abstractLists_[i]->WriteLevels(*abstract);
  }
  for (std::size_t i = 0; i < listInstances_.size(); ++i) {
    auto instance = Add(*root, L"w:num");
    // Instances count from 1, matching ListInstance, because Word reads numId 0 as no list.
    Set(*instance, L"w:numId", std::to_wstring(i + 1));
    AddVal(*instance, L"w:abstractNumId", std::to_wstring(listInstances_[i]));
  }
  return document;
}

}  // namespace wordml
