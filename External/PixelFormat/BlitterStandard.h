#pragma once

#include "External/PixelFormat/Blitter.h"

namespace prcore
{
// Hand-written loops for the standard layouts (RGB332, RGB565, RGB888, ARGB1555, ARGB4444,
// ARGB8888): conversion and nearest scaled conversion for every ordered pair of different standard
// layouts, and bilinear scaling of each standard layout but RGB332. Null when the pair or mode has
// none, so the blitter builds its generic loop.
InnerLoop FindStandardLoop(const PixelFormat& destination, const PixelFormat& source, int mode);
} // namespace prcore
