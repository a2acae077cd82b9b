// Helpers for the window's tests: a private working folder, a watcher that answers the modal boxes
// the window opens and records what they showed, and screen grabs of a window on the X server.
#pragma once

#include <QImage>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <vector>

class QWidget;

namespace vrintest {

// Makes a new temporary folder the working folder for the scope, and goes back afterwards.
class WorkFolder {
  public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    // Writes `bytes` to the file `name` in the folder.
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;

  private:
    QTemporaryDir dir_;
    QString previous_;
};

// What one modal box showed.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool mainWindowVisible = false; // whether the watched window was visible meanwhile
};

// Polls for the application's modal box; answers each with the button whose text is the next
// entry of `answers` (the last answer repeats; empty: the default button).
class ModalWatcher {
  public:
    explicit ModalWatcher(QStringList answers = {}, QWidget* watchedWindow = nullptr);
    ~ModalWatcher();

    const std::vector<SeenBox>& boxes() const { return boxes_; }
    void setWatchedWindow(QWidget* window) { watched_ = window; }

  private:
    void poll();

    QStringList answers_;
    QWidget* watched_;
    std::vector<SeenBox> boxes_;
    QTimer timer_;
};

// The screen's pixels under `widget` (its whole rectangle), as the X server shows them.
QImage grabFromScreen(QWidget* widget);

// Shows the window and waits until the X server has it on screen and active.
bool showAndWait(QWidget* window);

// Where a test may leave pictures to look at: $VRIN_SCREENSHOT_DIR, or none.
QString screenshotPath(const QString& name);

// Number of pixels of `image` inside `rect` whose colour is not `color`.
int pixelsOtherThan(const QImage& image, const QRect& rect, QRgb color);

} // namespace vrintest
