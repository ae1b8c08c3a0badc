#pragma once
#include <cstddef>

namespace quinzenas::package {

// What a part may take, by its use. An entry that claims more is refused before any byte of it is
// inflated, one that inflates to more than it claims as soon as it does, and a part that grows
// beyond it is not written.

// A part parsed whole: its tree costs tens of times its bytes, and the parts read so (slides,
// layouts, relationships, the workbook, styles) are kilobytes.
inline constexpr std::size_t MAX_WHOLE_PART_BYTES = std::size_t{16} << 20;

// Any part: the largest we deflate, and the largest entry we read back. A part streamed piece by
// piece (the worksheet, the shared strings) is held in pieces of 64 KiB and costs time, not
// memory; a million rows of eight filled cells are about 300 MB.
inline constexpr std::size_t MAX_PART_BYTES = std::size_t{512} << 20;

}  // namespace quinzenas::package
