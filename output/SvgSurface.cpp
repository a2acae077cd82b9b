#include "output/SvgSurface.h"

#include <algorithm>
#include <cstdio>

namespace vrin {

namespace {

std::string ColourText(ColorRef color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", RedOf(color), GreenOf(color), BlueOf(color));
    return text;
}

std::string Number(int64_t v) {
    return std::to_string(v);
}

} // namespace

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
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            // Control characters are not allowed in XML 1.0 text; a space keeps the positions.
            out += (byte < 0x20 && byte != '\t') || byte == 0x7F ? ' ' : c;
        } else if (byte < 0xA0) {
            out += ' '; // C1 controls
        } else {
            out += static_cast<char>(0xC0 | byte >> 6);
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

SvgSurface::SvgSurface(int32_t width, int32_t height) : width_(width), height_(height) {}

void SvgSurface::SetPenColor(ColorRef color) {
    FlushPolyline();
    penColor_ = color & 0xFFFFFF;
}

void SvgSurface::SetPenWidth(int32_t width) {
    FlushPolyline();
    penWidth_ = width;
}

std::string SvgSurface::LineCoordinate(int32_t v) const {
    const int32_t w = std::max(penWidth_, 1);
    return w % 2 == 1 ? Number(v) + ".5" : Number(v);
}

void SvgSurface::FlushPolyline() {
    if (polyline_.size() >= 2) {
        body_ += "<polyline stroke=\"" + ColourText(penColor_) + "\" stroke-width=\"" +
                 Number(std::max(penWidth_, 1)) + "\" points=\"";
        for (size_t i = 0; i < polyline_.size(); ++i) {
            if (i > 0) {
                body_ += ' ';
            }
            body_ += LineCoordinate(polyline_[i].x) + "," + LineCoordinate(polyline_[i].y);
        }
        body_ += "\"/>\n";
    }
    polyline_.clear();
}

void SvgSurface::MoveTo(int32_t x, int32_t y) {
    FlushPolyline();
    position_ = {x, y};
}

void SvgSurface::LineTo(int32_t x, int32_t y) {
    if (polyline_.empty()) {
        polyline_.push_back(position_);
    }
    position_ = {x, y};
    polyline_.push_back(position_);
}

void SvgSurface::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    FlushPolyline();
    if (x2 <= x1 || y2 <= y1) {
        return;
    }
    const int64_t w = int64_t{x2} - x1;
    const int64_t h = int64_t{y2} - y1;
    const int64_t frame = std::max(penWidth_, 1);
    auto rect = [&](int64_t x, int64_t y, int64_t rw, int64_t rh, ColorRef fill) {
        body_ += "<rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(rw) +
                 "\" height=\"" + Number(rh) + "\" fill=\"" + ColourText(fill) + "\"/>\n";
    };
    // The outline lies inside the area, as on an image; where it meets itself, or where pen and
    // brush agree (the background of a draw), the whole area is one colour.
    if (penColor_ == brushColor_ || 2 * frame >= w || 2 * frame >= h) {
        rect(x1, y1, w, h, penColor_);
        return;
    }
    if (brushColor_ != ClearBrush) {
        rect(x1, y1, w, h, brushColor_);
    }
    const double half = static_cast<double>(frame) / 2;
    char outline[256];
    std::snprintf(outline, sizeof outline,
                  "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" stroke=\"%s\" "
                  "stroke-width=\"%lld\" stroke-linejoin=\"miter\"/>\n",
                  x1 + half, y1 + half, static_cast<double>(w - frame),
                  static_cast<double>(h - frame), ColourText(penColor_).c_str(),
                  static_cast<long long>(frame));
    body_ += outline;
}

void SvgSurface::TextOut(int32_t x, int32_t y, const std::string& text) {
    FlushPolyline();
    if (fontHeight_ <= 0 || text.empty()) {
        return;
    }
    // The character cell of the common sans-serif faces (ascent plus descent) is about 7/6 of
    // their em, and their baseline lies about four fifths of the cell below its top: the em is
    // chosen so that the text fills the cell as it does on an image.
    const int64_t baseline = int64_t{y} + (int64_t{fontHeight_} * 4 + 2) / 5;
    char size[32];
    std::snprintf(size, sizeof size, "%.4g", fontHeight_ * 6.0 / 7.0);
    body_ += "<text x=\"" + Number(x) + "\" y=\"" + Number(baseline) + "\" font-size=\"" + size +
             "\" font-family=\"sans-serif\" fill=\"#000000\" stroke=\"none\" "
             "xml:space=\"preserve\">" +
             XmlEscape(Latin1ToUtf8(text)) + "</text>\n";
}

std::string SvgSurface::Document(const SvgInfo& info) {
    FlushPolyline();
    const std::string w = Number(width_);
    const std::string h = Number(height_);
    std::string out;
    out.reserve(body_.size() + 1024);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + w +
           "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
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
