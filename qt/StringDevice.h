// SPDX-License-Identifier: MIT
// A write-only Qt device that collects what is written to it in a std::string, so that Qt's
// writers (PNG, PDF) hand their bytes to the careful file layer without another copy on the way.
#pragma once

#include <QIODevice>

#include <string>

namespace vrin {

class StringDevice : public QIODevice {
  public:
    StringDevice() { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }
    // The bytes written so far, taken out of the device.
    std::string take() { return std::move(bytes_); }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        bytes_.append(data, static_cast<size_t>(size));
        return size;
    }

  private:
    std::string bytes_;
};

} // namespace vrin
