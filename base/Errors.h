// SPDX-License-Identifier: MIT
// The failures of the program, each with the message the user sees in the error box.
// Every failure is an exception derived from VrinError; the messages are made in Errors.cpp.
#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

namespace vrin {

class VrinError : public std::runtime_error {
  public:
    explicit VrinError(const std::string& message) : std::runtime_error(message) {}
};

// A text that the integer text rule does not accept. The message quotes the text with its
// control characters and broken bytes escaped and a long text cut short; `place`, where given,
// says where the text came from ("VrinF.ini, line 3") and comes first.
class ConversionError : public VrinError {
  public:
    explicit ConversionError(const std::string& text);
    ConversionError(const std::string& text, const std::string& place);
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
};

// An item of a list read at an index outside it.
class ListIndexError : public VrinError {
  public:
    explicit ListIndexError(int32_t index);
    int32_t Index() const { return index_; }

  private:
    int32_t index_;
};

// The file errors name the file with its control characters escaped (base/ShownText.h).

// A file that could not be opened for reading. `reason` is the system's word for it.
class FileOpenError : public VrinError {
  public:
    FileOpenError(const std::string& fileName, const std::string& reason);
};

// A file that could not be created or emptied for writing.
class FileCreateError : public VrinError {
  public:
    FileCreateError(const std::string& fileName, const std::string& reason);
};

// Fewer bytes reached the file than were written to it, for example on a full disk.
class StreamWriteError : public VrinError {
  public:
    explicit StreamWriteError(const std::string& reason = std::string());
};

// A file that is larger than the program is willing to read.
class FileTooLargeError : public VrinError {
  public:
    FileTooLargeError(const std::string& fileName, int64_t limitBytes);
};

// The system could not provide an image or another resource.
class OutOfResourcesError : public VrinError {
  public:
    explicit OutOfResourcesError(const std::string& reason = std::string());
};

// A flake number that cannot be read, or settings that no flake number can hold. The message
// says what is wrong: the number as typed comes first where there is one.
class FlakeNumberError : public VrinError {
  public:
    enum class Kind {
        Empty,        // nothing but blanks and separators
        BadCharacter, // a character that flake numbers do not use
        WrongLength,  // too few or too many characters
        Mistyped,     // the check characters do not match the others
        LaterVersion, // a format this program does not know
        OutOfRange,   // a setting outside the range a number holds
    };
    // A setting outside its range, with no number to name.
    FlakeNumberError(Kind kind, const std::string& detail);
    // `shownNumber` is the number as typed, already made fit to show; `position` the character
    // at fault, counted from 1 in the text as typed (0 where the fault is not one character).
    FlakeNumberError(Kind kind, const std::string& shownNumber, const std::string& detail,
                     int32_t position = 0);
    Kind GetKind() const { return kind_; }
    int32_t Position() const { return position_; }

  private:
    Kind kind_;
    int32_t position_ = 0;
};

class PrinterError : public VrinError {
  public:
    enum class Kind {
        NoDefaultPrinter,   // none installed, or the named default is not among them
        NotSupported,       // the printer supplies no device settings
        PrintingInProgress, // a job is still open
        InvalidPrinter,     // the printer's device could not be opened
        JobRefused,         // the printing system did not accept the job
    };
    explicit PrinterError(Kind kind, const std::string& detail = std::string());
    Kind GetKind() const { return kind_; }

  private:
    Kind kind_;
};

// Not a failure the user sees: WriteNewFile's signal that the name is taken, so that the caller
// can move on to another name.
class FileExistsError : public std::exception {
  public:
    const char* what() const noexcept override { return "file exists"; }
};

} // namespace vrin
