// Fuzz target: any bytes as a TGA file, through the whole-file reader, the
// header checks and the texel copy, as LoadPicture takes them.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/KSystem.h"
#include "engine/PictureBuffer.h"
#include "engine/TgaReader.h"
#include "tests/graphics/QuietErrors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QuietErrors quiet;
  PictureBuffer picture = ReadWholeFileFromMemory(data, size, "fuzz.tga");
  if (!picture || !CheckPicture(picture, "fuzz.tga")) return 0;
  for (bool rectangle : {false, true}) {
    const TextureLayout layout = ChooseTextureLayout(picture.Width(), picture.Height(), rectangle, false);
    const size_t bytes = size_t{4} * layout.width * layout.height;
    if (bytes > kFuzzTexelLimit) continue;  // a real driver refuses such textures too
    std::unique_ptr<uint8_t[]> texels(new uint8_t[bytes]());
    BuildTexels(picture, layout, texels.get());
  }
  return 0;
}
