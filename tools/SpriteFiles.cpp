/*
 * Turns S16 sprite files into PNG pictures, and PNG or BMP pictures back into S16 files. An export
 * loads the S16 file, takes the sheet or the folder path by the ending of the target's name, and
 * encodes the pictures in memory. An import settles the list of frames from folders, pictures or a
 * sheet's JSON, feeds them in sprite order to a TS16Builder, and compares the result with the file
 * it replaces. Both collect finished contents as TFileContent and hand them to one SaveFiles call,
 * so a failure while reading or converting comes before any file is saved.
 */
#include "tools/SpriteFiles.h"

#include "art/Suggest.h"
#include "partset/AttWriter.h"
#include "partset/Parts.h"
#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/SafeSave.h"
#include "sprites/S16Writer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Q and S convert between the std::string paths of the interface and Qt's strings, as UTF-8 both
// ways.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string S(const QString& text)
{
    return text.toStdString();
}

// Takes 64-bit sides because a sheet's layout is measured in 64 bits and may be reported before it
// is known to be small enough to draw.
std::string SizeText(std::int64_t width, std::int64_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// A file in a folder, the folder kept as the user wrote it, so that messages name
// the paths as given.
std::string InFolder(const std::string& folder, const std::string& name)
{
    // An empty folder gives the bare name, and a folder that FolderOf returns unchanged gets no
    // second separator.
    if (folder.empty() || FolderOf(folder) == folder)
        return folder + name;
    return folder + PathSeparator + name;
}

// The caller must rule out sides of 0 first: QImage is null for them, and the message below would
// then blame memory. ExportFolder and ExportSheet both do.
std::string PngBytes(const TRgbaFrame& frame)
{
    QImage image(frame.Width, frame.Height, QImage::Format_ARGB32);
    if (image.isNull())
        throw Exception("No memory for a picture of " + SizeText(frame.Width, frame.Height) + " pixels");
    // Format_ARGB32 keeps a pixel as 0xAARRGGBB, the form the frame has, so rows are copied
    // unchanged. Going through scanLine leaves the spacing of the rows to QImage.
    for (int y = 0; y < frame.Height; ++y)
        std::copy_n(frame.Pixels.begin() + std::ptrdiff_t(y) * frame.Width, frame.Width,
                    reinterpret_cast<QRgb*>(image.scanLine(y)));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw Exception("Cannot make a PNG picture of " + SizeText(frame.Width, frame.Height) + " pixels");
    return bytes.toStdString();
}

TS16File LoadS16(const std::string& path)
{
    TS16File file;
    try {
        file.LoadFromFile(path);
    } catch (const Exception& e) {
        // The path is put in front only where the message lacks it, so that it is not named twice.
        throw Exception(e.Message.find(path) != std::string::npos ? e.Message : path + ": " + e.Message);
    }
    return file;
}

// The frames the export writes into a folder it is given; an earlier export of a
// file with more sprites would leave others there that a later import would take too.
void RefuseStaleFrames(const QString& folder, const std::vector<std::string>& names)
{
    // With 12 sprites the names are 00.png to 11.png, so a 15.png in the folder is refused. So is
    // a 3.png: its index is in range, but beside the new 03.png an import would find frame 3
    // twice. Pictures whose names are not numbers are let be.
    for (const QString& entry : QDir(folder).entryList(QDir::Files)) {
        const std::string name = S(entry);
        const QString suffix = QFileInfo(entry).suffix().toLower();
        // A name the export overwrites is no stale frame, "0.PNG" included where
        // names ignore case.
        if ((suffix == "png" || suffix == "bmp") && FrameIndexOfName(name) &&
            std::none_of(names.begin(), names.end(), [&](const std::string& n) { return SameFileName(n, name); }))
            throw Exception(InFolder(S(folder), name) +
                            " is a frame this file does not have; empty the folder or export to another");
    }
}

// Works in the order check, make folders, encode, save. Sprites that cannot be exported are found
// before the first folder is made, so those failures leave the disk as it was.
std::vector<std::string> ExportFolder(const TS16File& file, const std::string& s16Path, const QString& out)
{
    const QFileInfo info(out);
    if (info.exists() && !info.isDir())
        throw Exception(S(out) + " is not a folder; name a folder, or a .png file for a sheet");
    std::vector<TFileContent> files;
    std::vector<std::string> names;
    for (int i = 0; i < file.Count(); ++i) {
        const TS16Sprite& sprite = file.GetSprite(i);
        if (sprite.Width == 0 || sprite.Height == 0)
            throw Exception("sprite " + std::to_string(i) + " of " + s16Path + " is " +
                            SizeText(sprite.Width, sprite.Height) +
                            " pixels, which a PNG picture cannot be; export to a sheet (-o NAME.png) instead");
        names.push_back(FrameFileName(i, file.Count()));
    }
    // The folders missing on the way are made (new-art/c/ for a new folder of
    // parts), and taken away again, deepest first, when the export fails.
    QStringList made;
    // Walks up from the target to the first folder that exists. For new-art/c with neither there,
    // it meets new-art/c, then new-art, and push_front leaves them outermost first. The list has
    // to be taken before mkpath, after which none of them would be missing.
    for (QFileInfo at(QDir::cleanPath(out)); !at.exists() && !at.filePath().isEmpty() && at.filePath() != ".";
         at = QFileInfo(at.path()))
        made.push_front(at.filePath());
    if (!made.empty() && !QDir().mkpath(out))
        throw Exception("Cannot make the folder " + S(out));
    try {
        // The check comes before the encoding, so a folder with stale frames is refused without
        // the work of making the pictures.
        RefuseStaleFrames(out, names);
        for (int i = 0; i < file.Count(); ++i)
            files.push_back(
                {InFolder(S(out), names[std::size_t(i)]), PngBytes(FrameOfSprite(file.GetSprite(i), file.Is555))});
        SaveFiles(files);
    } catch (...) {
        // rmdir removes a folder only when it is empty, so one that has gained other contents
        // stays. Folders that were there before the export are not in the list.
        for (auto folder = made.rbegin(); folder != made.rend(); ++folder)
            QDir().rmdir(*folder);
        // Passes on the failure that was caught, with its own message, once the folders are dealt
        // with.
        throw;
    }
    std::vector<std::string> written;
    for (const TFileContent& f : files)
        written.push_back(f.Path);
    return written;
}

// These four keys are the ones ReadSheetDescription asks for in "frame"; the two must change
// together.
QJsonObject Rect(const TSheetCell& c)
{
    return {{"x", c.X}, {"y", c.Y}, {"w", c.Width}, {"h", c.Height}};
}

// Needs out to end in .png, in either case, which ExportSprites has checked. Unlike the folder
// export it accepts single sprites without pixels, as long as the sheet as a whole has some.
std::vector<std::string> ExportSheet(const TS16File& file, const std::string& s16Path, const QString& out, int columns)
{
    const TSheetLayout layout = LayOutSheet(file, columns);
    if (layout.Width == 0 || layout.Height == 0)
        throw Exception("the sprites of " + s16Path + " have no pixels to draw on a sheet");
    // The product is taken in 64 bits and checked before the sides are narrowed to int and the
    // sheet's memory is asked for.
    if (layout.Width * layout.Height > MaxPicturePixels)
        throw Exception("a sheet of " + s16Path + " would be " + SizeText(layout.Width, layout.Height) +
                        " pixels, more than a picture att-tool reads back (" + std::to_string(MaxPicturePixels) +
                        " pixels); choose other --columns or export to a folder");
    // The sheet starts as 0, fully transparent, which is what stays visible below a sprite lower
    // than its row and to the right of a short row.
    TRgbaFrame sheet{int(layout.Width), int(layout.Height),
                     std::vector<std::uint32_t>(std::size_t(layout.Width * layout.Height), 0)};
    QJsonArray frames;
    for (int i = 0; i < file.Count(); ++i) {
        const TSheetCell& cell = layout.Cells[std::size_t(i)];
        const TRgbaFrame frame = FrameOfSprite(file.GetSprite(i), file.Is555);
        // Copies row by row to the cell's place. On a sheet 100 pixels wide, row 3 of a cell at x
        // 40, y 20 starts at pixel (20 + 3) x 100 + 40 = 2340.
        for (int y = 0; y < frame.Height; ++y)
            std::copy_n(frame.Pixels.begin() + std::ptrdiff_t(y) * frame.Width, frame.Width,
                        sheet.Pixels.begin() + std::ptrdiff_t(cell.Y + y) * sheet.Width + cell.X);
        // Sprites are drawn whole and upright, so the source rectangle is the cell's size from 0,
        // 0. An import reads back "filename", "index" and "frame", and would refuse an entry with
        // "rotated" or "trimmed" true.
        frames.append(QJsonObject{
            {"filename", Q(FrameFileName(i, file.Count()))},
            {"index", i},
            {"frame", Rect(cell)},
            {"rotated", false},
            {"trimmed", false},
            {"spriteSourceSize", Rect({0, 0, cell.Width, cell.Height})},
            {"sourceSize", QJsonObject{{"w", cell.Width}, {"h", cell.Height}}},
        });
    }
    // Cuts the four characters of ".png": cat.png is described by cat.json.
    const QString json = out.left(out.size() - 4) + ".json";
    // The picture is named without its folder, and an import looks for it beside the JSON, so the
    // pair can be moved together. "pixelForm" lets an import without a form of its own return to
    // the form this file had.
    const QJsonObject meta{{"app", "att-tool"},    {"image", QFileInfo(out).fileName()},
                           {"format", "RGBA8888"}, {"size", QJsonObject{{"w", sheet.Width}, {"h", sheet.Height}}},
                           {"scale", "1"},         {"pixelForm", file.Is555 ? "555" : "565"}};
    const std::vector<TFileContent> files{
        {S(out), PngBytes(sheet)},
        {S(json), QJsonDocument(QJsonObject{{"frames", frames}, {"meta", meta}}).toJson().toStdString()}};
    SaveFiles(files);
    return {files[0].Path, files[1].Path};
}

// A whole number from 0 to the largest int, or nothing.
std::optional<int> Whole(const QJsonValue& value)
{
    // A missing key reads as an undefined value, which is no number either, so callers need no
    // separate test for it.
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // JSON numbers arrive as doubles, so the range is checked before the conversion to int, which
    // is undefined for values that do not fit. 3 and 3.0 pass; -1, 3.5 and 2147483648 do not.
    if (!(d >= 0 && d <= 2147483647.0) || std::floor(d) != d)
        return std::nullopt;
    return int(d);
}

// The frames of a folder as the export writes them: named by index, every index
// from 0 once.
std::vector<std::string> FolderFrames(const std::string& folder)
{
    // The map sorts by number, so the order in which the folder lists its files, with 10.png
    // before 2.png, does not matter.
    std::map<int, std::string> byIndex;
    const QDir dir(Q(folder));
    for (const QString& entry : dir.entryList(QDir::Files)) {
        const QString suffix = QFileInfo(entry).suffix().toLower();
        if (suffix != "png" && suffix != "bmp")
            continue;
        const std::string path = InFolder(folder, S(entry));
        const std::optional<int> index = FrameIndexOfName(S(entry));
        if (!index)
            throw Exception(path + " is not named by its sprite index (0.png, 1.png, ...)");
        // Happens with 3.png beside 03.png, or 3.png beside 3.bmp. emplace leaves the first path
        // in place, so the message can name both.
        if (!byIndex.emplace(*index, path).second)
            throw Exception(path + " and " + byIndex[*index] + " are both frame " + std::to_string(*index));
    }
    if (byIndex.empty())
        throw Exception("the folder " + folder + " holds no PNG or BMP frames");
    std::vector<std::string> frames;
    for (const auto& [index, path] : byIndex) {
        // The indexes come in rising order without doubles, so the first one that differs from the
        // number of frames so far marks a gap. With 0, 1 and 3, index 3 meets a count of 2, and
        // frame 2 is reported.
        if (index != int(frames.size()))
            throw Exception("the folder " + folder + " has no frame " + std::to_string(frames.size()));
        frames.push_back(path);
    }
    return frames;
}

bool IsJson(const std::string& path)
{
    return Q(path).endsWith(".json", Qt::CaseInsensitive);
}

} // namespace

