/*
 * Works on the PDF as plain bytes, from its end backwards: the last startxref gives the offset of
 * the current cross-reference table, and the trailer before it gives /Size, /Root and /Info.
 * WithPdfInfo makes these checks before it builds any output and throws through Unreadable when
 * one fails. Only then does it copy the input, let ClearOldDate overwrite digits in that copy, and
 * append the new object, table and trailer. Offsets found in the input stay valid in the copy
 * because the overwriting never changes a length.
 */
#include "output/PdfInfo.h"

#include <cctype>
#include <cstdio>

#include "base/Errors.h"

namespace vrin {

namespace {

[[noreturn]] void Unreadable(const std::string& what) {
    throw VrinError("The PDF document could not be completed: " + what);
}

// Ends a token, so "7>>" yields "7" and a key must be followed by one of these. The cast matters
// because isspace is undefined for negative char values.
bool IsDelimiter(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0 || c == '/' || c == '<' || c == '>' ||
           c == '[' || c == ']' || c == '(' || c == ')';
}

// The text of a name's value in a dictionary: after "/Size" its number, after "/Root" its
// "n g R" reference. Empty where the key is not there.
std::string ValueAfter(const std::string& dictionary, const std::string& key) {
    size_t at = 0;
    while ((at = dictionary.find(key, at)) != std::string::npos) {
        const size_t end = at + key.size();
        if (end < dictionary.size() && !IsDelimiter(dictionary[end])) {
            at = end; // a longer name that starts with the same letters
            continue;
        }
        size_t p = end;
        while (p < dictionary.size() && std::isspace(static_cast<unsigned char>(dictionary[p]))) {
            ++p;
        }
        size_t q = p;
        // A number, or up to three parts "n g R".
        int parts = 0;
        // For "/Root 1 0 R /Info" the parts are "1", "0" and "R", and the R ends the loop. For
        // "/Size 7 /Root" it ends after "7", since the next character that is not a blank is a
        // slash.
        while (q < dictionary.size() && parts < 3) {
            size_t r = q;
            while (r < dictionary.size() && !IsDelimiter(dictionary[r])) {
                ++r;
            }
            if (r == q) {
                break;
            }
            const std::string part = dictionary.substr(q, r - q);
            ++parts;
            q = r;
            if (part == "R") {
                break;
            }
            size_t s = q;
            while (s < dictionary.size() &&
                   std::isspace(static_cast<unsigned char>(dictionary[s]))) {
                ++s;
            }
            if (s >= dictionary.size() ||
                !std::isalnum(static_cast<unsigned char>(dictionary[s]))) {
                break;
            }
            q = s;
        }
        std::string value = dictionary.substr(p, q - p);
        // After a third part other than "R", q has already moved past the blanks that follow, so
        // they are cut off here.
        while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) {
            value.pop_back();
        }
        return value;
    }
    return std::string();
}

// Empty text counts as a failure, so a key that ValueAfter did not find is refused like a
// malformed number.
bool AllDigits(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// The dictionary that the update replaces keeps no date: its digits become zeros in place, so no
// offset moves and the same drawing always gives the same bytes.
void ClearOldDate(std::string& pdf, const std::string& infoReference, size_t end) {
    const size_t r = infoReference.rfind(" R");
    if (infoReference.empty() || r == std::string::npos) {
        return;
    }
    const std::string header = infoReference.substr(0, r) + " obj";
    // "6 0 R" becomes a search for "6 0 obj"; the leading newline keeps it from matching inside
    // "16 0 obj". Searching backwards from the trailer finds the latest definition when an object
    // was written more than once.
    size_t start = pdf.rfind("\n" + header, end);
    if (start == std::string::npos) {
        return;
    }
    const size_t stop = pdf.find("endobj", start);
    for (const char* key : {"/CreationDate", "/ModDate"}) {
        const size_t at = pdf.find(key, start);
        // A key beyond this object's endobj belongs to another object and must stay untouched.
        if (at == std::string::npos || at > stop) {
            continue;
        }
        const size_t open = pdf.find('(', at);
        const size_t close = pdf.find(')', at);
        if (open == std::string::npos || close == std::string::npos || close > stop) {
            continue;
        }
        // Digits are replaced one for one, so "(D:1234)" becomes "(D:0000)".
        for (size_t i = open + 1; i < close; ++i) {
            if (std::isdigit(static_cast<unsigned char>(pdf[i]))) {
                pdf[i] = '0';
            }
        }
    }
}

} // namespace

std::string PdfString(const std::string& text) {
    std::string out = "(";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            // Room for the backslash, three octal digits and the terminating NUL. Three digits are
            // always written, so a digit that follows in the text is not read as part of the
            // escape: byte 0xE9 gives \351.
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            out += octal;
        } else {
            out += c;
        }
    }
    out += ')';
    return out;
}

