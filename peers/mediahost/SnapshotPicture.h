// SnapshotPicture.h — the picture files that the simulated decode process
// writes for a "snapshot" request: a small test pattern (horizontal colour
// bars, a diagonal line) as a 24-bit BMP or a baseline JPEG (libjpeg-turbo).
//
// Free functions without state; safe on any thread.
#pragma once

#include <cstdint>
#include <string>

namespace mediahost {

constexpr int kSnapshotWidth = 64;
constexpr int kSnapshotHeight = 48;

// The pattern's colour (0xRRGGBB) at a pixel; tests compare against it.
std::uint32_t SnapshotPatternAt(int iX, int iY);

// Writes the pattern to strPath (a BMP when bBmp, else a JPEG); the file's
// size in bytes, or -1 when it could not be written.
long WriteSnapshotPicture(const std::string& strPath, bool bBmp);

}  // namespace mediahost
