/*
 * Hands out the ids of a movie's elements, one running counter for each kind, so ids depend on the
 * order of creation. With unique ids on, a suffix fixed at construction ends every id and the main
 * class name, while the resources package gets a suffix of its own.
 */
#include "libswfdom/movie_master.h"

#include "kmtutils/text.h"
#include "kmtutils/tick_count.h"
#include "libswfdom/unique_value.h"

namespace libswfdom {

CMovieMaster::CMovieMaster(bool uniqueIds) : resourcesPackage_(L"torvane.resources")
{
  if (!uniqueIds) return;
  suffix_ = L"_" + kmtutils::ToWString(kmtutils::GetTickCount());
  resourcesPackage_ += L"_" + kmtutils::UInt64ToHexWString(NextUniqueValue());
}

std::wstring CMovieMaster::Next(const wchar_t* prefix, std::uint32_t& counter) const
{
  // The counter is read before it grows, so the first sprite is spr0 and the next spr1, each
  // followed by the suffix if there is one.
  return prefix + kmtutils::ToWString(counter++) + suffix_;
}

std::wstring CMovieMaster::NextSpriteId() { return Next(L"spr", sprites_); }
std::wstring CMovieMaster::NextImageId() { return Next(L"img", images_); }
std::wstring CMovieMaster::NextSoundId() { return Next(L"snd", sounds_); }
std::wstring CMovieMaster::NextFontId() { return Next(L"fnt", fonts_); }
std::wstring CMovieMaster::NextRectangleId() { return Next(L"rect", rectangles_); }
std::wstring CMovieMaster::NextOvalId() { return Next(L"oval", ovals_); }
std::wstring CMovieMaster::NextStyleId() { return Next(L"style", styles_); }
std::wstring CMovieMaster::NextShowId() { return Next(L"show", shows_); }

std::wstring CMovieMaster::GetMainClassName() const { return L"MainMovie" + suffix_; }

}  // namespace libswfdom