std::string WithPdfInfo(const std::string& pdf, const std::vector<PdfInfoEntry>& entries) {
    const size_t startxref = pdf.rfind("startxref");
    if (startxref == std::string::npos) {
        Unreadable("no startxref");
    }
    size_t p = startxref + 9;
    while (p < pdf.size() && std::isspace(static_cast<unsigned char>(pdf[p]))) {
        ++p;
    }
    size_t q = p;
    while (q < pdf.size() && std::isdigit(static_cast<unsigned char>(pdf[q]))) {
        ++q;
    }
    const std::string previous = pdf.substr(p, q - p);
    if (!AllDigits(previous)) {
        Unreadable("no cross-reference offset");
    }
    // Searching backwards from startxref picks the newest trailer of a file that was already
    // updated.
    const size_t trailer = pdf.rfind("trailer", startxref);
    if (trailer == std::string::npos) {
        Unreadable("no trailer (a cross-reference stream)");
    }
    const std::string dictionary = pdf.substr(trailer, startxref - trailer);
    const std::string size = ValueAfter(dictionary, "/Size");
    const std::string root = ValueAfter(dictionary, "/Root");
    if (!AllDigits(size) || root.empty()) {
        Unreadable("no /Size or /Root in the trailer");
    }

    std::string out = pdf;
    ClearOldDate(out, ValueAfter(dictionary, "/Info"), trailer);
    // The object header has to start on its own line, and the offset is taken only after this
    // newline is added.
    if (!out.empty() && out.back() != '\n') {
        out += '\n';
    }
    // /Size is one above the highest object number: with objects 1 to 6 it is 7, so the new object
    // is 7 and the new /Size is 8.
    const std::string object = size; // the next free object number
    const size_t offset = out.size();
    out += object + " 0 obj\n<<";
    for (const PdfInfoEntry& entry : entries) {
        out += "\n/" + entry.key + " " + PdfString(entry.value);
    }
    out += "\n>>\nendobj\n";
    const size_t xref = out.size();
    char line[32];
    // A cross-reference entry must be exactly 20 bytes, so the offset is padded to ten digits and
    // the blank before the newline is part of the format.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    out += "xref\n" + object + " 1\n" + line;
    // The new table lists one object; readers find all the others by following /Prev to the
    // earlier table.
    out += "trailer\n<< /Size " + std::to_string(std::stoull(size) + 1) + " /Root " + root +
           " /Info " + object + " 0 R /Prev " + previous;
    // The file identifier, where there is one, goes on in every later trailer.
    if (const size_t id = dictionary.find("/ID"); id != std::string::npos) {
        // The array is copied with its brackets; if either is missing, the new trailer simply has
        // no /ID.
        const size_t open = dictionary.find('[', id);
        const size_t close = dictionary.find(']', id);
        if (open != std::string::npos && close != std::string::npos && open < close) {
            out += " /ID " + dictionary.substr(open, close - open + 1);
        }
    }
    out += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

} // namespace vrin
