/*
 * Decodes JPEG bytes with libjpeg into a picture buffer: a fixed-size header, then BGR rows stored
 * bottom row first. ReadJpeg loads a whole file into memory and hands it to ReadJpegFromMemory.
 * ReadJpegFromMemory runs decode, then tears the decompressor down and picks the failure box.
 * decode keeps all its state in a heap Decoder, because libjpeg leaves a fatal error by a longjmp
 * back into it.
 */
#include "engine/JpegReader.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

#include "engine/KSystem.h"

namespace {

// libjpeg reports fatal errors through a callback that must not return; it
// jumps back into decode(), which then cleans up and says no.
struct Decoder {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  std::jmp_buf jump;
  PictureBuffer picture;
  // Set once jpeg_create_decompress has run, so the caller destroys only a decompressor that
  // exists.
  bool created = false;
  bool outOfMemory = false;
  bool endedEarly = false;
};

[[noreturn]] void onFatalError(j_common_ptr info) {
  Decoder* decoder = static_cast<Decoder*>(info->client_data);
  std::longjmp(decoder->jump, 1);
}

// Warnings stay quiet, but a file that ends early is remembered: the decoder
// would fill the missing rows with grey and call the picture whole.
void onMessage(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
    static_cast<Decoder*>(info->client_data)->endedEarly = true;
}

// Only trivially destructible locals between setjmp and the jumps.
bool decode(Decoder* d, const uint8_t* data, size_t size, int maxSide) {
  d->info.err = jpeg_std_error(&d->errors);
  d->errors.error_exit = onFatalError;
  d->errors.emit_message = onMessage;
  d->info.client_data = d;
  // A fatal libjpeg error lands here with setjmp returning nonzero, and the partial picture is
  // dropped; state kept in the Decoder rather than in locals is still valid after the jump.
  if (setjmp(d->jump)) {
    d->picture = PictureBuffer();
    return false;
  }
  jpeg_create_decompress(&d->info);
  d->created = true;
  jpeg_mem_src(&d->info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&d->info, TRUE) != JPEG_HEADER_OK) return false;
  d->info.out_color_space = JCS_EXT_BGR;
  // Computes the output size before anything is allocated, so the side limit is checked first.
  jpeg_calc_output_dimensions(&d->info);
  const size_t width = d->info.output_width;
  const size_t height = d->info.output_height;
  const size_t limit = static_cast<size_t>(maxSide);
  if (width == 0 || height == 0 || width > limit || height > limit) return false;
  if (!d->picture.Allocate(width * height * 3 + kPictureHeaderSize)) {
    d->outOfMemory = true;
    return false;
  }
  uint8_t* header = d->picture.bytes.get();
  std::memset(header, 0, kPictureHeaderSize);
  // Width and height are stored low byte first, and 24 is the bits per pixel of the three-byte BGR
  // pixels.
  header[12] = width & 0xff;
  header[13] = width >> 8;
  header[14] = height & 0xff;
  header[15] = height >> 8;
  header[16] = 24;
  jpeg_start_decompress(&d->info);
  const size_t stride = width * 3;
  // With a height of 3, scanline 0 fills buffer row 2 and scanline 2 fills row 0.
  while (d->info.output_scanline < d->info.output_height) {
    // Bottom row first, as in a TGA file.
    JSAMPROW row = header + kPictureHeaderSize + (height - 1 - d->info.output_scanline) * stride;
    jpeg_read_scanlines(&d->info, &row, 1);
  }
  jpeg_finish_decompress(&d->info);
  // A truncated file still decodes to the end after the warning, so endedEarly is what turns it
  // into a failure.
  return !d->endedEarly;
}

PictureBuffer refuse(const char* caption, const char* text, bool report) {
  if (report) ReportError(caption, text);
  return PictureBuffer();
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

PictureBuffer ReadJpegFromMemory(const uint8_t* data, size_t size, const char* path, bool report,
                                 int maxSide) {
  if (size == 0) return refuse("file is corrupt", path, report);
  std::unique_ptr<Decoder> decoder(new (std::nothrow) Decoder());
  if (!decoder) return refuse("out of memory", path, report);
  bool decoded = decode(decoder.get(), data, size, maxSide);
  // Runs whether decode returned normally or through the jump.
  if (decoder->created) jpeg_destroy_decompress(&decoder->info);
  // Checked before decoded, since an allocation failure also returns false but gets its own box.
  if (decoder->outOfMemory) return refuse("out of memory (tmpBitmapBits)", "error", report);
  if (!decoded) return refuse("File is corrupted", path, report);
  return std::move(decoder->picture);
}

PictureBuffer ReadJpeg(const char* path, bool report) {
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path, "rb"));
  if (!file) return refuse("file not found", path, report);
  long size = -1;
  if (std::fseek(file.get(), 0, SEEK_END) == 0) size = std::ftell(file.get());
  // A failed ftell gives -1 and an empty file gives 0; both count as corrupt.
  if (size <= 0) return refuse("file is corrupt", path, report);
  if (size > kMaxPictureFileBytes) return refuse("File is corrupted", path, report);
  std::rewind(file.get());
  PictureBuffer block;
  if (!block.Allocate(static_cast<size_t>(size))) return refuse("out of memory", path, report);
  if (std::fread(block.bytes.get(), 1, block.size, file.get()) != block.size)
    return refuse("File is corrupted", path, report);
  return ReadJpegFromMemory(block.bytes.get(), block.size, path, report);
}
