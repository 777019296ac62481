#pragma once
// Brightness, contrast, a transparent key colour and a two-colour tone mapping, applied to a
// bitmap in place. Part of the target kmtutils_image.

#include <image/bitmap.h>
#include <win32/constants.h>

namespace kmtutils {

using win32::COLORREF;

class CColorAdjustment {
public:
  // Brightness and both contrast factors 0.5 (no change), no key, no tone colours.
  CColorAdjustment();

  // 0.0 to 1.0, 0.5 leaves the image as it is.
  void SetBrightness(float brightness) { brightness_ = brightness; }
  // Two contrast steps, applied one after the other; 0.5 leaves the image as it is.
  void SetContrast(float first, float second)
  {
    contrast_[0] = first;
    contrast_[1] = second;
  }
  // Pixels of exactly this colour (0x00BBGGRR) become fully transparent.
  void SetTransparentKey(COLORREF key)
  {
    key_ = key;
    use_key_ = true;
  }
  // Maps each pixel's brightness onto the range from dark to light (both 0x00BBGGRR).
  void SetToneColors(COLORREF dark, COLORREF light);

  void Apply(image::Bitmap& bitmap);

private:
  static void AdjustContrast(float factor, int (&table)[256]);

  float brightness_;
  float contrast_[2];
  COLORREF key_ = 0;
  bool use_key_ = false;
  COLORREF dark_ = 0;
  COLORREF light_ = 0;
  bool dark_set_ = false;
  bool light_set_ = false;
  int table_[256];
};

}  // namespace kmtutils
