#pragma once

#include "platform/TBitmap.h"
#include "resample/resample.h"

// The composed creature at a zoom level: what the window's pose and attachment
// pages show, what "Save Image" writes and what att-tool renders.
class TCreaturePicture {
  public:
    // picture becomes the composite at percent: a copy of it at full size (16-bit),
    // otherwise the composite resampled with filter (24-bit; the composite is
    // converted to 24 bits in place). A zoomed size over the scaled-picture budget
    // raises Exception before picture changes. picture keeps its storage, and this
    // object its resampler lists, from one call to the next.
    void Draw(TBitmap& composite, int percent, const TFilterEntry& filter, TBitmap& picture);

  private:
    TResampler FResampler;
};

// Readies a picture that the resampler will overwrite completely: 24 bits, the
// target size, and the storage it already has. A 600 % picture allocated anew on
// every redraw would cost more in first touches of fresh memory than its filling.
void SizeForResampler(TBitmap& picture, int width, int height);
