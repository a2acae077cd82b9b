// SPDX-License-Identifier: MIT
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
#include <QVBoxLayout>

#include <memory>
#include <utility>

#include "base/Errors.h"
#include "qt/PrintLoader.h"

namespace vrin {

namespace {

// Text from the rest of the program is taken as UTF-8, which is how fromStdString reads it. Fixed
// names and the type descriptions go through fromLatin1 instead.
QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// The file's name: the desktop's own dialog, which asks before replacing a file. It starts in
// the folder offered, with the name and the type offered; a name typed without an extension
// takes the one of the chosen type.
std::optional<QString> askFileName(QWidget* parent, const ui::SaveAsOffer& offer) {
    QFileDialog dialog(parent, QStringLiteral("Save As"), fromUtf8(offer.folder));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    // The first type is the fallback, so a filter is selected even when no entry of the table has
    // the offered format.
    QString offered = QString::fromLatin1(ui::SaveFileTypes[0].description);
    for (const ui::SaveFileType& type : ui::SaveFileTypes) {
        filters << QString::fromLatin1(type.description);
        if (type.format == offer.format) {
            offered = QString::fromLatin1(type.description);
        }
    }
    dialog.setNameFilters(filters);
    // The description string is the key here and in the handler below, so the text in the list and
    // the text compared must be built the same way from SaveFileTypes.
    dialog.selectNameFilter(offered);
    // Sets the suffix for the type offered, since filterSelected only reports a later choice in
    // the dialog.
    dialog.setDefaultSuffix(QString::fromLatin1(ui::SaveFormatExtension(offer.format)));
    dialog.selectFile(fromUtf8(offer.name));
    // The suffix has to follow the filter: without this, a bare name typed after switching the
    // type would still get the extension of the format first offered, and AskSaveAs would then
    // read that format from the name.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& chosen) {
                         for (const ui::SaveFileType& type : ui::SaveFileTypes) {
                             if (chosen == QLatin1String(type.description)) {
                                 dialog.setDefaultSuffix(
                                     QString::fromLatin1(ui::SaveFormatExtension(type.format)));
                             }
                         }
                     });
    // A cancelled dialog and an accepted one with no file give the same answer, and front() below
    // is reached only with a file in the list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

// A side as typed, digits only; what is typed stays as it is until Save checks it.
QLineEdit* sideField(QWidget* parent, const char* name, int32_t value) {
    auto* field = new QLineEdit(QString::number(value), parent);
    field->setObjectName(QString::fromLatin1(name));
    // The longest int32_t, -2147483648, has 11 characters, so this cap never cuts the value
    // offered.
    field->setMaxLength(12);
    return field;
}

// OK and Cancel under a dialog's fields; OK is the default button.
QDialogButtonBox* okCancel(QDialog& dialog, const QString& okText) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(okText);
    // A caller that has to check its fields first must cut this connection and call accept()
    // itself; otherwise OK closes the dialog whatever was typed.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

} // namespace

