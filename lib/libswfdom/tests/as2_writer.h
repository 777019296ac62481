#pragma once
// Writes a movie's AS2 description into a scratch file and returns the file's bytes.

#include <string>

#include "fastxml/xml_document.h"
#include "libswfdom/as2_xml_visitor.h"
#include "libswfdom/movie_object.h"
#include "testsupport/scratch_folder.h"

namespace libswfdom_test {

inline std::string WriteAs2(libswfdom::CMovieObject& movie, const testsupport::ScratchFolder& folder)
{
  const auto path = folder.path() / "movie.xml";
  {
    fastxml::CXmlFileDocument document(path.wstring());
    {
      libswfdom::CFastSwfDomToXmlVisitorAS2 writer(document);
      writer.VisitMovie(movie);
    }
    document.Close();
  }
  return testsupport::ScratchFolder::read(path);
}

inline std::string WriteAs2(libswfdom::CMovieObject& movie)
{
  testsupport::ScratchFolder folder;
  return WriteAs2(movie, folder);
}

}  // namespace libswfdom_test
