#include "quizxml/quiz_document.h"

#include <xercesc/dom/DOM.hpp>

#include <vector>

#include "document_parsing.h"
#include "kmtutils/unicode.h"

// After the binding's headers, which configure the runtime (C++11 mode, wide text).
#include <xsd/cxx/tree/type-factory-map.hxx>
#include <xsd/cxx/xml/dom/elements.hxx>

namespace quizxml {

namespace {

using Slides = std::vector<std::unique_ptr<CT_questions::question_type>>;

bool IsQuizElement(const xercesc::DOMNode* node, const char16_t* localName)
{
  static const std::u16string kNamespace = kmtutils::ToUtf16(kQuizNamespace);
  return node && node->getNodeType() == xercesc::DOMNode::ELEMENT_NODE && node->getLocalName() &&
         node->getNamespaceURI() && std::u16string_view(node->getLocalName()) == localName &&
         kNamespace == node->getNamespaceURI();
}

// Builds a slide of the quiz's question list the moment the parser has read it, the way the
// list itself reads its children: the element picks the member of the `question` group and
// xsi:type may pick a type derived from it. False for any other element, which then stays
// in the document.
bool TakeSlide(const xercesc::DOMElement& element, xml_schema::flags f, Slides& slides)
{
  const xercesc::DOMNode* list = element.getParentNode();
  const xercesc::DOMNode* root = list ? list->getParentNode() : nullptr;
  if (!IsQuizElement(list, u"questions") || !IsQuizElement(root, u"quiz") ||
      root != list->getOwnerDocument()->getDocumentElement())
    return false;
  std::unique_ptr<xsd::cxx::tree::type> built(xsd::cxx::tree::type_factory_map_instance<0, wchar_t>().create(
      L"question", kQuizNamespace, &xsd::cxx::tree::factory_impl<CT_questions::question_type>, true, true, element,
      xsd::cxx::xml::dom::name<wchar_t>(element), f, nullptr));
  if (!built)
    return false;
  auto* slide = dynamic_cast<CT_questions::question_type*>(built.get());
  if (!slide)
    throw xsd::cxx::tree::not_derived<wchar_t>();
  built.release();
  slides.emplace_back(slide);
  return true;
}

}  // namespace

std::unique_ptr<quiz> ParseQuiz(const std::string& bytes, xml_schema::flags f)
{
  // A document that is not validated, or whose objects keep their DOM nodes, is read whole.
  if ((f & (xml_schema::flags::dont_validate | xml_schema::flags::keep_dom)) != 0) {
    const xerces_platform::DomDocumentPtr document = ParseToDom(bytes, f, L"quiz.xml");
    return quiz_(*document, BindingFlags(f));
  }

  // A validated quiz holds nothing between its elements but whitespace, and its slides are
  // built one by one while the parser reads on, so the DOM never holds the whole question
  // list. The slides are the bulk of a quiz.
  Slides slides;
  const xml_schema::flags bindingFlags = BindingFlags(f);
  const xerces_platform::DomDocumentPtr document =
      ParseToDom(bytes, f, L"quiz.xml", [&](xerces_platform::CSecureDomParser& parser) {
        parser.DropIgnorableWhitespace(true);
        parser.HandOverElements(2, [&](const xercesc::DOMElement& element) {
          return TakeSlide(element, bindingFlags, slides);
        });
      });
  std::unique_ptr<quiz> result = quiz_(*document, bindingFlags);
  if (!slides.empty()) {
    // The list element stayed in the document, so the quiz has it; slides that the parser
    // did not hand over (none, in a valid quiz) come after the ones it did.
    CT_questions::question_sequence& list = result->questions()->question();
    for (std::size_t i = 0; i < slides.size(); ++i)
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), std::move(slides[i]));
  }
  return result;
}

std::string SerializeQuiz(const quiz& document, xml_schema::flags f)
{
  xml_schema::namespace_infomap map;
  map[L""].name = kQuizNamespace;
  map[L""].schema = kQuizSchemaFile;
  return WriteDocument([&](std::ostream& out) { quiz_(out, document, map, L"UTF-8", BindingFlags(f)); },
                       L"quiz.xml");
}

}  // namespace quizxml
