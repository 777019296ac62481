#pragma once
// VlocSvr's three classes. Movie compiles through the engine's in-process class, Movie2
// through the engine library loaded by path (else through Movie), MovieVersion reads the
// engine's version. Conversions of each class run one at a time in the process; Movie2's lock
// is always taken before Movie's.

#include <localserver/object.h>
#include <win32/guid.h>

namespace vlocsvr {

constexpr win32::GUID LIBID_VlocSvr = win32::MakeGuid("{F2474DBD-F2D4-498C-994C-EB232EAA318A}");
constexpr win32::GUID APPID_VlocSvr = win32::MakeGuid("{E4B8B3EB-1624-4093-8C9E-25C5C0C2C6C0}");
constexpr win32::CLSID CLSID_Movie = win32::MakeGuid("{FC37690A-78B7-44D5-B5D4-15B671576014}");
constexpr win32::IID IID_IMovie = win32::MakeGuid("{002A6181-C798-4338-A534-66104D2B3967}");
constexpr win32::CLSID CLSID_Movie2 = win32::MakeGuid("{AB5C76EF-7671-42BF-8DE0-0FE6FAFA1F8D}");
constexpr win32::IID IID_IMovie2 = win32::MakeGuid("{3BE8F915-C8C5-4338-9E16-63593B6B997A}");
constexpr win32::CLSID CLSID_MovieVersion = win32::MakeGuid("{E59351B9-987D-42CC-B4BF-8943AC91D587}");
constexpr win32::IID IID_IMovieVersion = win32::MakeGuid("{D74671F3-BE14-4EC8-8EA1-F79F19BFBF29}");

localserver::ObjectPtr CreateMovie();
localserver::ObjectPtr CreateMovie2();
localserver::ObjectPtr CreateMovieVersion();

// Serves the three classes to clients of this process (CLSCTX_LOCAL_SERVER).
void RegisterClassObjects();

}  // namespace vlocsvr
