#include "fastxml/xml_exception.h"
#include "fastxml/xml_document.h"
#include "kmtutils/file_data.h"

namespace fastxml {

struct CXmlFileDocument::File {
  kmtutils::CFileHandle handle;
};

CXmlFileDocument::CXmlFileDocument(const std::wstring& path) : CXmlDocumentImpl(kBufferSize), file_(new File)
{
  // An existing file is truncated (not followed when it is a link); readers may look at it
  // while it is written.
  if (!file_->handle.Open(path.c_str(), kmtutils::GENERIC_WRITE, kmtutils::FILE_SHARE_READ, kmtutils::CREATE_ALWAYS,
                          kmtutils::FILE_ATTRIBUTE_NORMAL))
    throw CXmlException();
}

CXmlFileDocument::~CXmlFileDocument()
{
  if (!file_->handle.IsOpen()) return;
  try {
    Flush();
  } catch (const CXmlException&) {
    // Nothing to report to from a destructor; Close is the checked way to finish.
  }
  file_->handle.Close();
}

void CXmlFileDocument::Flush()
{
  if (!file_->handle.IsOpen() || Buffered().empty()) return;
  // After a failed write nothing more is written: the file could only end up with a gap.
  const bool written = !failed_ && file_->handle.Write(Buffered().data(), Buffered().size());
  ClearBuffer();
  if (!written) {
    failed_ = true;
    throw CXmlException();
  }
}

void CXmlFileDocument::Close()
{
  if (file_->handle.IsOpen()) {
    try {
      Flush();
    } catch (const CXmlException&) {
      file_->handle.Close();
      throw;
    }
    if (!file_->handle.Close()) failed_ = true;
  }
  if (failed_) throw CXmlException();
}

}  // namespace fastxml
