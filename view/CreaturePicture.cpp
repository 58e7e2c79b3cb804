/*
 * Makes a composite's picture at a given zoom: a plain copy at full size, otherwise a 24-bit
 * picture that is sized first and then filled by the resampler.
 */
#include "view/CreaturePicture.h"

#include "view/Zoom.h"

void SizeForResampler(TBitmap& picture, int width, int height)
{
    if (picture.PixelFormat() != TPixelFormat::pf24bit)
        picture.SetPixelFormat(TPixelFormat::pf24bit);
    picture.SetSize(width, height);
}

void TCreaturePicture::Draw(TBitmap& composite, int percent, const TFilterEntry& filter, TBitmap& picture)
{
    if (percent == FullSizePercent) {
        picture.Assign(composite);
        return;
    }
    const int width = ZoomedSize(composite.Width(), percent);
    const int height = ZoomedSize(composite.Height(), percent);
    // Comes before SizeForResampler, so a size is checked before picture is resized to it.
    CheckScaledSize(composite.Width(), composite.Height(), width, height);
    SizeForResampler(picture, width, height);
    FResampler.Resample(composite, picture, filter.Kernel, filter.Support);
}
