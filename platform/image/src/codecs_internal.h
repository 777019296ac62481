#pragma once

#include <cstddef>
#include <cstring>
#include <new>

#include "image/bitmap.h"

namespace image::detail {

// Runs a step that may throw between setjmp and a call into libpng or libjpeg, where no
// exception may pass: its error text lands in the codec's message buffer and false results.
template <std::size_t N>
void CopyMessage(char (&message)[N], const char* text)
{
  std::strncpy(message, text, N - 1);
  message[N - 1] = '\0';
}

template <std::size_t N, typename Step>
bool CatchInto(char (&message)[N], Step&& step)
{
  try {
    step();
    return true;
  } catch (const image_error& e) {
    CopyMessage(message, e.what());
  } catch (const std::bad_alloc&) {
    CopyMessage(message, "out of memory");
  }
  return false;
}

Bitmap DecodePng(const unsigned char* data, std::size_t size, const Limits& limits);
Bitmap DecodeJpeg(const unsigned char* data, std::size_t size, const Limits& limits);

}  // namespace image::detail
