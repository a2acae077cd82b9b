#include "qt/QtDialogs.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

#include "base/Errors.h"
#include "qt/PrintLoader.h"

namespace vrin {

namespace {

struct FormatFilter {
    ui::SaveFormat format;
    const char* filter;
};

// In the order the file dialog offers them; the first is the one it starts with.
constexpr FormatFilter Filters[] = {{ui::SaveFormat::Png, "PNG image (*.png)"},
                                    {ui::SaveFormat::Svg, "SVG drawing (*.svg)"},
                                    {ui::SaveFormat::Pdf, "PDF document (*.pdf)"},
                                    {ui::SaveFormat::Bmp, "Windows bitmap (*.bmp)"}};

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// The file's name: the desktop's own dialog, which asks before replacing a file. A name typed
// without an extension takes the one of the chosen type.
std::optional<QString> askFileName(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Save As"), QDir::currentPath());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const FormatFilter& f : Filters) {
        filters << QString::fromLatin1(f.filter);
    }
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QString::fromLatin1(ui::SaveFormatExtension(Filters[0].format)));
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& chosen) {
            for (const FormatFilter& f : Filters) {
                if (chosen == QLatin1String(f.filter)) {
                    dialog.setDefaultSuffix(QString::fromLatin1(ui::SaveFormatExtension(f.format)));
                }
            }
        });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

QSpinBox* sideBox(QWidget* parent, const char* name, int32_t value) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(ui::MinSaveSide, ui::MaxSaveSide);
    box->setValue(std::clamp(value, ui::MinSaveSide, ui::MaxSaveSide));
    box->setSuffix(QStringLiteral(" pixels"));
    return box;
}

// OK and Cancel under a dialog's fields; OK is the default button.
QDialogButtonBox* okCancel(QDialog& dialog, const QString& okText) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(okText);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

} // namespace

std::optional<ui::SaveAsRequest> QtDialogs::AskSaveAs(const ui::Size& defaultSize) {
    const std::optional<QString> chosen = askFileName(parent_);
    if (!chosen) {
        return std::nullopt;
    }
    ui::SaveAsRequest request;
    request.path = QDir::toNativeSeparators(*chosen).toStdString();
    const std::optional<ui::SaveFormat> format = ui::SaveFormatOfName(request.path);
    if (!format) {
        throw VrinError("Vrin saves PNG, SVG, PDF and BMP files, and \"" +
                        QFileInfo(*chosen).fileName().toStdString() +
                        "\" ends in none of .png, .svg, .pdf and .bmp");
    }
    request.format = *format;
    // The file dialog has asked before a taken name was chosen.
    request.replaceExisting = QFileInfo::exists(*chosen);

    QDialog dialog(parent_);
    dialog.setObjectName(QString::fromLatin1(SaveAsSizeDialogName));
    dialog.setWindowTitle(QStringLiteral("Save As"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* name = new QLabel(QFileInfo(*chosen).fileName(), &dialog);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(name);
    auto* fields = new QFormLayout;
    QSpinBox* width = sideBox(&dialog, WidthName, defaultSize.width);
    QSpinBox* height = sideBox(&dialog, HeightName, defaultSize.height);
    fields->addRow(QStringLiteral("&Width:"), width);
    fields->addRow(QStringLiteral("&Height:"), height);
    layout->addLayout(fields);
    auto* transparent = new QCheckBox(QStringLiteral("&Transparent background"), &dialog);
    transparent->setObjectName(QString::fromLatin1(TransparentName));
    transparent->setEnabled(ui::SaveFormatHasTransparency(request.format));
    layout->addWidget(transparent);
    layout->addWidget(okCancel(dialog, QStringLiteral("Save")));
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    request.width = width->value();
    request.height = height->value();
    request.transparent = transparent->isEnabled() && transparent->isChecked();
    return request;
}

std::optional<std::string> QtDialogs::AskFlakeNumber(const std::string& current) {
    QDialog dialog(parent_);
    dialog.setObjectName(QString::fromLatin1(FlakeNumberDialogName));
    dialog.setWindowTitle(QStringLiteral("Flake Number"));
    auto* layout = new QVBoxLayout(&dialog);

    layout->addWidget(new QLabel(QStringLiteral("The number of this flake:"), &dialog));
    auto* shown = new QLineEdit(fromUtf8(current), &dialog);
    shown->setObjectName(QString::fromLatin1(CurrentNumberName));
    shown->setReadOnly(true);
    shown->setAccessibleName(QStringLiteral("The number of this flake"));
    layout->addWidget(shown);

    auto* prompt = new QLabel(QStringLiteral("&Type a flake number to draw its flake:"), &dialog);
    auto* typed = new QLineEdit(&dialog);
    typed->setObjectName(QString::fromLatin1(TypedNumberName));
    typed->setAccessibleName(QStringLiteral("Flake number to draw"));
    typed->setPlaceholderText(QStringLiteral("XXX-XXX-XXX-XXX-XXX-XXX-XXX"));
    prompt->setBuddy(typed);
    layout->addWidget(prompt);
    layout->addWidget(typed);
    layout->addWidget(okCancel(dialog, QStringLiteral("Draw")));
    typed->setFocus(Qt::OtherFocusReason);
    dialog.setMinimumWidth(dialog.fontMetrics().horizontalAdvance(QStringLiteral("M")) * 28);

    if (dialog.exec() != QDialog::Accepted || typed->text().trimmed().isEmpty()) {
        return std::nullopt;
    }
    return typed->text().toStdString();
}

void QtDialogs::ShowAbout(const std::string& title, const std::string& text) {
    QMessageBox box(parent_);
    box.setWindowTitle(fromUtf8(title));
    box.setText(fromUtf8(text));
    box.setTextFormat(Qt::PlainText);
    // The flake number in it can be selected and copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    const QIcon icon = QGuiApplication::windowIcon();
    if (!icon.isNull()) {
        box.setIconPixmap(icon.pixmap(48, 48));
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

// One entry with both forms: Qt offers the image to other programs in the usual image types
// (PNG, BMP ...), the SVG document as it is.
void QtDialogs::CopyImage(const raster::ConstPixelView& pixels, const std::string& svg) {
    QImage image(pixels.width, pixels.height, QImage::Format_RGB32);
    if (image.isNull()) {
        throw OutOfResourcesError("no image for the clipboard");
    }
    for (int32_t y = 0; y < pixels.height; ++y) {
        std::copy(pixels.Row(y), pixels.Row(y) + pixels.width,
                  reinterpret_cast<uint32_t*>(image.scanLine(y)));
    }
    auto data = std::make_unique<QMimeData>();
    data->setImageData(image);
    if (!svg.empty()) {
        data->setData(QStringLiteral("image/svg+xml"), QByteArray::fromStdString(svg));
    }
    QGuiApplication::clipboard()->setMimeData(data.release()); // the clipboard owns it now
}

bool QtDialogs::PrintWithDialog(const std::string& title, ui::Orientation orientation,
                                const ui::PageDrawing& draw) {
    return ProgramPrinting().printWithDialog(parent_, title, orientation, draw);
}

} // namespace vrin
