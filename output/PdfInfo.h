// The document information of a PDF file (title, subject, keywords ...), set after the file was
// written, as an incremental update: the file's bytes stay as they are, and a new information
// dictionary, a cross-reference section for it and a trailer that points to both are appended,
// so every PDF reader takes the new entries. The creation date of the dictionary it replaces is
// cleared in place, so that the same drawing always gives the same bytes.
#pragma once

#include <string>
#include <vector>

namespace vrin {

struct PdfInfoEntry {
    std::string key; // "Title", "Subject", "Keywords", "Creator", "Producer" ...
    std::string value;
};

// `pdf` with a new information dictionary holding exactly `entries`. Throws VrinError where the
// bytes do not end in a cross-reference table and trailer that this can follow.
std::string WithPdfInfo(const std::string& pdf, const std::vector<PdfInfoEntry>& entries);

// A PDF text string for `text`: a literal string with ( ) and \ escaped; bytes outside printable
// ASCII written as octal escapes.
std::string PdfString(const std::string& text);

} // namespace vrin
