#pragma once

// What att-tool's commands share: their errors, the options that choose a part
// set and a view, and loading, posing and writing a picture.

#include "partset/Pose.h"
#include "partset/unitAttFiles.h"
#include "resample/resample.h"
#include "view/CreaturePicture.h"

#include <QCommandLineParser>
#include <QString>

#include <string>

// Exit statuses.
inline constexpr int ExitFailed = 1;    // a load, a save or a file that cannot be used
inline constexpr int ExitArguments = 2; // wrong arguments; the usage is shown

inline constexpr const char* DefaultPose = TPose::Start.data();

// A wrong argument: the message, then the usage.
struct TUsageError {
    QString Message;
};
// A failure while working: a message and status 1.
struct TFailure {
    QString Message;
};

// Standard output and standard error, in UTF-8 (a Windows console gets it as wide
// characters, so that a folder "Zoë Tools" reads right there).
void Out(const std::string& text);
void Err(const std::string& text);
// A failure's message and, one indented line each, its details.
void ErrFailure(const std::string& message, const std::string& details = {});

// A folder option as the loaders take it: an existing folder given without its
// closing separator gets one, so that "demo-set/att" finds demo-set/att/a43j.att;
// anything else (a file-name prefix, say) stays as given.
std::string FolderOption(const QCommandLineParser& parser, const QString& name);

// A number option from low to high, fallback when it is not given.
int ParseInt(const QCommandLineParser& parser, const QString& name, int low, int high, int fallback);
QString Required(const QCommandLineParser& parser, const QString& name);
// --filter by its command-line name, box when it is not given.
const TFilterEntry& ParseFilter(const QCommandLineParser& parser);
bool EndsWith(const QString& path, const char* extension);
void NoPositionalArguments(const QCommandLineParser& parser);

// A .png file with the same pixels, or anything else as a BMP file as the editor
// writes it.
void SavePicture(const TBitmap& picture, const QString& path);

// The two folders alone; the folders and the combination; the view.
void AddFolderOptions(QCommandLineParser& parser);
void AddSetOptions(QCommandLineParser& parser);
void AddViewOptions(QCommandLineParser& parser);
void ParseSet(const QCommandLineParser& parser, TAttManager& manager);

// What the view options ask for.
struct TView {
    int Emotion = 3;
    bool Asleep = false;
    QString Hidden;
    int Part = 0;
    bool Hilite = false;
    bool SpotLite = false;
    int Zoom = 100;
    const TFilterEntry* Filter = nullptr;
};
TView ParseView(const QCommandLineParser& parser);
// -o, a .bmp or .png file.
QString ParseOutput(const QCommandLineParser& parser);

void LoadSet(TAttManager& manager);
// The loaded set composed in pose with the view's parts, emotion, eyes and
// highlights.
void ComposePose(TAttManager& manager, const TView& view, const std::string& pose);
TBitmap Picture(TAttManager& manager, TCreaturePicture& creature, const TView& view, const std::string& pose);
