// SPDX-License-Identifier: MIT
#include "output/SvgSurface.h"

#include <cstdio>

#include "output/VectorNumbers.h"

namespace vrin {

namespace {

// Eight bytes hold the #, six digits and the terminating null, enough as long as each component
// stays within 0 to 255.
std::string ColourText(ColorRef color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", RedOf(color), GreenOf(color), BlueOf(color));
    return text;
}

std::string Number(int64_t v) {
    return std::to_string(v);
}

} // namespace

// Works in a single pass, so the ampersand of a reference it has just written is not escaped
// again. Text that is already escaped does change: &lt; becomes &amp;lt;, so callers pass raw
// text.
std::string XmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Latin1ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the ASCII test
        // below without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            // Control characters are not allowed in XML 1.0 text; a space keeps the positions.
            out += (byte < 0x20 && byte != '\t') || byte == 0x7F ? ' ' : c;
        } else if (byte < 0xA0) {
            out += ' '; // C1 controls
        } else {
            // The top two bits go into the lead byte and the low six into the continuation byte:
            // 0xE9 gives 0xC3 0xA9.
            out += static_cast<char>(0xC0 | byte >> 6);
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

// The coordinates come from LineCoordinate, which reads the surface's current pen width and not
// `width`; the two agree because SetPenWidth flushes the open run before it changes the pen. Fill,
// caps and joins are inherited from the group that Document opens.
void SvgSurface::WritePolyline(const std::vector<Point>& points, int32_t width, ColorRef color) {
    body_ += "<polyline stroke=\"" + ColourText(color) + "\" stroke-width=\"" + Number(width) +
             "\" points=\"";
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0) {
            body_ += ' ';
        }
        body_ += LineCoordinate(points[i].x) + "," + LineCoordinate(points[i].y);
    }
    body_ += "\"/>\n";
}

void SvgSurface::WriteFill(int64_t x, int64_t y, int64_t width, int64_t height, ColorRef color) {
    body_ += "<rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(width) +
             "\" height=\"" + Number(height) + "\" fill=\"" + ColourText(color) + "\"/>\n";
}

// The outline's path runs along the middle of its width.
void SvgSurface::WriteFrame(int64_t x, int64_t y, int64_t width, int64_t height, int64_t frame,
                            ColorRef color) {
    // The numerator 2 * x + frame over 2 is x plus half the frame, so one decimal is exact. With x
    // = 10, width = 20 and frame = 3 the path starts at 11.5 and is 17 long, and its stroke covers
    // 10 to 30. The miter join overrides the group's round one to keep the corners square.
    body_ += "<rect x=\"" + DecimalText(2 * x + frame, 2, 1) + "\" y=\"" +
             DecimalText(2 * y + frame, 2, 1) + "\" width=\"" + Number(width - frame) +
             "\" height=\"" + Number(height - frame) + "\" stroke=\"" + ColourText(color) +
             "\" stroke-width=\"" + Number(frame) + "\" stroke-linejoin=\"miter\"/>\n";
}

// `emSize` goes in unescaped, so it must be a plain number. Preserved space keeps runs of blanks,
// among them those that replace control characters.
void SvgSurface::WriteText(int64_t x, int64_t baseline, const std::string& emSize,
                           const std::string& text) {
    body_ += "<text x=\"" + Number(x) + "\" y=\"" + Number(baseline) + "\" font-size=\"" + emSize +
             "\" font-family=\"sans-serif\" fill=\"#000000\" stroke=\"none\" "
             "xml:space=\"preserve\">" +
             XmlEscape(Latin1ToUtf8(text)) + "</text>\n";
}

// The flush must come before body_ is read, or a run of lines still open would be missing. body_
// is kept, so a later call returns the same drawing plus whatever was added since.
std::string SvgSurface::Document(const SvgInfo& info) {
    FlushPolyline();
    const std::string w = Number(Width());
    const std::string h = Number(Height());
    std::string out;
    out.reserve(body_.size() + 1024);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + w +
           "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    // The info strings are escaped but not converted from Latin-1 as drawn text is, so they have
    // to be UTF-8 already.
    out += "<title>" + XmlEscape(info.title) + "</title>\n";
    out += "<metadata>\n"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
           "<rdf:Description rdf:about=\"\">\n";
    out += "<dc:title>" + XmlEscape(info.title) + "</dc:title>\n";
    if (!info.flakeNumber.empty()) {
        out += "<dc:identifier>" + XmlEscape(info.flakeNumber) + "</dc:identifier>\n";
        out +=
            "<dc:description>Flake Number " + XmlEscape(info.flakeNumber) + "</dc:description>\n";
    }
    if (!info.software.empty()) {
        out += "<dc:creator>" + XmlEscape(info.software) + "</dc:creator>\n";
    }
    out += "</rdf:Description>\n</rdf:RDF>\n</metadata>\n";
    out += "<g fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    out += body_;
    out += "</g>\n</svg>\n";
    return out;
}

} // namespace vrin
