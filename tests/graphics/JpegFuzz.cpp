// Fuzz target: any bytes as a JPEG file, through the decoder and on into
// the texel copy, as LoadPicture takes them.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/JpegReader.h"
#include "engine/KSystem.h"
#include "engine/PictureBuffer.h"
#include "tests/graphics/QuietErrors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QuietErrors quiet;
  // Keep each input small enough for the fuzzer's memory limit.
  PictureBuffer picture = ReadJpegFromMemory(data, size, "fuzz.jpg", true, 1024);
  if (!picture || !CheckPicture(picture, "fuzz.jpg")) return 0;
  const TextureLayout layout = ChooseTextureLayout(picture.Width(), picture.Height(), true, false);
  const size_t bytes = size_t{4} * layout.width * layout.height;
  if (bytes > kFuzzTexelLimit) return 0;
  std::unique_ptr<uint8_t[]> texels(new uint8_t[bytes]());
  BuildTexels(picture, layout, texels.get());
  return 0;
}
