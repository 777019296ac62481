/*
 * Works on images of four bytes per pixel: settles their alpha, fits them to a size, and derives
 * gray and disabled versions. PrepareRibbonBitmap chains the first two steps, and LoadRibbonBitmap
 * puts a decoded file through it, replacing the caller's bitmap only on success. The depth and
 * premultiplied fields record what has been done to the pixels, and later steps choose their path
 * by them. Two process-wide switches are kept here as well.
 */
#include "libribbon/ribbon_bitmap.h"

#include <algorithm>
#include <stdexcept>

#include <image/codecs.h>
#include <kmtutils/file_data.h>
#include <kmtutils/paths.h>

namespace libribbon {

namespace {

bool g_grayImages = false;
bool g_quickAccessCustomization = false;

constexpr unsigned kDisabledAlpha = 127;

// Steps four bytes at a time over the whole buffer, so rows must follow each other without
// padding. The count is computed in size_t to keep width times height from overflowing an int.
template <class Change>
void ForEachPixel(image::Bitmap& pixels, Change change)
{
  unsigned char* p = pixels.data();
  const std::size_t count = static_cast<std::size_t>(pixels.width()) * static_cast<std::size_t>(pixels.height());
  for (std::size_t i = 0; i < count; ++i, p += 4)
    change(p);
}

// A depth below 32 has no alpha to read: a converted copy is opaque.
void ForceOpaque(CRibbonBitmap& bitmap)
{
  ForEachPixel(bitmap.pixels, [](unsigned char* p) { p[3] = 255; });
  bitmap.depth = 32;
}

}  // namespace

// Scales the colors without testing the premultiplied flag, so a second call darkens them again;
// CreateDisabledRibbonImage tests it first. With alpha 128, a color of 200 becomes 200 * 128 / 255
// = 100.
bool PremultiplyRibbonBitmap(CRibbonBitmap& bitmap)
{
  if (bitmap.empty())
    return false;
  if (bitmap.depth < 32)
    ForceOpaque(bitmap);
  ForEachPixel(bitmap.pixels, [](unsigned char* p) {
    const unsigned alpha = p[3];
    for (int c = 0; c < 3; ++c)
      p[c] = static_cast<unsigned char>(p[c] * alpha / 255);
  });
  bitmap.premultiplied = true;
  return true;
}

bool MakeOpaqueRibbonBitmap(CRibbonBitmap& bitmap)
{
  if (bitmap.empty())
    return false;
  // True here means usable, not opaque: an image that already has alpha keeps it.
  if (bitmap.depth >= 32)
    return true;
  ForceOpaque(bitmap);
  return true;
}

// Centers by padding or cutting and never scales.
bool FitRibbonBitmap(int width, int height, CRibbonBitmap& bitmap)
{
  if (bitmap.empty())
    return false;
  if (width == bitmap.width() && height == bitmap.height())
    return true;
  image::Bitmap fitted;
  try {
    // A size without area takes the same way out as a failed allocation, so callers see one
    // exception type for both.
    if (width <= 0 || height <= 0)
      throw image::image_error("no area");
    fitted = image::Bitmap(width, height);
  } catch (const image::image_error&) {
    throw std::runtime_error("invalid bitmap data size");
  }
  // Truncated toward zero: an odd difference leaves the extra pixel at the right and bottom.
  const int dx = (width - bitmap.width()) / 2;
  const int dy = (height - bitmap.height()) / 2;
  // Going from 16 to 19 columns, dx is 1 and all 16 land at column 1. Going from 19 to 16, dx is
  // -1, so copying starts at source column 1 and drops two columns on the right.
  const int toX = std::max(dx, 0), toY = std::max(dy, 0);
  const int fromX = std::max(-dx, 0), fromY = std::max(-dy, 0);
  const int columns = std::min(width - toX, bitmap.width() - fromX);
  const int rows = std::min(height - toY, bitmap.height() - fromY);
  for (int y = 0; y < rows; ++y)
    std::copy_n(bitmap.pixels.row(fromY + y) + fromX * 4, columns * 4, fitted.row(toY + y) + toX * 4);
  bitmap.pixels = std::move(fitted);
  bitmap.depth = 32;
  return true;
}

bool PrepareRibbonBitmap(CRibbonBitmap& bitmap, int width, int height)
{
  if (bitmap.empty())
    return false;
  // Alpha has to be settled before fitting: FitRibbonBitmap sets the depth to 32, after which a
  // shallow image could no longer be told apart.
  const bool converted = bitmap.depth >= 32 ? PremultiplyRibbonBitmap(bitmap) : MakeOpaqueRibbonBitmap(bitmap);
  if (!converted)
    return false;
  return FitRibbonBitmap(width, height, bitmap);
}

// A file that cannot be read or decoded gives false, while a size without area throws out of
// FitRibbonBitmap.
bool LoadRibbonBitmap(const std::wstring& path, CRibbonBitmap& bitmap, int width, int height)
{
  const std::wstring fullPath = kmtutils::GetFullPath(path);
  CRibbonBitmap loaded;
  try {
    loaded.pixels = image::Decode(kmtutils::LoadFileData(fullPath));
  } catch (const std::exception&) {
    return false;
  }
  loaded.depth = 32;
  if (!PrepareRibbonBitmap(loaded, width, height))
    return false;
  bitmap = std::move(loaded);
  return true;
}

// Copies without blending and clips to the target. With left at -3 and everything 16 wide, 13
// columns go from source column 3 to target column 0.
void DrawRibbonBitmap(const CRibbonBitmap& bitmap, CRibbonBitmap& target, const RibbonRect& rect)
{
  const int fromX = std::max(-rect.left, 0), fromY = std::max(-rect.top, 0);
  const int columns = std::min({rect.Width(), bitmap.width(), target.width() - rect.left}) - fromX;
  const int rows = std::min({rect.Height(), bitmap.height(), target.height() - rect.top}) - fromY;
  for (int y = 0; y < rows; ++y)
    std::copy_n(bitmap.pixels.row(fromY + y) + fromX * 4, columns * 4,
                target.pixels.row(rect.top + fromY + y) + (rect.left + fromX) * 4);
}

bool MakeGrayRibbonBitmap(CRibbonBitmap& bitmap)
{
  if (bitmap.empty() || bitmap.depth != 32)
    return false;
  ForEachPixel(bitmap.pixels, [](unsigned char* p) {
    if (p[0] == 0 && p[1] == 0 && p[2] == 0)
      return;
    const double largest = std::max({p[0], p[1], p[2]}) / 255.0;
    const double smallest = std::min({p[0], p[1], p[2]}) / 255.0;
    // Halfway between the largest and smallest color, rounded down: 201, 100 and 50 give 125 at
    // full alpha.
    const unsigned grey = static_cast<unsigned>((largest + smallest) / 2 * 255);
    const auto value = static_cast<unsigned char>(grey * p[3] / 255);
    p[0] = p[1] = p[2] = value;
  });
  bitmap.premultiplied = true;
  return true;
}

CRibbonBitmap CreateDisabledRibbonImage(const CRibbonBitmap& image)
{
  if (image.empty())
    return {};
  // The image drawn opaque onto a transparent surface: its premultiplied form.
  CRibbonBitmap surface = image;
  if (!surface.premultiplied)
    PremultiplyRibbonBitmap(surface);
  MakeGrayRibbonBitmap(surface);
  // Alpha shrinks along with the colors, which keeps the result premultiplied: an opaque 100
  // becomes 49 with alpha 127.
  ForEachPixel(surface.pixels, [](unsigned char* p) {
    for (int c = 0; c < 4; ++c)
      p[c] = static_cast<unsigned char>(p[c] * kDisabledAlpha / 255);
  });
  return surface;
}

// Redraws nothing by itself: ShowElementImages reads the switch when it sends images.
void SetGrayImagesEnabled(bool enabled) { g_grayImages = enabled; }
bool IsGrayImagesEnabled() { return g_grayImages; }
void SetQuickAccessCustomizationEnabled(bool enabled) { g_quickAccessCustomization = enabled; }
bool IsQuickAccessCustomizationEnabled() { return g_quickAccessCustomization; }

}  // namespace libribbon
