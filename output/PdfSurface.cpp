// SPDX-License-Identifier: MIT
#include "output/PdfSurface.h"

#include <cstdio>

#include "output/Deflate.h"
#include "output/VectorNumbers.h"

namespace vrin {

namespace {

std::string Number(int64_t v) {
    return std::to_string(v);
}

// A colour as the three components from 0 to 1; three decimals give every 8-bit value back.
std::string ColourText(ColorRef color) {
    return DecimalText(RedOf(color), 255, 3) + " " + DecimalText(GreenOf(color), 255, 3) + " " +
           DecimalText(BlueOf(color), 255, 3);
}

// Text for the page's WinAnsi font: control characters, which the font has no glyph for, as
// spaces, as SvgSurface writes them.
std::string WinAnsiText(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || (byte >= 0x7F && byte < 0xA0)) {
            c = ' ';
        }
    }
    return out;
}

// zlib's fastest level: level 6 makes a flake's page a fifth smaller in nearly three times the
// time, for a file that is small either way (14 kB at 1600 x 1200).
constexpr int ContentCompression = 1;

} // namespace

std::string PdfString(const std::string& text) {
    std::string out = "(";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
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

PdfSurface::PdfSurface(int32_t width, int32_t height) : VectorSurface(width, height) {
    // Pixel coordinates from the top-left corner, y down, as on an image; round line ends.
    content_ = "1 0 0 -1 0 " + Number(height) + " cm 1 J\n";
}

void PdfSurface::UseStroke(int64_t width, ColorRef color) {
    if (width != strokeWidth_) {
        content_ += Number(width) + " w\n";
        strokeWidth_ = width;
    }
    if (color != strokeColor_) {
        content_ += ColourText(color) + " RG\n";
        strokeColor_ = color;
    }
}

void PdfSurface::UseFill(ColorRef color) {
    if (color != fillColor_) {
        content_ += ColourText(color) + " rg\n";
        fillColor_ = color;
    }
}

void PdfSurface::UseJoin(int join) {
    if (join != join_) {
        content_ += Number(join) + " j\n";
        join_ = join;
    }
}

void PdfSurface::WritePolyline(const std::vector<Point>& points, int32_t width, ColorRef color) {
    UseStroke(width, color);
    UseJoin(1); // round
    for (size_t i = 0; i < points.size(); ++i) {
        content_ += LineCoordinate(points[i].x);
        content_ += ' ';
        content_ += LineCoordinate(points[i].y);
        content_ += i == 0 ? " m\n" : " l\n";
    }
    content_ += "S\n";
}

void PdfSurface::WriteFill(int64_t x, int64_t y, int64_t width, int64_t height, ColorRef color) {
    UseFill(color);
    content_ +=
        Number(x) + " " + Number(y) + " " + Number(width) + " " + Number(height) + " re f\n";
}

// The outline's path runs along the middle of its width, with square corners.
void PdfSurface::WriteFrame(int64_t x, int64_t y, int64_t width, int64_t height, int64_t frame,
                            ColorRef color) {
    UseStroke(frame, color);
    UseJoin(0);
    content_ += DecimalText(2 * x + frame, 2, 1) + " " + DecimalText(2 * y + frame, 2, 1) + " " +
                Number(width - frame) + " " + Number(height - frame) + " re S\n";
}

// The text matrix turns the page's y-down back for the letters.
void PdfSurface::WriteText(int64_t x, int64_t baseline, const std::string& emSize,
                           const std::string& text) {
    UseFill(0x000000);
    content_ += "BT /F1 " + emSize + " Tf 1 0 0 -1 " + Number(x) + " " + Number(baseline) + " Tm " +
                PdfString(WinAnsiText(text)) + " Tj ET\n";
}

std::string PdfSurface::Document(const PdfInfo& info) {
    FlushPolyline();
    const std::string page = Deflate(content_, ContentCompression);

    std::string out;
    out.reserve(page.size() + 1024);
    // The comment's bytes above 127 tell transfer programs that the file is binary.
    out += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    auto object = [&](const std::string& body) {
        offsets.push_back(out.size());
        out += Number(static_cast<int64_t>(offsets.size())) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(Width()) + " " +
           Number(Height()) + "] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>");
    object("<< /Length " + Number(static_cast<int64_t>(page.size())) +
           " /Filter /FlateDecode >>\nstream\n" + page + "\nendstream");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    std::string dictionary = "<< /Title " + PdfString(info.title);
    if (!info.flakeNumber.empty()) {
        dictionary += " /Subject " + PdfString("Flake Number " + info.flakeNumber) + " /Keywords " +
                      PdfString(info.flakeNumber);
    }
    if (!info.software.empty()) {
        dictionary +=
            " /Creator " + PdfString(info.software) + " /Producer " + PdfString(info.software);
    }
    object(dictionary + " >>");

    const size_t xref = out.size();
    out +=
        "xref\n0 " + Number(static_cast<int64_t>(offsets.size() + 1)) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        char line[24];
        std::snprintf(line, sizeof line, "%010llu 00000 n \n",
                      static_cast<unsigned long long>(offset));
        out += line;
    }
    out += "trailer\n<< /Size " + Number(static_cast<int64_t>(offsets.size() + 1)) +
           " /Root 1 0 R /Info 6 0 R >>\nstartxref\n" + Number(static_cast<int64_t>(xref)) +
           "\n%%EOF\n";
    return out;
}

} // namespace vrin
