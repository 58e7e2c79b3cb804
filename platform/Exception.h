#pragma once

#include <exception>
#include <string>

// The general exception of the system: every failure carries a message a user can read.
class Exception : public std::exception {
  public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }

    std::string Message;
    // More for a user who asks: where it happened (the file, the line) and why.
    // Empty for most failures.
    std::string Details;
};

// A file could not be opened, read or written.
class EInOutError : public Exception {
  public:
    using Exception::Exception;
};

// A text could not be converted into a number.
class EConvertError : public Exception {
  public:
    using Exception::Exception;
};
