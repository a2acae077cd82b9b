// The careful file layer: every file the program reads or writes goes through here, so that a
// failure never leaves a partial file behind and a file is never overwritten by accident.
// Failures throw the program's file errors (base/Errors.h), naming the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vrin {

// True only for an existing regular file of that name, also behind a symbolic link (a folder, a
// FIFO or a socket counts as absent). Never opens the file.
bool RegularFileExists(const std::string& fileName);

// True where anything has that name: a file, a folder, a link (also a dangling one), a device.
// Never opens it.
bool NameExists(const std::string& fileName);

// The whole content of a regular file of at most `limitBytes` bytes. Throws FileOpenError where
// it cannot be opened or is no regular file (a FIFO, a device or a folder fails at once, never
// waits), FileTooLargeError where it is larger than the limit (also one that grows meanwhile).
std::string ReadWholeFile(const std::string& fileName, int64_t limitBytes);

// Creates `fileName`, which must not exist yet (never overwrites, never follows a link), and
// writes `bytes` to it, flushed to the disk. Throws FileExistsError where the name is taken,
// FileCreateError where it cannot be created, and StreamWriteError where writing stops part-way,
// after removing the partly written file.
void WriteNewFile(const std::string& fileName, const std::string& bytes);

// Where the bytes of a file go as they are made, piece by piece.
class ByteOutput {
  public:
    virtual ~ByteOutput() = default;
    virtual void Write(const char* bytes, size_t count) = 0;
};

// WriteNewFile with the bytes made by `produce` while the file is written: it hands them to the
// ByteOutput, which passes them on to the file through a buffer of its own, so that no copy of
// the whole file is ever held. The same guarantees: created exclusively, flushed to the disk,
// and on any failure (StreamWriteError where writing stops part-way, or whatever `produce`
// throws, passed on) the partly written file is removed.
void WriteNewFile(const std::string& fileName, const std::function<void(ByteOutput&)>& produce);

// Replaces `fileName` (or creates it) with `bytes` atomically: a new file is written beside it,
// flushed, and renamed over it, so the file is always the old one or the new one, whole. A
// symbolic link stays a link and its target is replaced; the old file's permission bits are
// kept. Only a regular file (or no file) is replaced. Throws FileCreateError where the file
// cannot be created or replaced, StreamWriteError where the bytes do not all reach the disk; the
// old file stays as it was and no temporary file is left.
void ReplaceFile(const std::string& fileName, const std::string& bytes);

} // namespace vrin
