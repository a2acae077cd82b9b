// SPDX-License-Identifier: MIT
// The real vrin-render as a script runs it, with no display and no terminal: exit codes and
// messages, files byte for byte, standard output, the list, and refusals that leave every file
// before them whole and no partial file.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcessEnvironment>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "Files.h"
#include "Images.h"
#include "Programs.h"
#include "Tmpfs.h"
#include "WorkingFolder.h"
#include "base/Version.h"
#include "flake/FlakeNumber.h"
#include "flake/FlakeRecipe.h"
#include "flake/Random.h"
#include "qt/ImageSurface.h"

namespace vrin {
namespace {

namespace fs = std::filesystem;

// Without a display of any kind: vrin-render must not need one.
QProcessEnvironment NoDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(name);
    }
    return environment;
}

test::ProgramRun Render(const QStringList& arguments) {
    return test::RunProgram(VRIN_RENDER, arguments, NoDisplay());
}

// Runs it as the user nobody where the tests run as root, so that file modes apply.
test::ProgramRun RenderAsNobody(const QStringList& arguments) {
    if (::geteuid() != 0) {
        return Render(arguments);
    }
    const auto setpriv = test::FindProgram("setpriv");
    if (!setpriv) {
        return {};
    }
    QStringList all{"--reuid=65534", "--regid=65534", "--clear-groups", VRIN_RENDER};
    all << arguments;
    return test::RunProgram(*setpriv, all, NoDisplay());
}

using RenderProgramTest = test::WorkingFolderTest;

struct ExitRow {
    const char* name;
    QStringList arguments;
    int exitCode;
    const char* err;        // the whole of standard error
    bool errBegins = false; // err is how standard error begins: the rest is this machine's
};

void PrintTo(const ExitRow& row, std::ostream* out) {
    *out << row.name;
}

class ExitCodeTest : public test::WorkingFolderTest,
                     public ::testing::WithParamInterface<ExitRow> {};