// Goes from cheap to costly: format, size from the header, the caller's check, the pixel limit,
// and only then the decoding. Any failure raises, so a returned frame is complete.
TRgbaFrame ReadFrame(const std::string& path, const std::function<void(int, int)>& checkSize)
{
    QImageReader reader(Q(path));
    // A file that cannot be opened or recognised gives an empty format and is refused below, with
    // the reader's own reason.
    const QByteArray format = reader.format().toLower();
    if (format != "png" && format != "bmp")
        throw Exception("Cannot read the picture " + path + ": not a PNG or BMP file (" + S(reader.errorString()) +
                        ")");
    // The size comes from the header alone; nothing is decoded yet.
    const QSize size = reader.size();
    if (!size.isValid())
        throw Exception("Cannot read the picture " + path + ": " + S(reader.errorString()));
    // The caller's check goes first, so that in an import of single frames a sprite's own limits
    // are reported ahead of the general limit on pictures.
    if (checkSize)
        checkSize(size.width(), size.height());
    // Widened before multiplying: 60000 x 60000 is 3600000000, more than an int holds.
    if (std::int64_t{size.width()} * size.height() > MaxPicturePixels)
        throw Exception("The picture " + path + " is " + SizeText(size.width(), size.height()) +
                        " pixels, more than att-tool reads (" + std::to_string(MaxPicturePixels) + " pixels)");
    QImage image;
    if (!reader.read(&image))
        throw Exception("Cannot read the picture " + path + ": " + S(reader.errorString()));
    // Has to be asked before the conversion, since an ARGB32 picture has an alpha channel whatever
    // it was made from. TS16Builder::Add treats black differently by this flag.
    const bool hasAlpha = image.hasAlphaChannel();
    image.convertTo(QImage::Format_ARGB32);
    // The limits were checked against the header's size, so a picture that decodes to another size
    // is refused.
    if (image.isNull() || image.size() != size)
        throw Exception("Cannot read the picture " + path);
    TRgbaFrame frame{image.width(), image.height(),
                     std::vector<std::uint32_t>(std::size_t(image.width()) * image.height()), hasAlpha};
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::copy_n(row, image.width(), frame.Pixels.begin() + std::ptrdiff_t(y) * image.width());
    }
    return frame;
}

