#pragma once

#include <string>

#include <image/bitmap.h>

namespace libribbon {

// A picture as the ribbon keeps it: RGBA rows top to bottom, with the colour depth of the
// source it came from and whether its colours are already multiplied by their alpha. A
// value, copied where the toolkit would copy a bitmap handle.
struct CRibbonBitmap {
  image::Bitmap pixels;
  // Bits per pixel of the source. Below 32 the source had no alpha: its pixels are opaque.
  int depth = 32;
  bool premultiplied = false;

  bool empty() const { return pixels.empty(); }
  int width() const { return pixels.width(); }
  int height() const { return pixels.height(); }
};

// Colours multiplied by alpha, each truncated; alpha stays. Nothing tells premultiplied data
// apart, so a second call darkens again. False for an empty bitmap.
bool PremultiplyRibbonBitmap(CRibbonBitmap& bitmap);
// A bitmap below 32 bits becomes a 32-bit one with every alpha 255; a 32-bit one is left as
// it is. False for an empty bitmap.
bool MakeOpaqueRibbonBitmap(CRibbonBitmap& bitmap);
// Exactly width x height: a smaller bitmap lands centred (half pixels toward the top left) on
// a transparent ground, a larger one is cut to its centre. No scaling. False for an empty
// bitmap; throws std::runtime_error "invalid bitmap data size" for a size without area.
bool FitRibbonBitmap(int width, int height, CRibbonBitmap& bitmap);
// The usual entry: premultiplied (32 bits) or made opaque (fewer), then fitted.
bool PrepareRibbonBitmap(CRibbonBitmap& bitmap, int width, int height);
// Loads a PNG or JPEG file and prepares it; false when the file cannot be read or decoded,
// and the bitmap stays as it was. Throws kmtutils::error for a path that cannot be made
// absolute.
bool LoadRibbonBitmap(const std::wstring& path, CRibbonBitmap& bitmap, int width, int height);

struct RibbonRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const RibbonRect&) const = default;
};
// Copies the bitmap's top-left part, the rectangle's size, into the target at the rectangle's
// top left, alpha bytes included; what falls outside either bitmap is skipped.
void DrawRibbonBitmap(const CRibbonBitmap& bitmap, CRibbonBitmap& target, const RibbonRect& rect);

// Every pixel with colour becomes the grey of its lightness (the mean of its largest and
// smallest channel), premultiplied by its alpha; black stays black, alpha stays. False, and
// nothing changes, unless the bitmap has 32 bits.
bool MakeGrayRibbonBitmap(CRibbonBitmap& bitmap);
// What a disabled button shows: the image drawn opaque, greyed, then laid over the button at
// the constant opacity 127 of 255. Premultiplied; empty for an empty image.
CRibbonBitmap CreateDisabledRibbonImage(const CRibbonBitmap& image);

// Process-wide switches of the layer, both off at start: grey images of disabled buttons
// (the main frame turns it on once), and the quick-access customisation.
void SetGrayImagesEnabled(bool enabled);
bool IsGrayImagesEnabled();
void SetQuickAccessCustomizationEnabled(bool enabled);
bool IsQuickAccessCustomizationEnabled();

}  // namespace libribbon
