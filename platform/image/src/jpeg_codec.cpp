// libjpeg reports errors by longjmp. As with PNG, the functions that call setjmp keep
// everything that must survive a jump in a context owned by their caller.

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "codecs_internal.h"
#include "image/codecs.h"

namespace image {

namespace {

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnError(j_common_ptr info)
{
  auto* error = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, error->message);
  std::longjmp(error->jump, 1);
}

// libjpeg only warns about truncated or damaged entropy data and fills the rest with grey;
// such an image is reported as damaged instead of being shown half grey. Harmless warnings
// (an unknown JFIF version, stray bytes between markers) are ignored.
void OnMessage(j_common_ptr info, int level)
{
  if (level >= 0) return;
  switch (info->err->msg_code) {
  case JWRN_JPEG_EOF:
  case JWRN_HIT_MARKER:
  case JWRN_MUST_RESYNC:
  case JWRN_HUFF_BAD_CODE:
  case JWRN_NOT_SEQUENTIAL:
  case JWRN_BOGUS_PROGRESSION:
    OnError(info);
  default:
    break;
  }
}

struct JpegContext {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  Limits limits;
  Bitmap bitmap;
  bool cmyk = false;
  bool inverted = false;
  const Bitmap* input = nullptr;
  std::uint32_t quality = 0;
  unsigned char* buffer = nullptr;
  unsigned long buffer_size = 0;
  JpegError error;
};

void SetMessage(JpegContext& context, const char* message)
{
  detail::CopyMessage(context.error.message, message);
}

// CMYK rows arrive four bytes a pixel in the bitmap's own rows and are turned into RGBA in
// place. Files with an Adobe marker store the inks inverted, as Adobe's programs write them.
void CmykToRgba(unsigned char* row, int width, bool inverted)
{
  for (int x = 0; x < width; ++x, row += 4) {
    int c = row[0], m = row[1], y = row[2], k = row[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    row[0] = static_cast<unsigned char>((c * k + 127) / 255);
    row[1] = static_cast<unsigned char>((m * k + 127) / 255);
    row[2] = static_cast<unsigned char>((y * k + 127) / 255);
    row[3] = 255;
  }
}

bool ReadJpeg(JpegContext& context, jpeg_decompress_struct& info)
{
  info.err = jpeg_std_error(&context.error.manager);
  context.error.manager.error_exit = OnError;
  context.error.manager.emit_message = OnMessage;
  if (setjmp(context.error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, context.data, static_cast<unsigned long>(context.size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    SetMessage(context, "no image in the data");
    jpeg_destroy_decompress(&info);
    return false;
  }
  switch (info.jpeg_color_space) {
  case JCS_CMYK:
  case JCS_YCCK:
    info.out_color_space = JCS_CMYK;
    context.cmyk = true;
    context.inverted = info.saw_Adobe_marker;
    break;
  case JCS_GRAYSCALE:
  case JCS_RGB:
  case JCS_YCbCr:
    info.out_color_space = JCS_EXT_RGBA;
    break;
  default:
    SetMessage(context, "unsupported colour space");
    jpeg_destroy_decompress(&info);
    return false;
  }
  // The header's size is checked before libjpeg allocates its buffers for it.
  if (!detail::CatchInto(context.error.message, [&] {
        context.bitmap = Bitmap::Uninitialized(static_cast<int>(info.image_width),
                                               static_cast<int>(info.image_height), context.limits);
      })) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  if (info.output_width != info.image_width || info.output_height != info.image_height ||
      info.output_components != 4) {
    SetMessage(context, "unexpected output layout");
    jpeg_destroy_decompress(&info);
    return false;
  }
  while (info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    JSAMPROW row = context.bitmap.row(y);
    jpeg_read_scanlines(&info, &row, 1);
    if (context.cmyk) CmykToRgba(row, context.bitmap.width(), context.inverted);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool WriteJpeg(JpegContext& context, jpeg_compress_struct& info)
{
  info.err = jpeg_std_error(&context.error.manager);
  context.error.manager.error_exit = OnError;
  if (setjmp(context.error.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &context.buffer, &context.buffer_size);
  const Bitmap& bitmap = *context.input;
  info.image_width = static_cast<JDIMENSION>(bitmap.width());
  info.image_height = static_cast<JDIMENSION>(bitmap.height());
  // The bitmap's rows go in as they are; the alpha byte is skipped.
  info.in_color_space = JCS_EXT_RGBX;
  info.input_components = 4;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, static_cast<int>(context.quality), TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // libjpeg takes non-const rows but only reads them.
    JSAMPROW row = const_cast<unsigned char*>(bitmap.row(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

namespace detail {

Bitmap DecodeJpeg(const unsigned char* data, std::size_t size, const Limits& limits)
{
  JpegContext context;
  context.data = data;
  context.size = size;
  context.limits = limits;
  jpeg_decompress_struct info{};
  if (!ReadJpeg(context, info)) throw image_error(std::string("JPEG: ") + context.error.message);
  return std::move(context.bitmap);
}

}  // namespace detail

std::vector<unsigned char> EncodeJpeg(const Bitmap& bitmap, std::uint32_t quality)
{
  if (bitmap.empty()) throw image_error("JPEG: empty bitmap");
  if (quality > 100) throw image_error("JPEG: quality " + std::to_string(quality) + " is above 100");
  JpegContext context;
  context.input = &bitmap;
  context.quality = quality;
  jpeg_compress_struct info{};
  const bool written = WriteJpeg(context, info);
  std::vector<unsigned char> output;
  if (written) {
    try {
      output.assign(context.buffer, context.buffer + context.buffer_size);
    } catch (...) {
      std::free(context.buffer);
      throw;
    }
  }
  std::free(context.buffer);
  if (!written) throw image_error(std::string("JPEG: ") + context.error.message);
  return output;
}

}  // namespace image
