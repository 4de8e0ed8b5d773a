#include "imaging/dcx_writer.h"

#include "imaging/byte_buffer.h"
#include "imaging/pcx_writer.h"

namespace tarnwick::imaging {

void WriteDcx(std::FILE* out, const Picture& picture) {
  constexpr std::uint32_t kTableEntries = 1024;
  ByteBuffer b;
  b.le32(987654321);                 // signature
  b.le32(4 + kTableEntries * 4);     // page 1 offset
  b.zeros((kTableEntries - 1) * 4);  // the other page offsets: none
  b.append(EncodePcx(picture));      // page 1
  WriteAll(out, b.bytes());
}

}  // namespace tarnwick::imaging
