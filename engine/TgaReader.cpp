/*
 * Reads a whole picture file, from disk or from memory, into a PictureBuffer, dropping a leading
 * four-byte marker when the bytes start with it. Every failure returns an empty buffer through
 * refuse, which shows an error box naming the path only when report is set.
 */
#include "engine/TgaReader.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/KSystem.h"

namespace {

const char kMarker[4] = {'p', 'i', 'h', 's'};

// Lets the unique_ptr close the file on every return path.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

PictureBuffer refuse(const char* caption, const char* path, bool report) {
  if (report) ReportError(caption, path);
  return PictureBuffer();
}

}  // namespace

PictureBuffer ReadWholeFile(const char* path, bool report) {
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path, "rb"));
  if (!file) return refuse("Could not open file", path, report);
  long size = -1;
  if (std::fseek(file.get(), 0, SEEK_END) == 0) size = std::ftell(file.get());
  // A failed seek leaves size at -1, so it is refused here along with an empty file.
  if (size <= 0) return refuse("file is 0 byte", path, report);
  if (size > kMaxPictureFileBytes) return refuse("Non supported Format", path, report);
  std::rewind(file.get());
  char first[4];
  // With the marker, the read goes on from byte 4 and four fewer bytes are kept; without it, the
  // file is read again from its start.
  if (std::fread(first, 1, 4, file.get()) == 4 && std::memcmp(first, kMarker, 4) == 0) {
    size -= 4;
  } else {
    std::rewind(file.get());
  }
  PictureBuffer picture;
  if (!picture.Allocate(static_cast<size_t>(size))) return refuse("Out of memory", path, report);
  if (std::fread(picture.bytes.get(), 1, picture.size, file.get()) != picture.size)
    return refuse("Out of data to read", path, report);
  return picture;
}

PictureBuffer ReadWholeFileFromMemory(const uint8_t* data, size_t size, const char* path, bool report) {
  if (size == 0) return refuse("file is 0 byte", path, report);
  if (size >= 4 && std::memcmp(data, kMarker, 4) == 0) {
    data += 4;
    size -= 4;
  }
  PictureBuffer picture;
  if (!picture.Allocate(size)) return refuse("Out of memory", path, report);
  // A buffer holding only the marker leaves size 0, and then nothing is copied.
  if (size > 0) std::memcpy(picture.bytes.get(), data, size);
  return picture;
}
