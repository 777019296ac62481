#pragma once

#include <boost/noncopyable.hpp>
#include <cstdint>
#include <string>

namespace libswfdom {

// Hands out the ids of one movie: a prefix, a per-prefix counter and the movie's suffix.
class CMovieMaster : private boost::noncopyable {
public:
  // With `uniqueIds`, every id ends with "_" and the tick count of now, and the resources
  // package with "_" and a value unique within the process, so movies of one run never clash.
  explicit CMovieMaster(bool uniqueIds);

  std::wstring NextSpriteId();
  std::wstring NextImageId();
  std::wstring NextSoundId();
  std::wstring NextFontId();
  std::wstring NextRectangleId();
  std::wstring NextOvalId();
  std::wstring NextStyleId();
  std::wstring NextShowId();

  std::wstring GetMainClassName() const;
  const std::wstring& GetResourcesPackage() const { return resourcesPackage_; }

private:
  std::wstring Next(const wchar_t* prefix, std::uint32_t& counter) const;

  std::uint32_t sprites_ = 0;
  std::uint32_t images_ = 0;
  std::uint32_t sounds_ = 0;
  std::uint32_t fonts_ = 0;
  std::uint32_t rectangles_ = 0;
  std::uint32_t ovals_ = 0;
  std::uint32_t styles_ = 0;
  std::uint32_t shows_ = 0;
  std::wstring suffix_;
  std::wstring resourcesPackage_;
};

}  // namespace libswfdom
