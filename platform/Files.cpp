/*
 * Turns a failed whole-file read into an EInOutError that names the path and the reason.
 */
#include "platform/Files.h"

#include "platform/Exception.h"
#include "platform/NativeFiles.h"

std::string ReadFileContent(const std::string& path)
{
    try {
        return ReadWholeFile(path);
    } catch (const TNativeFailure& failure) {
        throw EInOutError("Cannot read " + path + ": " + failure.Reason);
    }
}
