/*
 * Scales one picture to a given size with a chosen filter and writes it as BMP. Resample checks
 * the file count, filter, size and output suffix before it reads the input, so a usage error costs
 * no decoding.
 */
#include "tools/AttToolCommands.h"
#include "tools/AttToolOptions.h"
#include "tools/PictureFile.h"

void AddResampleOptions(QCommandLineParser& parser)
{
    parser.addOptions({
        {"filter", "box, triangle, hermite, bell, bspline, lanczos3 or mitchell. Default box.", "NAME"},
        {"size", "Size of the result, WIDTHxHEIGHT.", "WxH"},
    });
    parser.addPositionalArgument("IN", "A BMP or PNG picture of at most 24 bits per pixel.");
    parser.addPositionalArgument("OUT.bmp", "The 24-bit BMP file to write.");
}

int Resample(const QCommandLineParser& parser)
{
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2)
        throw TUsageError{"resample takes one input and one output file"};
    const TFilterEntry& filter = ParseFilter(parser);
    // Just a lower-case x splits the size. "64x32" gives 64 and 32; "64" and "1x2x3" leave both
    // flags false, and "64x" fails on its empty height.
    const QStringList size = Required(parser, "size").split('x');
    bool okWidth = false, okHeight = false;
    const int width = size.size() == 2 ? size[0].toInt(&okWidth) : 0;
    const int height = size.size() == 2 ? size[1].toInt(&okHeight) : 0;
    if (!okWidth || !okHeight || width < 1 || height < 1)
        throw TUsageError{"--size must be WIDTHxHEIGHT with both at least 1, not \"" + parser.value("size") + "\""};
    if (!EndsWith(files[1], ".bmp"))
        throw TUsageError{"the output must be a .bmp file, not \"" + files[1] + "\""};

    TBitmap source = ReadPicture(files[0].toStdString());
    TBitmap destination;
    // ResampleBitmap is passed no size, so the destination must have its height and width before
    // the call.
    destination.SetHeight(height);
    destination.SetWidth(width);
    ResampleBitmap(source, destination, filter.Kernel, filter.Support);
    destination.SaveToFile(files[1].toStdString());
    return 0;
}