// Brings both shapes of "frames" into one list of entries, files each entry under its index, then
// reads "meta". The picture itself is not opened here; ReadSheetPicture checks the cells against
// it.
TSheetDescription ReadSheetDescription(const std::string& jsonPath)
{
    QFile file(Q(jsonPath));
    if (!file.open(QIODevice::ReadOnly))
        throw Exception("Cannot read the sheet description " + jsonPath + ": " + S(file.errorString()));
    if (file.size() > MaxSheetJsonBytes)
        throw Exception("The sheet description " + jsonPath + " is larger than " +
                        std::to_string(MaxSheetJsonBytes / (1024 * 1024)) + " MiB");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Raises on every call, so the code after a failed check can rely on its values, as where *x
    // or *index is read.
    const auto fail = [&](const std::string& why) { throw Exception(jsonPath + ": " + why); };
    if (document.isNull())
        fail("not JSON: " + S(error.errorString()) + " at character " + std::to_string(error.offset));
    // A document whose top level is a list has no object, so it ends up without "frames" too.
    const QJsonValue frames = document.object()["frames"];
    if (!frames.isArray() && !frames.isObject())
        fail("no \"frames\" list");

    // Each entry with its key (an object's) and place.
    struct TEntry {
        QString Key;
        QJsonValue Value;
    };
    std::vector<TEntry> entries;
    if (frames.isArray())
        for (const QJsonValue& v : frames.toArray())
            entries.push_back({QString(), v});
    else {
        const QJsonObject byName = frames.toObject();
        // QJsonObject hands out its keys in sorted order, 10.png before 2.png, so the place in
        // this list says nothing about the sprite's index.
        for (auto it = byName.begin(); it != byName.end(); ++it)
            entries.push_back({it.key(), it.value()});
    }
    if (entries.empty())
        throw Exception(jsonPath + " lists no frames");
    // Checked before the lists below are sized by the number of entries.
    if (entries.size() > std::size_t(MaxSpriteCount))
        fail(std::to_string(entries.size()) + " frames; an S16 file holds at most " + std::to_string(MaxSpriteCount));

    TSheetDescription description;
    // Sized in full beforehand, because entries are stored by index and may come in another order:
    // entries with indexes 2, 0 and 1 fill Cells[2], Cells[0] and Cells[1].
    description.Cells.resize(entries.size());
    description.Names.resize(entries.size());
    std::vector<bool> given(entries.size(), false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string which =
            "frame " + std::to_string(i) + (entries[i].Key.isEmpty() ? "" : " (\"" + S(entries[i].Key) + "\")");
        // An entry or a "frame" that is no object becomes an empty one and fails at the missing x,
        // y, w and h.
        const QJsonObject entry = entries[i].Value.toObject();
        const QJsonObject rect = entry["frame"].toObject();
        const std::optional<int> x = Whole(rect["x"]), y = Whole(rect["y"]), w = Whole(rect["w"]), h = Whole(rect["h"]);
        if (!x || !y || !w || !h)
            fail(which + ": \"frame\" needs x, y, w and h as whole numbers of at least 0");
        if (entry["rotated"].toBool())
            fail(which + " is rotated; frames are read as they stand");
        // The cell of a trimmed frame is smaller than the sprite it came from, so the sprite would
        // be made in the wrong size.
        if (entry["trimmed"].toBool())
            fail(which + " is trimmed; export the sheet with whole frames");
        std::optional<int> index;
        // An "index" that is present but unusable is an error; the place or the name stands in
        // only where the key is missing.
        if (entry.contains("index")) {
            index = Whole(entry["index"]);
            if (!index)
                fail(which + ": \"index\" must be a whole number of at least 0");
        } else if (frames.isArray())
            index = int(i);
        else if (!(index = FrameIndexOfName(S(entries[i].Key))))
            fail(which + " has no \"index\" and its name is no number");
        // n entries, each with an index below n and none twice, must fill every place from 0 to n
        // - 1. The two checks together thus make sure that no cell is left unset when the loop
        // ends.
        if (std::size_t(*index) >= entries.size())
            fail(which + " has index " + std::to_string(*index) + ", but there are " + std::to_string(entries.size()) +
                 " frames (indexes 0 to " + std::to_string(int(entries.size()) - 1) + ")");
        if (given[std::size_t(*index)])
            fail("two frames have index " + std::to_string(*index));
        given[std::size_t(*index)] = true;
        description.Cells[std::size_t(*index)] = {*x, *y, *w, *h};
        // Later messages call the sprite by its "filename", else by its key, else by its place in
        // the list.
        const QString filename = entry["filename"].toString();
        description.Names[std::size_t(*index)] =
            jsonPath + " " + (filename.isEmpty() ? entries[i].Key.isEmpty() ? which : S(entries[i].Key) : S(filename));
    }

    const QJsonObject meta = document.object()["meta"].toObject();
    const QString image = meta["image"].toString();
    // completeBaseName drops just the last suffix, so without "image" the description cat.v2.json
    // leads to cat.v2.png.
    const QFileInfo info(Q(jsonPath));
    // Beside the JSON, its folder as the user wrote it.
    description.Picture = image.isEmpty()                 ? FolderOf(jsonPath) + S(info.completeBaseName()) + ".png"
                          : QFileInfo(image).isAbsolute() ? S(image)
                                                          : FolderOf(jsonPath) + S(image);
    // Without "size" the field stays empty and ReadSheetPicture skips the comparison.
    if (meta.contains("size")) {
        const std::optional<int> w = Whole(meta["size"].toObject()["w"]), h = Whole(meta["size"].toObject()["h"]);
        if (!w || !h)
            fail("\"meta\": \"size\" needs w and h as whole numbers");
        description.Size = {*w, *h};
    }
    // A missing form stays empty instead of becoming 5-6-5, so that PrepareImport can tell a form
    // that was named from its own default.
    if (meta.contains("pixelForm")) {
        const QString form = meta["pixelForm"].toString();
        if (form != "555" && form != "565")
            fail("\"meta\": \"pixelForm\" must be \"555\" or \"565\"");
        description.Is555 = form == "555";
    }
    return description;
}

