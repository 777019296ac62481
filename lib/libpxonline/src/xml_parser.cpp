/*
 * Turns a service answer into a kParse code and stores the texts it carried in the parser's
 * fields. Parse checks the size and decodes the bytes, ParseRoot loads the XML and checks the
 * root's name, and ReadResult picks a reader by the name of the root's first child. A reader fills
 * only its own fields, so those of other answer kinds keep what an earlier call left; the returned
 * code tells which are current.
 */
#include "libpxonline/xml_parser.h"

#include <xmldoc/xml_document.h>
#include <xmldoc/xml_exception.h>
#include <xmldoc/xml_node.h>

#include <exception>

#include "libpxonline/text_encoding.h"

namespace libpxonline {
namespace {

// The texts of the named children, in the order of the names; false, nothing read, when one
// is missing.
bool ReadTexts(const boost::shared_ptr<xmldoc::CXmlNode>& node, std::initializer_list<const wchar_t*> names,
               std::vector<std::wstring>& texts)
{
  // Gathered in a local because callers pass fields such as error_ and player_ directly: if a
  // later name is missing, the field keeps its former contents instead of a partial set.
  std::vector<std::wstring> found;
  for (const wchar_t* name : names) {
    const auto child = node->FindChild(name, 0);
    if (!child) return false;
    found.push_back(child->GetText());
  }
  texts = std::move(found);
  return true;
}

}  // namespace

std::int32_t CXmlParser::Parse(const std::vector<char>& answer)
{
  // The limit counts raw bytes, before decoding, and an answer of exactly that size is still
  // parsed.
  if (answer.size() > kMaxServiceAnswerSize) return kParseUnknown;
  return ParseRoot(Utf8ToWide(std::string(answer.begin(), answer.end())));
}

std::int32_t CXmlParser::ParseRoot(const std::wstring& text)
{
  try {
    const auto document = xmldoc::CXmlDocument::Create(false);
    // Line breaks inside element texts go too, with no space put in their place: "a\r\nb" is read
    // as "ab". The root is fetched only once HasRootNode has confirmed it.
    if (!document->LoadXml(RemoveLineBreaks(text)) || !document->HasRootNode()) return kParseUnknown;
    const auto root = document->GetRootNode();
    if (root->GetName() != L"QuorlendService") return kParseUnknown;
    return ReadResult(root);
  } catch (const xmldoc::CXmlException&) {
    return kParseUnknown;
  } catch (const std::exception&) {
    return kParseUnknown;
  }
}

std::int32_t CXmlParser::ReadResult(const Node& root)
{
  // GetChild(0) below needs at least one child. Further children of the root are ignored.
  if (root->GetChildCount() == 0) return kParseUnknown;
  const Node child = root->GetChild(0);
  const std::wstring& name = child->GetName();
  if (name == L"LoginSuccessful") return ReadLoginSuccessful(child);
  if (name == L"Error") return ReadError(child);
  if (name == L"Topics") return ReadTopics(child);
  if (name == L"LogoutSuccessful") return kParseLogoutSuccessful;
  if (name == L"PresentationRegistered") return ReadPresentationRegistered(child);
  if (name == L"UploadResponse") return ReadUploadResponse(child);
  if (name == L"Player") return ReadPlayer(child);
  return kParseUnknown;
}

std::int32_t CXmlParser::ReadLoginSuccessful(const Node& node)
{
  std::vector<std::wstring> texts;
  if (!ReadTexts(node, {L"LoginKey"}, texts)) return kParseUnknown;
  login_key_ = texts[0];
  return kParseLoginSuccessful;
}

std::int32_t CXmlParser::ReadError(const Node& node)
{
  return ReadTexts(node, {L"Code", L"Message"}, error_) ? kParseError : kParseUnknown;
}

std::int32_t CXmlParser::ReadTopics(const Node& node)
{
  // Unlike the fields filled by ReadTexts, this list is emptied first and grows entry by entry. If
  // the third topic is malformed, the result is kParseUnknown while topics_ holds the first two.
  // An element without children gives kParseTopics and an empty list.
  topics_.clear();
  for (unsigned i = 0; i < node->GetChildCount(); ++i)
    if (!ReadTopic(node->GetChild(i))) return kParseUnknown;
  return kParseTopics;
}

bool CXmlParser::ReadTopic(const Node& node)
{
  if (node->GetName() != L"Topic") return false;
  std::vector<std::wstring> texts;
  if (!ReadTexts(node, {L"Id", L"Name"}, texts)) return false;
  topics_.emplace_back(texts[0], texts[1]);
  return true;
}

std::int32_t CXmlParser::ReadPresentationRegistered(const Node& node)
{
  // The order of the names fixes the indexes in registration_: 0 is Location, 1 AccessKey, 2
  // ResourceId.
  return ReadTexts(node, {L"Location", L"AccessKey", L"ResourceId"}, registration_) ? kParsePresentationRegistered
                                                                                     : kParseUnknown;
}

std::int32_t CXmlParser::ReadUploadResponse(const Node& node)
{
  const auto code = node->FindChild(L"ErrorCode", 0);
  if (!code) return kParseUnknown;
  // Compared as text, so only a bare "0" means success; "00" or an empty code is stored as a
  // failure.
  if (code->GetText() == L"0") return kParseUploadSucceeded;
  upload_error_code_ = code->GetText();
  return kParseUploadFailed;
}

std::int32_t CXmlParser::ReadPlayer(const Node& node)
{
  return ReadTexts(node, {L"Name", L"Version", L"Location"}, player_) ? kParsePlayer : kParseUnknown;
}

}  // namespace libpxonline
