#pragma once

#include <string>

// Reads a text file line by line, byte for byte, with no locale and no newline
// translation. A line ends at a CR; one LF directly after it is skipped. An LF
// alone ends nothing. At the end of the file the line read is empty.
class TTextFile {
  public:
    // Raises EInOutError when the file cannot be read.
    void Open(const std::string& path);
    void Close();
    bool IsOpen() const { return FOpen; }
    bool Eof() const { return FPos >= FData.size(); }
    std::string ReadLine();
    // How many lines ReadLine has returned since the file was opened: the
    // number of the line just read.
    int LinesRead() const { return FLines; }

  private:
    std::string FData;
    std::size_t FPos = 0;
    bool FOpen = false;
    int FLines = 0;
};