// Must come before CutFrame, which copies from the sheet without checking bounds.
TRgbaFrame ReadSheetPicture(const TSheetDescription& description, const std::string& jsonPath)
{
    TRgbaFrame sheet = ReadFrame(description.Picture);
    const std::string sheetSize = SizeText(sheet.Width, sheet.Height);
    if (description.Size && (description.Size->first != sheet.Width || description.Size->second != sheet.Height))
        throw Exception(jsonPath + " gives its picture's size as " +
                        SizeText(description.Size->first, description.Size->second) + ", but " + description.Picture +
                        " is " + sheetSize);
    for (std::size_t i = 0; i < description.Cells.size(); ++i) {
        const TSheetCell& c = description.Cells[i];
        // x and w may each be as large as 2147483647, so the sum is taken in 64 bits. Whole has
        // ruled out negative values, so the left and top edges need no check.
        if (std::int64_t{c.X} + c.Width > sheet.Width || std::int64_t{c.Y} + c.Height > sheet.Height)
            throw Exception(jsonPath + ": sprite " + std::to_string(i) + " (x " + std::to_string(c.X) + ", y " +
                            std::to_string(c.Y) + ", " + SizeText(c.Width, c.Height) + ") reaches outside " +
                            description.Picture + " (" + sheetSize + ")");
    }
    return sheet;
}

