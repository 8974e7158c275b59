#pragma once
// Huffman tables made for the blocks a baseline encoder is about to write: the tables libjpeg's
// optimize_coding makes, with the symbols counted in bands of MCU rows at once instead of in the
// encoder's own counting pass (one thread, about as long as the encoding itself). The code lengths
// come from libjpeg's own table builder.
#include <cstdio>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace sdk::detail {

// The blocks of one component as the encoder will read them: rows of blocks, the rows and blocks
// that pad the last MCUs included.
struct ComponentBlocks {
    const JBLOCKROW* rows = nullptr;
    JDIMENSION width = 0;  // blocks in a row of the picture, padding left out
    JDIMENSION height = 0; // rows of blocks of the picture, padding left out
};

// Puts tables made for the blocks into dst's table slots of its components (dst holds the frame:
// size, sampling and table numbers, all components in one scan). Only for a picture whose MCUs
// are all whole (or of one component), where every block the encoder writes is one of these, so
// that the tables hold a code for every symbol it writes. False when the picture is not of that
// kind or a coefficient lies beyond baseline coding; the encoder's own counting pass is then
// needed. A failure of libjpeg's builder goes to dst's error manager.
bool MakeOptimalTables(j_compress_ptr dst, const std::vector<ComponentBlocks>& components);

} // namespace sdk::detail
