#pragma once
// Writes a movie's AS3 description into a scratch folder, its classes beside it, and returns
// the description's bytes.

#include <string>

#include "fastxml/xml_document.h"
#include "libswfdom/as3_xml_visitor.h"
#include "libswfdom/movie_object.h"
#include "testsupport/scratch_folder.h"

namespace libswfdom_test {

inline std::string WriteAs3(libswfdom::CMovieObject& movie, const testsupport::ScratchFolder& folder)
{
  const auto path = folder.path() / "movie.xml";
  {
    fastxml::CXmlFileDocument document(path.wstring());
    {
      libswfdom::CFastSwfDomToXmlVisitorAS3 writer(document, folder.wpath());
      writer.VisitMovie(movie);
    }
    document.Close();
  }
  return testsupport::ScratchFolder::read(path);
}

inline std::string WriteAs3(libswfdom::CMovieObject& movie)
{
  testsupport::ScratchFolder folder;
  return WriteAs3(movie, folder);
}

}  // namespace libswfdom_test