// The cell must lie within the sheet. The sheet's HasAlpha goes along, so each cut frame's black
// is treated as the whole picture's would be. A cell without width or height gives a frame without
// pixels.
TRgbaFrame CutFrame(const TRgbaFrame& sheet, const TSheetCell& c)
{
    TRgbaFrame frame{c.Width, c.Height, std::vector<std::uint32_t>(std::size_t(c.Width) * c.Height), sheet.HasAlpha};
    for (int y = 0; y < c.Height; ++y)
        std::copy_n(sheet.Pixels.begin() + std::ptrdiff_t(c.Y + y) * sheet.Width + c.X, c.Width,
                    frame.Pixels.begin() + std::ptrdiff_t(y) * c.Width);
    return frame;
}

std::vector<std::string> ExportSprites(const std::string& s16Path, const std::string& out, int columns)
{
    const TS16File file = LoadS16(s16Path);
    if (file.Count() == 0)
        throw Exception(s16Path + " holds no sprites");
    const QString target = Q(out);
    // The ending of the name alone decides, and columns has no effect on a folder export.
    if (target.endsWith(".png", Qt::CaseInsensitive))
        return ExportSheet(file, s16Path, target, columns);
    return ExportFolder(file, s16Path, target);
}

namespace {

// The sprites of a built layout as a loaded file, in the 5-6-5 form the fits read.
TS16File FileOfLayout(const TS16FileLayout& layout)
{
    TS16File file;
    // The pixels are copied, not moved: the layout belongs to the builder and is still to be
    // written out by BuildS16.
    for (const TS16SpriteLayout& s : layout.Sprites) {
        auto sprite = std::make_unique<TS16Sprite>();
        sprite->Width = s.Width;
        sprite->Height = s.Height;
        sprite->Pixels = s.Pixels;
        // Flags of 0 mean the 5-5-5 form, as TS16Builder::Add reads them too. The forms are noted
        // on the sprites and the file before SetFormat is called, so that it starts from the form
        // the pixels really have.
        sprite->Is555 = layout.Flags == 0;
        file.Sprites.push_back(std::move(sprite));
    }
    file.Is555 = layout.Flags == 0;
    file.SetFormat(false);
    return file;
}

// One part's import made ready: the files it writes.
struct TPreparedImport {
    TImportReport Report;
    // The S16 file first, then the ATT file if points are carried.
    std::vector<TFileContent> Files;
};

// What replacing output's drawings does to the part's points, and the ATT file
// with the points carried when asked.
void LookAtOldDrawings(TPreparedImport& prepared, const TS16FileLayout& layout, const std::string& output,
                       std::optional<int> part, const TImportOptions& options)
{
    // Raised even when there is no old file, so that a request to carry points is not silently
    // dropped for want of a part.
    if (options.CarryPoints && !part)
        throw Exception("--carry-points needs the part of " + output + ": name it by its part key or give --part");
    // A new file replaces no drawings.
    if (!part || !FileExists(output))
        return;
    TS16File old;
    try {
        old = LoadS16(output);
    } catch (const Exception&) {
        // A file that cannot be read held no drawings to place points on.
        if (options.CarryPoints)
            throw;
        return;
    }
    // The new drawings are brought to the same form in FileOfLayout, so the comparisons below do
    // not mix pixel forms.
    old.SetFormat(false);
    const TS16File made = FileOfLayout(layout);
    TRedrawnPart redrawn;
    redrawn.Part = *part;
    // Filled only if all drawings moved by the same amount; one that moved differently, or a
    // comparison that finds no plain move, leaves it empty.
    redrawn.MovedBy = [&]() -> std::optional<TAttPoint> {
        const auto moves = PartDrawingsMoved(old, made, *part);
        if (!moves || std::any_of(moves->begin(), moves->end(), [&](TAttPoint m) { return m != (*moves)[0]; }))
            return std::nullopt;
        return (*moves)[0];
    }();
    // Without an ATT file there are no points to compare, so the outlines of the drawings decide
    // whether there is something to report. Asking to carry points is an error here only if those
    // outlines differ.
    if (options.AttFile.empty() || !FileExists(options.AttFile)) {
        if (!DrawingsDiffer(old, made, *part))
            return;
        if (options.CarryPoints)
            throw Exception("Cannot carry the points to the new drawings of " + output + ": no ATT file " +
                            options.AttFile);
        prepared.Report.Redrawn = redrawn;
        return;
    }
    // Only this part's points are needed. When the file is built again below, they are taken from
    // body for the Body part and from the part's own entry in parts otherwise.
    TBodyPoints body{};
    TPartPoints parts{};
    ReadAttFileAt(options.AttFile, *part, body, parts[std::size_t(*part)]);
    const std::optional<TCarriedPoints> carried = CarryPartPoints(PartSlotPoints(body, parts, *part), old, made, *part);
    if (!carried)
        return; // the points sit where they sat: the colours changed, say
    redrawn.AttFile = options.AttFile;
    // The weakest slot is reported whether or not the points are carried; without CarryPoints the
    // new points themselves are dropped and the ATT file stays as it is.
    redrawn.WeakestSlot = carried->WeakestSlot;
    redrawn.WeakestConfidence = carried->WeakestConfidence;
    if (options.CarryPoints) {
        PutPartSlotPoints(body, parts, *part, carried->Points);
        // Queued, not written: the caller saves it in the same SaveFiles call as the S16 file.
        prepared.Files.push_back(
            {options.AttFile, *part == Body ? BuildBodyAtt(body) : BuildPartAtt(parts[std::size_t(*part)])});
        redrawn.Carried = true;
    }
    prepared.Report.Redrawn = redrawn;
}

// Does the whole import short of writing, so that ImportPartSet can prepare several parts before
// the first file changes. Counts and names are checked first, then the pictures are decoded, then
// the old file is compared.
TPreparedImport PrepareImport(const std::vector<std::string>& inputs, const std::string& output,
                              const TImportOptions& options)
{
    const bool sheet = std::any_of(inputs.begin(), inputs.end(), IsJson);
    if (sheet && inputs.size() != 1)
        throw Exception("a sheet's JSON is imported alone, without other frames");
    TSheetDescription description;
    std::vector<std::string> frames;
    if (sheet)
        description = ReadSheetDescription(inputs[0]);
    else
        for (const std::string& input : inputs) {
            // A folder is replaced by its frames at its own place among the inputs, so folders and
            // single pictures can be mixed and keep their order.
            if (QFileInfo(Q(input)).isDir()) {
                const std::vector<std::string> inFolder = FolderFrames(input);
                frames.insert(frames.end(), inFolder.begin(), inFolder.end());
            } else
                frames.push_back(input);
        }
    // names[i] belongs to sprite i in both cases; the messages and SizeDifferences depend on that.
    const std::vector<std::string>& names = sheet ? description.Names : frames;

    // The count is known before any picture is decoded.
    if (names.size() > std::size_t(MaxSpriteCount))
        throw Exception(std::to_string(names.size()) + " frames for " + output + "; an S16 file holds at most " +
                        std::to_string(MaxSpriteCount));
    const std::string outName = S(QFileInfo(Q(output)).fileName());
    // A part given in the options wins over the one read from the output's name. With neither, the
    // sprite count is not checked.
    const std::optional<int> part = options.Part ? options.Part : PartOfFileName(outName);
    if (part) {
        const std::string problem = SpriteCountProblem(*part, int(names.size()));
        if (!problem.empty())
            throw Exception(output + ": " + problem);
    }
    // Loaded before the pictures, so a mistake in this path shows up before they are decoded.
    TS16File like;
    if (!options.Like.empty())
        like = LoadS16(options.Like);

    TPreparedImport prepared;
    TImportReport& report = prepared.Report;
    report.Output = output;
    // The form asked for comes first, then the sheet's, then 5-6-5. For frames without a sheet the
    // description is still empty, so the middle step falls away.
    report.Is555 = options.Is555.value_or(description.Is555.value_or(false));
    if (options.Is555 && description.Is555 && *options.Is555 != *description.Is555)
        report.FormNote = inputs[0] + " names the " + (*description.Is555 ? "5-5-5" : "5-6-5") +
                          " form; the file is written in the " + (report.Is555 ? "5-5-5" : "5-6-5") + " form asked for";
    TS16Builder builder(report.Is555);
    if (sheet) {
        const TRgbaFrame picture = ReadSheetPicture(description, inputs[0]);
        for (std::size_t i = 0; i < description.Cells.size(); ++i) {
            // Add checks the room again, but by then the cut has taken its memory.
            builder.CheckRoom(description.Cells[i].Width, description.Cells[i].Height, names[i]);
            builder.Add(CutFrame(picture, description.Cells[i]), names[i]);
        }
    } else
        for (const std::string& path : frames)
            builder.Add(ReadFrame(path, [&](int w, int h) { builder.CheckRoom(w, h, path); }), path);

    report.Sprites = int(builder.Layout().Sprites.size());
    report.Blackened = builder.Blackened;
    report.FirstBlackened = builder.FirstBlackened;
    report.BlackTransparent = builder.BlackTransparent;
    report.FirstBlackTransparent = builder.FirstBlackTransparent;
    if (!options.Like.empty())
        report.Warnings = SizeDifferences(builder.Layout(), names, like, options.Like);
    // Has to run before SaveFiles, while the old drawings can still be read from output. It may
    // have queued an ATT file, hence the insertion of the S16 file at the front.
    LookAtOldDrawings(prepared, builder.Layout(), output, part, options);
    prepared.Files.insert(prepared.Files.begin(), {output, BuildS16(builder.Layout())});
    return prepared;
}

} // namespace

