/*
 * Builds a movie as a shared object that owns its id source and its collections of objects, layers
 * and styles, each given a pointer back to the movie. It also keeps plain lists of SWC libraries
 * and AS3 exports, in the order they were added.
 */
#include "libswfdom/movie_object.h"

#include <stdexcept>

#include "libswfdom/collections.h"
#include "libswfdom/movie_master.h"

namespace libswfdom {

boost::shared_ptr<CMovieObject> CMovieObject::Create(bool uniqueIds)
{
  return boost::shared_ptr<CMovieObject>(new CMovieObject(uniqueIds));
}

CMovieObject::CMovieObject(bool uniqueIds)
    : master_(new CMovieMaster(uniqueIds)),
      objects_(new CObjectsCollection(this)),
      layers_(new CLayersCollection(this)),
      styles_(new CStylesCollection(this))
{
}

CMovieObject::~CMovieObject() = default;

// Repeated libraries are all kept here, unlike in CTarnActionScript::AddComponent.
void CMovieObject::AddSwcLibrary(const CSwcLibraryInfo& library) { swcLibraries_.push_back(library); }

CSwcLibraryInfo CMovieObject::GetComponent(std::size_t index) const
{
  if (index >= swcLibraries_.size()) throw std::out_of_range("CMovieObject::GetComponent - index out of range");
  // The caller gets a copy, so changing it leaves the movie's list as it was.
  return swcLibraries_[index];
}

void CMovieObject::AddAs3Export(const std::wstring& sourceFile, const std::wstring& className, int kind)
{
  as3Exports_.push_back(CAs3ExportInfo{sourceFile, className, kind});
}

std::wstring CMovieObject::GetResourcesPackage() const { return master_->GetResourcesPackage(); }

}  // namespace libswfdom
