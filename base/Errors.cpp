// SPDX-License-Identifier: MIT
#include "base/Errors.h"

#include "base/ShownText.h"

namespace vrin {

namespace {

// Builds the message text for the program's exception classes. Each constructor composes its whole
// message in the initializer list and hands it to VrinError, so what() later returns finished
// text. Outside text, such as file names and rejected numbers, goes through ShownText on the way
// in, while reasons and details are appended as given. An empty reason adds nothing, so no message
// ends in a dangling ". ".
std::string WithReason(std::string message, const std::string& reason) {
    if (!reason.empty()) {
        message += ". " + reason;
    }
    return message;
}

std::string PrinterMessage(PrinterError::Kind kind, const std::string& detail) {
    switch (kind) {
    case PrinterError::Kind::NoDefaultPrinter:
        return WithReason("There is no default printer currently selected", detail);
    case PrinterError::Kind::NotSupported:
        return WithReason("Operation not supported on selected printer", detail);
    case PrinterError::Kind::PrintingInProgress:
        // The detail is dropped here, unlike in the other cases.
        return "Printing in progress";
    case PrinterError::Kind::InvalidPrinter:
        return WithReason("Printer selected is not valid", detail);
    case PrinterError::Kind::JobRefused:
        return WithReason("The printing system did not accept the print job", detail);
    }
    // Reached only by a value that is none of the enumerators.
    return "Printer error";
}

// Text of 81 characters shows as its first 77 and "...", while 80 still show whole.
std::string NotAnInteger(const std::string& text) {
    return "'" + ShownText(text, ShownValueLimit) + "' is not a valid integer value";
}

} // namespace

// The message holds the escaped, shortened form; text_ keeps the original in full.
ConversionError::ConversionError(const std::string& text)
    : VrinError(NotAnInteger(text)), text_(text) {}

ConversionError::ConversionError(const std::string& text, const std::string& place)
    : VrinError(ShownText(place) + ": " + NotAnInteger(text)), text_(text) {}

ListIndexError::ListIndexError(int32_t index)
    : VrinError("List index out of bounds (" + std::to_string(index) + ")"), index_(index) {}

FileOpenError::FileOpenError(const std::string& fileName, const std::string& reason)
    : VrinError(WithReason("Cannot open file \"" + ShownText(fileName) + "\"", reason)) {}

FileCreateError::FileCreateError(const std::string& fileName, const std::string& reason)
    : VrinError(WithReason("Cannot create file \"" + ShownText(fileName) + "\"", reason)) {}

StreamWriteError::StreamWriteError(const std::string& reason)
    : VrinError(WithReason("Stream write error", reason)) {}

FileTooLargeError::FileTooLargeError(const std::string& fileName, int64_t limitBytes)
    : VrinError("File \"" + ShownText(fileName) + "\" is too large: more than " +
                std::to_string(limitBytes) + " bytes") {}

// A reason replaces the standard sentence instead of following it, so it must read as a complete
// message.
OutOfResourcesError::OutOfResourcesError(const std::string& reason)
    : VrinError(reason.empty() ? std::string("Out of system resources") : reason) {}

// The detail is the entire message here, and position_ keeps its default of 0.
FlakeNumberError::FlakeNumberError(Kind kind, const std::string& detail)
    : VrinError(detail), kind_(kind) {}

FlakeNumberError::FlakeNumberError(Kind kind, const std::string& shownNumber,
                                   const std::string& detail, int32_t position)
    : VrinError("'" + shownNumber + "' is not a valid flake number: " + detail), kind_(kind),
      position_(position) {}

PrinterError::PrinterError(Kind kind, const std::string& detail)
    : VrinError(PrinterMessage(kind, detail)), kind_(kind) {}

} // namespace vrin