// The report is returned once the files are saved; if saving raises, there is none.
TImportReport ImportSprites(const std::vector<std::string>& inputs, const std::string& output,
                            const TImportOptions& options)
{
    TPreparedImport prepared = PrepareImport(inputs, output, options);
    SaveFiles(prepared.Files);
    return prepared.Report;
}

std::vector<TImportReport> ImportPartSet(const std::string& folder, const TAttManager& set,
                                         const TImportOptions& options)
{
    const QDir dir(Q(folder));
    if (!dir.exists())
        throw Exception("the folder " + folder + " does not exist");
    // Each part's folder of frames or sheet, by its letter.
    std::map<int, std::string> byPart;
    // Looks at the folder's direct entries only; the frames within a part's folder are read later
    // by FolderFrames.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        const bool isSheet = entry.isFile() && entry.suffix().compare("json", Qt::CaseInsensitive) == 0;
        if (!entry.isDir() && !isSheet)
            continue; // a sheet's picture, say
        const std::string path = InFolder(folder, S(entry.fileName()));
        const QString letter = isSheet ? entry.completeBaseName() : entry.fileName();
        // Exactly one small letter passes: c and c.json do, while C, cc and c.old.json are refused
        // instead of being skipped.
        if (letter.size() != 1 || letter[0] < 'a' || letter[0] > 'n')
            throw Exception(path + " is not named by a part letter a-n (c for the left thigh's frames, c.json for "
                                   "its sheet)");
        const int part = letter[0].unicode() - 'a';
        // Happens when a part has both a folder and a sheet, c beside c.json.
        if (!byPart.emplace(part, path).second)
            throw Exception(path + " and " + byPart[part] + " are both the " + PartNames[std::size_t(part)]);
    }
    if (byPart.empty())
        throw Exception("the folder " + folder +
                        " holds no part's frames: a folder of frames or a sheet for each part, named by its letter "
                        "(a to n)");
    std::vector<TImportReport> reports;
    std::vector<TFileContent> files;
    for (const auto& [part, path] : byPart) {
        // Each part works on its own copy of the options. Like names a single S16 file and is
        // cleared, so no sizes are compared here; the part is set outright and not read from the
        // output's name.
        TImportOptions partOptions = options;
        partOptions.Part = part;
        partOptions.Like.clear();
        const std::string key = set.SelectedKey(part);
        // Without an ATT folder the name stays empty, which LookAtOldDrawings takes as no points
        // known.
        partOptions.AttFile = set.AttFolder.empty() ? std::string() : set.AttFolder + key + ".att";
        TPreparedImport prepared = PrepareImport({path}, set.S16Folder + key + ".s16", partOptions);
        reports.push_back(std::move(prepared.Report));
        files.insert(files.end(), std::make_move_iterator(prepared.Files.begin()),
                     std::make_move_iterator(prepared.Files.end()));
    }
    // Saved once after the loop, so a fault in the last part's frames leaves the files of the
    // earlier parts unwritten too.
    SaveFiles(files);
    return reports;
}
