#pragma once
// A document whose sink is a string, with a buffer as small as a test wants, so that every
// flush boundary can be reached.

#include <string>

#include "fastxml/xml_document.h"

namespace fastxml_test {

class CMemoryDocument : public fastxml::CXmlDocumentImpl {
public:
  explicit CMemoryDocument(std::size_t capacity = 1 << 20) : CXmlDocumentImpl(capacity) {}
  ~CMemoryDocument() override = default;

  void Flush() override
  {
    ++flushes;
    bytes.append(Buffered().data(), Buffered().size());
    ClearBuffer();
  }
  // Everything written so far.
  const std::string& Text()
  {
    Flush();
    return bytes;
  }

  std::string bytes;
  int flushes = 0;
};

}  // namespace fastxml_test
