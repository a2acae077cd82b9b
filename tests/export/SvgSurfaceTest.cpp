// SPDX-License-Identifier: MIT
// The SVG surface read by Qt's XML reader: a well-formed document of the drawing's size and
// viewBox, one polyline per tooth and arm in the pen's colour and width with round ends and
// joins, the background as one rectangle, the text as text elements of the cell height.
#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "flake/ArmProfile.h"
#include "flake/FlakeRenderer.h"
#include "flake/FlakeSettings.h"
#include "flake/Random.h"
#include "output/SvgSurface.h"

namespace vrin {
namespace {

struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
};

// Every element of the document in order, with its attributes and text; fails on bad XML.
std::vector<Element> Elements(const std::string& document) {
    QXmlStreamReader xml(QByteArray::fromStdString(document));
    std::vector<Element> elements;
    std::vector<size_t> open; // the elements not yet ended, innermost last
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            Element e{xml.qualifiedName().toString().toStdString(), {}, {}};
            for (const auto& a : xml.attributes()) {
                e.attributes[a.qualifiedName().toString().toStdString()] =
                    a.value().toString().toStdString();
            }
            open.push_back(elements.size());
            elements.push_back(e);
        } else if (xml.isEndElement() && !open.empty()) {
            open.pop_back();
        } else if (xml.isCharacters() && !open.empty()) {
            elements[open.back()].text += xml.text().toString().toStdString();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return elements;
}

size_t Count(const std::vector<Element>& elements, const std::string& name) {
    size_t n = 0;
    for (const Element& e : elements) {
        n += e.name == name ? 1 : 0;
    }
    return n;
}

struct SvgRow {
    const char* name;
    int32_t width;
    int32_t height;
    int32_t comb;
    bool background;
    int32_t information;
    const char* strokeWidth;
    const char* fontSize; // 6/7 of the cell height; empty: no text
};

void PrintTo(const SvgRow& row, std::ostream* out) {
    *out << row.name;
}

class SvgDocumentTest : public ::testing::TestWithParam<SvgRow> {};

TEST_P(SvgDocumentTest, HoldsTheFlakeAsVectors) {
    const SvgRow& row = GetParam();
    FlakeSettings settings;
    settings.Comb.SetValue(row.comb);
    settings.Information.SetItemIndex(row.information);
    ArmProfile profile;
    SvgSurface svg(row.width, row.height);
    PortableRandom random(3);
    ScopedRandomSource scoped(random);
    DrawFlake(svg, row.width, row.height, 0, settings, profile, FlakeOptions{row.background});
    const auto elements = Elements(svg.Document({"Vrin", "ABC-DEF", "Vrin 1.1.0.0"}));
    ASSERT_FALSE(elements.empty());

    const Element& root = elements.front();
    EXPECT_EQ(root.name, "svg");
    const std::string w = std::to_string(row.width), h = std::to_string(row.height);
    EXPECT_EQ(root.attributes.at("width"), w);
    EXPECT_EQ(root.attributes.at("height"), h);
    EXPECT_EQ(root.attributes.at("viewBox"), "0 0 " + w + " " + h);

    EXPECT_EQ(Count(elements, "polyline"), 6u * static_cast<size_t>(row.comb));
    std::set<std::string> colours;
    for (const Element& e : elements) {
        if (e.name == "polyline") {
            EXPECT_EQ(e.attributes.at("stroke-width"), row.strokeWidth);
            colours.insert(e.attributes.at("stroke"));
            // Six points: tip, tooth point, two core points, tooth point, tip.
            const std::string& points = e.attributes.at("points");
            EXPECT_EQ(std::count(points.begin(), points.end(), ' '), 5) << points;
        }
        if (e.name == "g") {
            EXPECT_EQ(e.attributes.at("stroke-linecap"), "round");
            EXPECT_EQ(e.attributes.at("stroke-linejoin"), "round");
            EXPECT_EQ(e.attributes.at("fill"), "none");
        }
    }
    EXPECT_GT(colours.size(), 10u) << "each tooth has a colour of its own";
    for (const std::string& colour : colours) {
        EXPECT_EQ(colour.substr(3), "eeff") << "blue 0xFF, green 0xEE";
    }

    EXPECT_EQ(Count(elements, "rect"), row.background ? 1u : 0u);
    if (row.background) {
        for (const Element& e : elements) {
            if (e.name == "rect") {
                EXPECT_EQ(e.attributes.at("width"), w);
                EXPECT_EQ(e.attributes.at("height"), h);
                EXPECT_EQ(e.attributes.at("fill"), "#00aaff"); // Sky Blue
            }
        }
    }
    const std::string fontSize = row.fontSize;
    EXPECT_EQ(Count(elements, "text"), fontSize.empty() ? 0u : 7u);
    for (const Element& e : elements) {
        if (e.name == "text") {
            EXPECT_EQ(e.attributes.at("font-size"), fontSize);
        }
        if (e.name == "dc:identifier") {
            EXPECT_EQ(e.text, "ABC-DEF");
        }
    }
    EXPECT_EQ(Count(elements, "dc:identifier"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Rows, SvgDocumentTest,
                         ::testing::Values(SvgRow{"Window", 640, 480, 100, true, 0, "2", "12"},
                                           SvgRow{"LargeNoText", 1600, 1200, 60, true, 1, "5", ""},
                                           SvgRow{"TransparentThin", 300, 770, 200, false, 0, "3",
                                                  "18.86"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SvgTextTest, TextAndMetadataAreEscapedAndSingleByteTextBecomesUtf8) {
    SvgSurface svg(100, 100);
    svg.SetFontHeight(10);
    svg.TextOut(1, 2, "a<b & \"c\" \xE9");
    const auto elements = Elements(svg.Document({"Vrin & co", "<1>", "Vrin"}));
    bool found = false;
    for (const Element& e : elements) {
        if (e.name == "text") {
            EXPECT_EQ(e.text, "a<b & \"c\" \xC3\xA9");
            found = true;
        }
        if (e.name == "dc:identifier") {
            EXPECT_EQ(e.text, "<1>");
        }
    }
    EXPECT_TRUE(found);
}

// Lines of odd width lie on the middle of the pixels they cover, those of even width between
// them, as on an image; a rectangle with a pen of its own has its outline inside it.
TEST(SvgGeometryTest, LinesAndRectanglesLieOnTheImagesPixels) {
    SvgSurface svg(100, 100);
    svg.SetPenWidth(3);
    svg.MoveTo(10, 20);
    svg.LineTo(30, 40);
    svg.SetPenWidth(2);
    svg.LineTo(50, 60);
    svg.SetPenColor(0x0000FF);
    svg.SetBrushColor(0x00FF00);
    svg.Rectangle(10, 10, 30, 20);
    std::vector<std::string> shapes;
    for (const Element& e : Elements(svg.Document({"Vrin", "", ""}))) {
        if (e.name == "polyline") {
            shapes.push_back(e.attributes.at("stroke-width") + ":" + e.attributes.at("points"));
        } else if (e.name == "rect") {
            shapes.push_back(e.attributes.count("stroke") ? "outline " + e.attributes.at("x") +
                                                                "," + e.attributes.at("width")
                                                          : "fill " + e.attributes.at("fill"));
        }
    }
    EXPECT_EQ(shapes, (std::vector<std::string>{"3:10.5,20.5 30.5,40.5", "2:30,40 50,60",
                                                "fill #00ff00", "outline 11,18"}));
}

} // namespace
} // namespace vrin
