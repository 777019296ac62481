// libpng reports errors by longjmp. The functions that call setjmp hold no object with a
// destructor of their own: everything that must outlive a jump lives in the context, which
// their callers own, and errors become exceptions only after libpng has returned.

#include <png.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "codecs_internal.h"
#include "image/codecs.h"

namespace image {

namespace {

// State of one decode or encode, reachable from the libpng callbacks. A decode uses data, size,
// position, limits, bitmap and rows; an encode uses input with either output or the counting
// fields.
struct PngContext {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;
  Limits limits;
  Bitmap bitmap;
  std::vector<png_bytep> rows;
  std::vector<unsigned char>* output = nullptr;
  const Bitmap* input = nullptr;
  // Without an output the encoding is only counted, and it stops once it reaches stopAt.
  std::uint64_t written = 0;
  std::uint64_t stopAt = 0;
  bool reached = false;
  char message[200] = {};
};

void SetMessage(PngContext& context, const char* message)
{
  detail::CopyMessage(context.message, message ? message : "unknown error");
}

// Must not return, as libpng requires. The text is copied into the context first, since the jump
// abandons the frames below the setjmp.
[[noreturn]] void OnError(png_structp png, png_const_charp message)
{
  SetMessage(*static_cast<PngContext*>(png_get_error_ptr(png)), message);
  png_longjmp(png, 1);
}

// Warnings are dropped, so an image that only causes warnings still decodes.
void OnWarning(png_structp, png_const_charp) {}

void ReadData(png_structp png, png_bytep target, png_size_t length)
{
  auto& context = *static_cast<PngContext*>(png_get_io_ptr(png));
  // Written as a subtraction so that a huge length cannot overflow; position never exceeds size,
  // so the difference cannot wrap.
  if (length > context.size - context.position) png_error(png, "unexpected end of data");
  std::memcpy(target, context.data + context.position, length);
  context.position += length;
}

void WriteData(png_structp png, png_bytep source, png_size_t length)
{
  auto& context = *static_cast<PngContext*>(png_get_io_ptr(png));
  if (!context.output) {
    context.written += length;
    if (context.written < context.stopAt) return;
    context.reached = true;
    // Not a failure: raising an error is the way to leave libpng in the middle of an encoding. The
    // reached flag tells EncodedPngReaches about it.
    png_error(png, "size reached");
  }
  // The error is raised after the catch block has ended, because a longjmp out of a handler would
  // skip the cleanup of the caught exception.
  bool ok = true;
  try {
    context.output->insert(context.output->end(), source, source + length);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) png_error(png, "out of memory");
}

// Nothing is buffered here, but the function must exist: given a null one, libpng falls back to
// flushing a FILE.
void FlushData(png_structp) {}

// Returns false with the reason in context.message. The order is fixed: header, size check,
// transformations, row pointers, pixels, trailer.
bool ReadPng(PngContext& context)
{
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, OnError, OnWarning);
  if (!png) {
    SetMessage(context, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    SetMessage(context, "out of memory");
    return false;
  }
  // Any png_error raised below lands here, including those from ReadData, and the libpng
  // structures are released once.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &context, ReadData);
  png_read_info(png, info);

  // libpng has allocated nothing for the rows yet: the size is checked here, before it does.
  const auto width = png_get_image_width(png, info);
  const auto height = png_get_image_height(png, info);
  // libpng's own limit keeps both below 2^31.
  if (!detail::CatchInto(context.message, [&] {
        CheckSize(static_cast<int>(width), static_cast<int>(height), context.limits);
      })) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // Every colour type and depth becomes 8-bit RGBA; no gamma or profile is applied.
  png_set_expand(png);
  // Scales 16-bit samples to 8 with rounding instead of cutting off the low byte.
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  // Adds an opaque alpha only where the image has none; alpha from the file or from tRNS is kept.
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The rows are written straight into the bitmap, so a layout other than four bytes a pixel would
  // not fit them.
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) png_error(png, "unexpected row layout");

  if (!detail::CatchInto(context.message, [&] {
        context.bitmap = Bitmap::Uninitialized(static_cast<int>(width), static_cast<int>(height), context.limits);
        context.rows.resize(height);
        // The pointers lead into the bitmap's own storage, which must not be resized or replaced
        // until the image has been read.
        for (png_uint_32 y = 0; y < height; ++y) context.rows[y] = context.bitmap.row(static_cast<int>(y));
      })) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_read_image(png, context.rows.data());
  // Reads on to the end chunk, so a file cut after its last pixel still fails.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// Serves both EncodePng and EncodedPngReaches; WriteData alone decides whether the bytes are kept
// or counted. False means an error or an early stop.
bool WritePng(PngContext& context)
{
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, OnError, OnWarning);
  if (!png) {
    SetMessage(context, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    SetMessage(context, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &context, WriteData, FlushData);
  const Bitmap& bitmap = *context.input;
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.width()), static_cast<png_uint_32>(bitmap.height()), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < bitmap.height(); ++y) png_write_row(png, bitmap.row(y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

namespace detail {

Bitmap DecodePng(const unsigned char* data, std::size_t size, const Limits& limits)
{
  PngContext context;
  context.data = data;
  context.size = size;
  context.limits = limits;
  if (!ReadPng(context)) throw image_error(std::string("PNG: ") + context.message);
  // A member is not moved implicitly on return, so without the move the pixels would be copied.
  return std::move(context.bitmap);
}

}  // namespace detail

std::vector<unsigned char> EncodePng(const Bitmap& bitmap)
{
  if (bitmap.empty()) throw image_error("PNG: empty bitmap");
  std::vector<unsigned char> output;
  PngContext context;
  context.input = &bitmap;
  context.output = &output;
  if (!WritePng(context)) throw image_error(std::string("PNG: ") + context.message);
  return output;
}

bool EncodedPngReaches(const Bitmap& bitmap, std::uint64_t bytes)
{
  if (bitmap.empty()) throw image_error("PNG: empty bitmap");
  // Any encoding has at least zero bytes, so no encoder is started.
  if (bytes == 0) return true;
  PngContext context;
  context.input = &bitmap;
  context.stopAt = bytes;
  // An encoding that runs to its end stayed below the threshold. After a jump, reached separates
  // the deliberate stop from a real failure, which is thrown.
  if (WritePng(context)) return false;
  if (context.reached) return true;
  throw image_error(std::string("PNG: ") + context.message);
}

}  // namespace image