// Asks in two steps, the file and then the size, because the chosen name decides the format and so
// whether transparency can be offered. Cancelling either step gives up the whole request. Nothing
// is written here; the caller gets only the answers.
std::optional<ui::SaveAsRequest> QtDialogs::AskSaveAs(const ui::SaveAsOffer& offer) {
    const std::optional<QString> chosen = askFileName(parent_, offer);
    if (!chosen) {
        return std::nullopt;
    }
    ui::SaveAsRequest request;
    // Only the request gets the native separators; *chosen keeps Qt's form with '/' for the
    // QFileInfo calls below.
    request.path = QDir::toNativeSeparators(*chosen).toStdString();
    // The format comes from the file name alone, not from the selected filter, so an extension
    // typed by hand is what counts.
    request.format = ui::ChosenSaveFormat(QFileInfo(*chosen).fileName().toStdString());
    // The file dialog has asked before a taken name was chosen.
    request.replaceExisting = QFileInfo::exists(*chosen);

    // The dialog is on the stack and owns the widgets and layouts made with new below, so every
    // return frees them. The fields may be read after exec() because the dialog still exists then.
    QDialog dialog(parent_);
    dialog.setObjectName(QString::fromLatin1(SaveAsSizeDialogName));
    dialog.setWindowTitle(QStringLiteral("Save As"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* name = new QLabel(QFileInfo(*chosen).fileName(), &dialog);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(name);
    auto* folder = new QLabel(QStringLiteral("in ") +
                                  QDir::toNativeSeparators(QFileInfo(*chosen).absolutePath()),
                              &dialog);
    folder->setObjectName(QString::fromLatin1(FolderName));
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    folder->setWordWrap(true);
    layout->addWidget(folder);
    auto* fields = new QFormLayout;
    QLineEdit* width = sideField(&dialog, WidthName, offer.width);
    QLineEdit* height = sideField(&dialog, HeightName, offer.height);
    fields->addRow(QStringLiteral("&Width (pixels):"), width);
    fields->addRow(QStringLiteral("&Height (pixels):"), height);
    layout->addLayout(fields);
    layout->addWidget(new QLabel(fromUtf8(ui::SaveSizeLimits()), &dialog));
    auto* memory = new QLabel(&dialog);
    memory->setObjectName(QString::fromLatin1(MemoryName));
    layout->addWidget(memory);
    const auto showMemory = [memory, width, height] {
        memory->setText(fromUtf8(
            ui::SaveSizeMemory(width->text().toStdString(), height->text().toStdString())));
    };
    // The fields got their values before the connections below exist, so the first text needs a
    // call of its own. Later calls pass on whatever is in the fields, half-typed or empty text
    // included.
    showMemory();
    QObject::connect(width, &QLineEdit::textChanged, memory, showMemory);
    QObject::connect(height, &QLineEdit::textChanged, memory, showMemory);
    auto* transparent = new QCheckBox(QStringLiteral("&Transparent background"), &dialog);
    transparent->setObjectName(QString::fromLatin1(TransparentName));
    transparent->setEnabled(ui::SaveFormatHasTransparency(request.format));
    // Needs the enabled state set just above. With offer.transparent true and a format without
    // transparency, the box shows greyed and unchecked.
    transparent->setChecked(offer.transparent && transparent->isEnabled());
    layout->addWidget(transparent);
    auto* refusal = new QLabel(&dialog);
    refusal->setObjectName(QString::fromLatin1(SizeRefusalName));
    refusal->setWordWrap(true);
    refusal->setForegroundRole(QPalette::BrightText);
    refusal->hide();
    layout->addWidget(refusal);
    QDialogButtonBox* buttons = okCancel(dialog, QStringLiteral("Save"));
    // Save checks the sides as typed: one outside the limits keeps the dialog open, says why and
    // is selected for typing again; nothing is changed to fit.
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(
        buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, width, height, refusal] {
            // Width is checked before height and the first refusal ends the check, so with both
            // sides wrong only the width is reported until it is put right.
            for (const auto& [field, side] :
                 {std::pair<QLineEdit*, const char*>{width, "width"},
                  std::pair<QLineEdit*, const char*>{height, "height"}}) {
                if (!ui::ParseSaveSide(field->text().toStdString())) {
                    refusal->setText(
                        fromUtf8(ui::SaveSideRefusal(side, field->text().toStdString())));
                    refusal->show();
                    field->setFocus(Qt::OtherFocusReason);
                    field->selectAll();
                    return;
                }
            }
            dialog.accept();
        });
    layout->addWidget(buttons);
    width->setFocus(Qt::OtherFocusReason);
    width->selectAll();
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // Both values are sure to be there: the dialog is accepted only by the handler above, after
    // ParseSaveSide took the same two texts.
    request.width = *ui::ParseSaveSide(width->text().toStdString());
    request.height = *ui::ParseSaveSide(height->text().toStdString());
    request.transparent = transparent->isEnabled() && transparent->isChecked();
    return request;
}

// Returns the text as typed, neither trimmed nor reformatted, once `check` has found no fault in
// it; nullopt means the dialog was cancelled. A refused number leaves the dialog open for another
// try.
std::optional<std::string> QtDialogs::AskFlakeNumber(const std::string& current,
                                                     const ui::NumberCheck& check) {
    QDialog dialog(parent_);
    dialog.setObjectName(QString::fromLatin1(FlakeNumberDialogName));
    dialog.setWindowTitle(QStringLiteral("Flake Number"));
    auto* layout = new QVBoxLayout(&dialog);

    layout->addWidget(new QLabel(QStringLiteral("The number of this flake:"), &dialog));
    auto* shown = new QLineEdit(fromUtf8(current), &dialog);
    shown->setObjectName(QString::fromLatin1(CurrentNumberName));
    // Read-only rather than disabled, so that the number can still be selected and copied.
    shown->setReadOnly(true);
    shown->setAccessibleName(QStringLiteral("The number of this flake"));
    layout->addWidget(shown);

    auto* prompt = new QLabel(QStringLiteral("&Type a flake number to draw its flake:"), &dialog);
    auto* typed = new QLineEdit(&dialog);
    typed->setObjectName(QString::fromLatin1(TypedNumberName));
    typed->setAccessibleName(QStringLiteral("Flake number to draw"));
    typed->setPlaceholderText(QStringLiteral("XXX-XXX-XXX-XXX-XXX-XXX-XXX"));
    // The prompt is a plain label, so its Alt+T reaches the entry only through the buddy.
    prompt->setBuddy(typed);
    layout->addWidget(prompt);
    layout->addWidget(typed);
    auto* fault = new QLabel(&dialog);
    fault->setObjectName(QString::fromLatin1(NumberFaultName));
    fault->setWordWrap(true);
    fault->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fault->hide();
    layout->addWidget(fault);
    QDialogButtonBox* buttons = okCancel(dialog, QStringLiteral("Draw"));
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    // `check` is held by reference, which holds good because the dialog is gone before this method
    // returns to its caller.
    QObject::connect(
        buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, &check, typed, fault] {
            const std::optional<ui::NumberFault> wrong = check(typed->text().toStdString());
            if (!wrong) {
                dialog.accept();
                return;
            }
            fault->setText(fromUtf8(wrong->message));
            fault->show();
            typed->setFocus(Qt::OtherFocusReason);
            // The position counts characters; a QString counts UTF-16 units.
            const QString text = typed->text();
            // Turns the 1-based character position into a 0-based UTF-16 index, stepping over a
            // surrogate pair as one character. For position 3 in a text of one emoji followed by
            // "AB", `at` goes 0, 2, 3 and the B is selected.
            int at = 0;
            for (int32_t k = 1; k < wrong->position && at < text.size(); ++k) {
                at += text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
            }
            // A position of 0, or one past the end of the text, points at no character, so the
            // whole text is selected instead. A character outside the BMP takes two units, and
            // both must be selected.
            if (wrong->position > 0 && at < text.size()) {
                typed->setSelection(at, text[at].isHighSurrogate() ? 2 : 1);
            } else {
                typed->selectAll();
            }
        });
    layout->addWidget(buttons);
    typed->setFocus(Qt::OtherFocusReason);
    // Room for 28 wide letters, one more than the 27 characters of the placeholder pattern.
    dialog.setMinimumWidth(dialog.fontMetrics().horizontalAdvance(QStringLiteral("M")) * 28);

    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return typed->text().toStdString();
}

