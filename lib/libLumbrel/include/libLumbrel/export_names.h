#pragma once
// The names under which a publish run exports assets: a kind's prefix and a suffix made of the
// local date and time, the run's tick and a counter, so that every name of a run is distinct
// and names of different runs rarely meet.

#include <cstdint>
#include <string>

#include "kmtutils/clock.h"

namespace libLumbrel {

// The asset kinds as the exporter reports them to its listener.
enum class AssetKind : unsigned { Images = 0, Fonts = 1, Sounds = 2, Videos = 3, Equations = 4, Flashes = 5 };

// "img_", "font_", "quizsnd_", "quizvideo_", "quizeq_", "flash_".
const wchar_t* GetExportNamePrefix(AssetKind kind);

// <year><month><day>_<hour>_<minute>_<second>_<tick>_<counter>, plain decimal numbers.
std::wstring MakeUniqueSuffix(const kmtutils::SystemTime& time, std::uint32_t tick, std::uint32_t counter);

// The extension of an asset's source that its extracted file keeps: the text after the last
// "." of the file-name part (after the last "/" or "\"), only when it is 1 to 10 ASCII letters
// or digits; anything else gives an empty extension.
std::wstring GetSafeSourceExtension(const std::wstring& source);

// <folder>/<export name>.<extension of the source>; without a usable extension the path ends
// in ".". The export name never holds a separator, so the path stays inside the folder.
std::wstring MakeAssetFilePath(const std::wstring& folder, const std::wstring& exportName, const std::wstring& source);

}  // namespace libLumbrel
