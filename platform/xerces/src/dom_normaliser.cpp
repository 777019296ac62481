#include "xerces_platform/dom_normaliser.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/dom/impl/DOMCasts.hpp>
#include <xercesc/dom/impl/DOMParentNode.hpp>

#include <string_view>
#include <utility>
#include <vector>

namespace xerces_platform {

namespace {

using namespace xercesc;

std::u16string_view View(const XMLCh* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

bool Matches(const DOMElement& element, const CDomChildRule& rule)
{
  const XMLCh* local = element.getLocalName();
  return View(local ? local : element.getTagName()) == View(rule.name) &&
         View(element.getNamespaceURI()) == View(rule.ns);
}

}  // namespace

void NormaliseElement(DOMElement& element, const CDomElementRule& rule)
{
  // A work list rather than recursion: a rule may name itself, and the depth is the document's.
  std::vector<std::pair<DOMElement*, const CDomElementRule*>> pending{{&element, &rule}};
  std::vector<std::vector<DOMElement*>> kept;
  std::vector<DOMElement*> unwanted;
  while (!pending.empty()) {
    auto [parent, parentRule] = pending.back();
    pending.pop_back();

    kept.assign(parentRule->count, {});
    unwanted.clear();
    for (DOMElement* child = parent->getFirstElementChild(); child; child = child->getNextElementSibling()) {
      std::size_t index = 0;
      while (index < parentRule->count && !Matches(*child, parentRule->children[index]))
        ++index;
      if (index == parentRule->count || (!kept[index].empty() && !parentRule->children[index].repeated))
        unwanted.push_back(child);
      else
        kept[index].push_back(child);
    }
    for (DOMElement* child : unwanted)
      parent->removeChild(child)->release();

    // Each kept child is moved to the end, so they end up behind any text, in the rules'
    // order. Children already in that order stay put.
    std::size_t index = 0;
    std::size_t position = 0;
    bool inOrder = true;
    for (DOMElement* child = parent->getFirstElementChild(); child && inOrder;
         child = child->getNextElementSibling()) {
      while (index < kept.size() && position == kept[index].size()) {
        ++index;
        position = 0;
      }
      inOrder = index < kept.size() && kept[index][position++] == child;
    }
    for (index = 0; index < parentRule->count; ++index) {
      for (DOMElement* child : kept[index]) {
        if (!inOrder) {
          // appendChild walks every ancestor to rule out a cycle, which makes reordering a
          // deep document quadratic; a child of this very parent cannot be its ancestor.
          parent->removeChild(child);
          castToParentImpl(parent)->appendChildFast(child);
        }
        if (const CDomElementRule* content = parentRule->children[index].content)
          pending.emplace_back(child, content);
      }
    }
  }
}

}  // namespace xerces_platform