void QtDialogs::ShowAbout(const std::string& title, const std::string& text) {
    QMessageBox box(parent_);
    box.setWindowTitle(fromUtf8(title));
    box.setText(fromUtf8(text));
    // Without this Qt guesses the format, and a text that looks like markup would be shown as rich
    // text.
    box.setTextFormat(Qt::PlainText);
    // The flake number in it can be selected and copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    const QIcon icon = QGuiApplication::windowIcon();
    // With no window icon set, the box simply has no picture.
    if (!icon.isNull()) {
        box.setIconPixmap(icon.pixmap(48, 48));
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

// One entry with both forms: Qt offers the image to other programs in the usual image types
// (PNG, BMP ...), the SVG document as it is.
void QtDialogs::CopyImage(const raster::ConstPixelView& pixels, const std::string& svg) {
    // Format_RGB32 has 32 bits a pixel and ignores alpha, so the image form is opaque. QImage is
    // null when memory runs out, but also for a width or height of zero, so an empty view ends in
    // the exception too.
    QImage image(pixels.width, pixels.height, QImage::Format_RGB32);
    if (image.isNull()) {
        throw OutOfResourcesError("no image for the clipboard");
    }
    // Copied row by row, with each side finding its own row start, so the two need not have the
    // same row length in memory.
    for (int32_t y = 0; y < pixels.height; ++y) {
        std::copy(pixels.Row(y), pixels.Row(y) + pixels.width,
                  reinterpret_cast<uint32_t*>(image.scanLine(y)));
    }
    auto data = std::make_unique<QMimeData>();
    data->setImageData(image);
    // An empty `svg` means the entry offers the image only.
    if (!svg.empty()) {
        data->setData(QStringLiteral("image/svg+xml"), QByteArray::fromStdString(svg));
    }
    QGuiApplication::clipboard()->setMimeData(data.release()); // the clipboard owns it now
}

// Adds only the parent window; the preview and printing are done behind ProgramPrinting(), and its
// result is returned unchanged.
bool QtDialogs::PrintWithDialog(const std::string& title, ui::Orientation orientation,
                                const ui::PageDrawing& draw) {
    return ProgramPrinting().printWithDialog(parent_, title, orientation, draw);
}

} // namespace vrin
