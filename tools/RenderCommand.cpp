/*
 * Handles the options and the run of one picture: a part set in a single pose. Render takes the
 * set, pose, view and output from the command line before LoadSet reads the part files, then has
 * Picture draw the creature and SavePicture write it.
 */
#include "partset/Pose.h"
#include "tools/AttToolCommands.h"
#include "tools/AttToolOptions.h"

// Renders a part set in a pose, as the editor's "Save Image" writes it.

void AddRenderOptions(QCommandLineParser& parser)
{
    AddSetOptions(parser);
    parser.addOption({"pose",
                      QString("Pose string: facing (0 away, 1 toward the camera, 2 right, 3 left) and one pose digit "
                              "per part, head to tail tip. Default %1.")
                          .arg(DefaultPose),
                      "DIGITS"});
    AddViewOptions(parser);
    parser.addOption({{"o", "output"},
                      "The picture to write: a .bmp file (as the editor's \"Save Image\") or a .png file with the "
                      "same pixels.",
                      "FILE"});
}

int Render(const QCommandLineParser& parser)
{
    NoPositionalArguments(parser);
    TAttManager manager;
    ParseSet(parser, manager);
    const std::string text = (parser.isSet("pose") ? parser.value("pose") : QString(DefaultPose)).toStdString();
    // The editor's own checks: a pose it would take when typed.
    if (const std::optional<std::string> problem = TPose::Problem(text))
        throw TUsageError{"--pose must be 15 digits, the first 0-3, the second 0-5, the others 0-3, not \"" +
                          QString::fromStdString(text) + "\": " + QString::fromStdString(*problem)};
    const TPose pose = TPose::Parse(text);
    const TView view = ParseView(parser);
    const QString output = ParseOutput(parser);

    LoadSet(manager);
    TCreaturePicture creature;
    SavePicture(Picture(manager, creature, view, pose.Text()), output);
    return 0;
}
