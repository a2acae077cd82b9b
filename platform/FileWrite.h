// The careful file layer: bytes built in memory go to disk here, so that no failure leaves a
// partial file behind.
#pragma once

#include <exception>
#include <string>

namespace vrin {

// Why WriteNewFile did not create the file: a file (or anything else) of that name exists.
class FileExistsError : public std::exception {
public:
    const char* what() const noexcept override { return "file exists"; }
};

// Creates `fileName`, which must not exist yet (never overwrites, never follows a link), and
// writes `bytes` to it. Throws FileExistsError where the name is taken, FileCreateError naming the
// file where it cannot be created, and StreamWriteError where writing stops part-way; in that
// case the partly written file is removed.
void WriteNewFile(const std::string& fileName, const std::string& bytes);

} // namespace vrin
