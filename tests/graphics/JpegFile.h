// Makes small JPEG files for the tests with libjpeg itself.
#pragma once

#include <jpeglib.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "tests/graphics/PictureFiles.h"

// Encodes width x height pixels from at(x, y) as a quality-100 JPEG in memory and returns the
// file's bytes. Alpha is dropped; with grey, only each pixel's red becomes the single grey
// component.
inline std::vector<uint8_t> makeJpeg(int width, int height, const std::function<Rgba(int, int)>& at,
                                     bool grey = false) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows out itself; the bytes are copied into the vector before std::free
  // releases it.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = grey ? 1 : 3;
  info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  // Sized for three components; a grey row uses only the first width bytes.
  std::vector<uint8_t> row(width * 3);
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < width; ++x) {
      // next_scanline is the row about to be written, with y = 0 at the top.
      Rgba c = at(x, info.next_scanline);
      if (grey) {
        row[x] = c.r;
      } else {
        row[3 * x] = c.r, row[3 * x + 1] = c.g, row[3 * x + 2] = c.b;
      }
    }
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> bytes(out, out + size);
  std::free(out);
  return bytes;
}