TEST_P(ExitCodeTest, EndsWithItsCodeAndOneLine) {
    const ExitRow& row = GetParam();
    const test::ProgramRun run = Render(row.arguments);
    EXPECT_EQ(run.exitCode, row.exitCode);
    if (row.errBegins) {
        EXPECT_EQ(run.err.toStdString().rfind(row.err, 0), 0u) << run.err.toStdString();
    } else {
        EXPECT_EQ(run.err.toStdString(), row.err);
    }
    if (row.exitCode != 0) {
        // A refusal leaves nothing behind, not even a temporary file.
        EXPECT_TRUE(fs::is_empty(path()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ExitCodeTest,
    ::testing::Values(
        ExitRow{"Written", {"-s", "64x48"}, 0, ""},
        ExitRow{"BadValue", {"--comb", "300"}, 2, "vrin-render: --comb 300 is outside 60..200\n"},
        ExitRow{"BadOption", {"--colour=100"}, 2, "vrin-render: unknown option '--colour'\n"},
        ExitRow{"BadCombination",
                {"-c", "2", "-o", "-"},
                2,
                "vrin-render: -o - writes one image, and 2 flakes are asked for\n"},
        ExitRow{"MissingFolder",
                {"-o", "no/such/folder/{n}.png", "-s", "64x48"},
                1,
                "vrin-render: Cannot create file \"no/such/folder/1.png\". No such file or "
                "directory\n"},
        // Refused before its image is asked for, saying how much it needs and how much there is.
        ExitRow{"TooLargeForTheMemory",
                {"-s", "1048576x1048576", "-o", "big.png"},
                2,
                "vrin-render: --size 1048576x1048576: The image of 1048576 x 1048576 pixels needs "
                "5.0 TB of memory, and ",
                true},
        // Refused before anything is drawn: drawing it first took most of a minute and 5.7 GB.
        ExitRow{"BmpLargerThanTheFormatHolds",
                {"-s", "38000x38000", "-o", "big.bmp"},
                2,
                "vrin-render: --size 38000x38000: A BMP file holds at most 4294967295 bytes (4.0 "
                "GB), and 38000 x 38000 pixels at 24 bits per pixel take 4332000054 bytes (4.0 "
                "GB): choose a smaller size, or PNG\n"},
        ExitRow{"MissingSettingsFile",
                {"--settings", "VrinF.ini"},
                1,
                "vrin-render: Cannot open file \"VrinF.ini\". No such file or directory\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderProgramTest, HelpAndVersionGoToStandardOutput) {
    const test::ProgramRun version = Render({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.toStdString(),
              std::string("vrin-render (Vrin ") + ProgramVersion + ")\n");
    const test::ProgramRun help = Render({"-h"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.left(30).toStdString(), "Usage: vrin-render [OPTION]...");
    EXPECT_TRUE(help.err.isEmpty());
    EXPECT_TRUE(test::Listing().empty());
}

// A series of 20 flakes from a seed, written twice, gives the same files byte for byte; the list
// names each file with its number, and the number of one of them gives that file again.
class SeriesTest : public test::WorkingFolderTest,
                   public ::testing::WithParamInterface<const char*> {};

TEST_P(SeriesTest, ASeededSeriesIsMadeAgainByteForByteAndEachFlakeByItsNumber) {
    const std::string extension = GetParam();
    const QString pattern = QString::fromStdString("/{n}." + extension);
    fs::create_directories("first");
    fs::create_directories("second");
    const QStringList series{"--count", "20", "--seed", "31337", "-s", "320x240", "--list"};
    const test::ProgramRun first = Render(QStringList(series) << "-o"
                                                              << "first" + pattern);
    const test::ProgramRun second = Render(QStringList(series) << "-o"
                                                               << "second" + pattern);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(first.err.isEmpty()) << "nothing extra where standard error is no terminal";

    const QStringList lines = QString::fromUtf8(first.out).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 20);
    std::set<std::string> numbers;
    for (int k = 1; k <= 20; ++k) {
        const std::string name = (k < 10 ? "0" : "") + std::to_string(k) + "." + extension;
        EXPECT_EQ(test::ReadBytes("first/" + name), test::ReadBytes("second/" + name)) << name;
        const QStringList fields = lines[k - 1].split('\t');
        ASSERT_EQ(fields.size(), 2);
        EXPECT_EQ(fields[0].toStdString(), "first/" + name);
        numbers.insert(fields[1].toStdString());
        EXPECT_NO_THROW(ParseFlakeNumber(fields[1].toStdString()));
    }
    EXPECT_EQ(numbers.size(), 20u) << "every flake of the series is another";
    EXPECT_EQ(QString::fromUtf8(second.out).split('\n', Qt::SkipEmptyParts)[4].split('\t')[1],
              lines[4].split('\t')[1]);

    const QString number = lines[6].split('\t')[1];
    const QString alone = QString::fromStdString("alone." + extension);
    const test::ProgramRun one =
        Render(QStringList{"--number", number, "-s", "320x240", "-o", alone});
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    EXPECT_EQ(test::ReadBytes(alone.toStdString()), test::ReadBytes("first/07." + extension));
    // On standard output, the same bytes.
    const test::ProgramRun out = Render(QStringList{"-n", number, "-s", "320x240", "-o", "-", "-f",
                                                    QString::fromStdString(extension)});
    ASSERT_EQ(out.exitCode, 0);
    EXPECT_EQ(out.out.toStdString(), test::ReadBytes(alone.toStdString()));
}

INSTANTIATE_TEST_SUITE_P(Formats, SeriesTest, ::testing::Values("png", "svg", "pdf", "bmp"),
                         [](const auto& info) { return std::string(info.param); });

// The number of a flake drawn by a Test Draw makes the same pixels in vrin-render at that size.
TEST_F(RenderProgramTest, AWindowsFlakeNumberRendersToTheSamePixels) {
    FlakeSettings settings;
    settings.SpinEdit3Change();
    settings.Information.SetItemIndex(1); // the window's text is in the window's own face
    settings.Turn.SetValue(17);
    ArmProfile profile;
    ImageSurface window(628, 480);
    Randomize(987654321);
    const FlakeRecipe drawn = DrawNewFlake(window, 628, 480, settings, profile);
    const test::ProgramRun run = Render({"-n", QString::fromStdString(FormatFlakeNumber(drawn)),
                                         "-s", "628x480", "-o", "number.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(test::FirstDifference(window.image(), QImage("number.png")), "");
}

// A settings file's bad line is named by the file and the line, and its bytes that a terminal
// would act on or drop are shown escaped, the file name's too; nothing is drawn or written.
TEST_F(RenderProgramTest, ASettingsFilesBadLineIsNamedAndShownEscaped) {
    struct Row {
        const char* name;
        std::string fileName;
        std::string content;
        std::string err;
    };
    const std::string end = "\r\n";
    const std::string rest = "100\r\n7\r\n1\r\n1\r\n0\r\n";
    const std::string notAnInteger = "' is not a valid integer value\n";
    const Row rows[] = {
        {"Nul", "VrinF.ini", "0" + end + std::string("1\0005", 3) + end + rest,
         "vrin-render: VrinF.ini, line 2: '1\\x005" + notAnInteger},
        {"Escape", "VrinF.ini", "\x1B]0;title\x07" + end,
         "vrin-render: VrinF.ini, line 1: '\\x1B]0;title\\x07" + notAnInteger},
        {"Delete", "VrinF.ini", "0" + end + "150" + end + "10\x7F" + end,
         "vrin-render: VrinF.ini, line 3: '10\\x7F" + notAnInteger},
        {"Tab", "VrinF.ini", "0" + end + "\t150" + end + rest,
         "vrin-render: VrinF.ini, line 2: '\\x09150" + notAnInteger},
        // A lone CR ends a line, so it never reaches a message.
        {"CarriageReturn", "VrinF.ini", "0\r\r150" + end + rest,
         "vrin-render: VrinF.ini, line 2: '" + notAnInteger},
        {"InvalidUtf8", "VrinF.ini", "0" + end + "150" + end + "\xC3(" + end,
         "vrin-render: VrinF.ini, line 3: '\\xC3(" + notAnInteger},
        {"LongLine", "VrinF.ini", std::string(5000, '-') + end,
         "vrin-render: VrinF.ini, line 1: '" + std::string(77, '-') + "..." + notAnInteger},
        {"FileName", "odd\x1B[1m\nname.ini", "zero" + end,
         "vrin-render: odd\\x1B[1m\\x0Aname.ini, line 1: 'zero" + notAnInteger},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::WriteBytes(row.fileName, row.content);
        const test::ProgramRun run = Render(
            {"--settings", QString::fromStdString(row.fileName), "-s", "64x48", "-o", "flake.png"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.toStdString(), row.err);
        EXPECT_EQ(test::Listing(), std::set<std::string>{"f " + row.fileName});
        fs::remove(row.fileName);
    }
}

TEST_F(RenderProgramTest, AnExistingFileIsRefusedWithoutForceAndNothingIsWritten) {
    test::WriteBytes("2.svg", "mine");
    const test::ProgramRun refused = Render({"-c", "3", "--seed", "1", "-o", "{n}.svg"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err.toStdString(),
              "vrin-render: Cannot create file \"2.svg\". File exists; --force replaces it\n");
    EXPECT_EQ(test::Listing(), std::set<std::string>{"f 2.svg"});
    EXPECT_EQ(test::ReadBytes("2.svg"), "mine");

    const test::ProgramRun forced = Render({"-c", "3", "--seed", "1", "-o", "{n}.svg", "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_EQ(test::ReadBytes("2.svg").rfind("<?xml", 0), 0u);
    EXPECT_EQ(test::Listing(), (std::set<std::string>{"f 1.svg", "f 2.svg", "f 3.svg"}));
}

// A taken name anywhere in a series of a million is refused before the first flake, which is
// neither drawn nor written.
TEST_F(RenderProgramTest, ATakenNameInALongSeriesIsRefusedBeforeTheFirstFlake) {
    for (const std::string taken : {"x0000001.svg", "x1000000.svg"}) {
        test::WriteBytes(taken, "mine");
        const test::ProgramRun refused = Render({"-c", "1000000", "-s", "16x16", "-o", "x{n}.svg"});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.err.toStdString(), "vrin-render: Cannot create file \"" + taken +
                                                 "\". File exists; --force replaces it\n");
        EXPECT_EQ(test::Listing(), std::set<std::string>{"f " + taken});
        EXPECT_EQ(test::ReadBytes(taken), "mine");
        fs::remove(taken);
    }
}

// A name by the flake number is known only when its flake is worked out: the flakes before it are
// written whole and the taken file is kept as it was.
TEST_F(RenderProgramTest, ATakenNameByTheNumberStopsTheSeriesAtThatFlake) {
    const QStringList series{"-c", "3", "--seed", "5", "-s", "64x48", "-o", "{number}.svg"};
    QStringList listed = series;
    listed << "--list";
    const test::ProgramRun first = Render(listed);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QStringList lines = QString::fromUtf8(first.out).trimmed().split(QLatin1Char(0x0a));
    ASSERT_EQ(lines.size(), 3);
    std::vector<std::string> names;
    for (const QString& line : lines) {
        names.push_back(line.section('\t', 0, 0).toStdString());
        fs::remove(names.back());
    }
    test::WriteBytes(names[1], "mine");
    const test::ProgramRun refused = Render(series);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err.toStdString(),
              "vrin-render: Cannot create file \"" + names[1] +
                  "\". File exists; --force replaces it\nvrin-render: written before the "
                  "failure, whole: " +
                  names[0] + "\n");
    EXPECT_EQ(test::Listing(), (std::set<std::string>{"f " + names[0], "f " + names[1]}));
    EXPECT_EQ(test::ReadBytes(names[1]), "mine");
}

// Under a real memory limit (a transient scope of systemd with MemoryMax), a series whose images
// at once need more than the limit is refused before anything is drawn, saying how much it
// needs; the real program reads the limit of the group it runs in.
TEST_F(RenderProgramTest, ASeriesBeyondARealMemoryLimitIsRefusedBeforeItIsDrawn) {
    const auto systemdRun = test::FindProgram("systemd-run");
    if (!systemdRun) {
        GTEST_SKIP() << "systemd-run is not installed: no memory limit can be set for a run";
    }
    const QStringList scope{"--scope", "--quiet", "-p", "MemoryMax=64M"};
    const test::ProgramRun probe =
        test::RunProgram(*systemdRun, QStringList(scope) << "true", NoDisplay(), 60000);
    if (probe.exitCode != 0) {
        GTEST_SKIP() << "systemd-run cannot make a scope with a memory limit here (no systemd "
                        "manager, or no rights): "
                     << probe.err.toStdString();
    }
    // Four PNGs of 4000 x 4000 at once take 320016000 bytes.
    const test::ProgramRun refused = test::RunProgram(*systemdRun,
                                                      QStringList(scope) << VRIN_RENDER << "-c"
                                                                         << "4"
                                                                         << "-j"
                                                                         << "4"
                                                                         << "-s"
                                                                         << "4000x4000"
                                                                         << "-o"
                                                                         << "x{n}.png",
                                                      NoDisplay(), 120000);
    EXPECT_EQ(refused.exitCode, 2) << refused.err.toStdString();
    EXPECT_EQ(refused.err.toStdString().rfind("vrin-render: --size 4000x4000: 4 images of 4000 x "
                                              "4000 pixels at once need 305.2 MB of memory, and ",
                                              0),
              0u)
        << refused.err.toStdString();
    EXPECT_TRUE(test::Listing().empty());
}

TEST_F(RenderProgramTest, AFolderWithoutWriteAccessIsRefusedNamingTheFile) {
    fs::create_directory("locked");
    ASSERT_EQ(::chmod("locked", 0555), 0);
    const test::ProgramRun run = RenderAsNobody({"-s", "64x48", "-o", "locked/{n}.pdf"});
    if (run.exitCode == -1 && ::geteuid() == 0) {
        GTEST_SKIP() << "setpriv is not installed";
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.toStdString(),
              "vrin-render: Cannot create file \"locked/1.pdf\". Permission denied\n");
    EXPECT_TRUE(fs::is_empty("locked"));
}

// A disk that fills part-way through a series: the files before are whole and named, the one
// that did not fit is not there, and none after it was begun.
TEST_F(RenderProgramTest, AFullDiskPartWayThroughASeriesKeepsTheFilesBeforeIt) {
    fs::create_directory("disk");
    test::ScopedTmpfs disk(path() + "/disk", "48k");
    if (!disk.mounted()) {
        GTEST_SKIP() << "cannot mount a small tmpfs: " << disk.error();
    }
    fs::create_directory("whole");
    const QStringList series{"-c", "12", "--seed", "2", "-s", "240x180"};
    ASSERT_EQ(Render(QStringList(series) << "-o"
                                         << "whole/{n}.png")
                  .exitCode,
              0);
    const test::ProgramRun run = Render(QStringList(series) << "-o"
                                                            << "disk/{n}.png");
    EXPECT_EQ(run.exitCode, 1);
    const QStringList err = QString::fromUtf8(run.err).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(err.size(), 2) << run.err.toStdString();

    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator("disk")) {
        kept.push_back(entry.path().filename().string());
    }
    std::sort(kept.begin(), kept.end());
    ASSERT_FALSE(kept.empty()) << "the disk holds a few";
    ASSERT_LT(kept.size(), 12u) << "and not all";
    std::string named = "vrin-render: written before the failure, whole:";
    for (size_t i = 0; i < kept.size(); ++i) {
        const std::string name = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1) + ".png";
        EXPECT_EQ(kept[i], name) << "the files are the first ones, in order";
        EXPECT_EQ(test::ReadBytes("disk/" + name), test::ReadBytes("whole/" + name)) << name;
        named += " disk/" + name;
    }
    const std::string failed =
        (kept.size() + 1 < 10 ? "disk/0" : "disk/") + std::to_string(kept.size() + 1) + ".png";
    EXPECT_EQ(err[0].toStdString(), "vrin-render: Cannot write \"" + failed +
                                        "\": Stream write error. No space left on device");
    EXPECT_EQ(err[1].toStdString(), named);
}

} // namespace
} // namespace vrin
