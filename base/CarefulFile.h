// SPDX-License-Identifier: MIT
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

// A new file is written where no one sees it (a file without a name, or a temporary name in the
// same folder), flushed to the disk, and only then given its final name in one step that never
// replaces anything; the folder is flushed too, so that the name survives a power cut. Whatever
// stops the program (a failure, a kill, a crash), a file under a final name is whole, or there is
// no file. A temporary name is ".NAME.<12 hex digits>.tmp" beside NAME; a leftover of a run that
// was killed is removed the next time NAME is written. Nothing else is ever removed.

// Creates `fileName`, which must not exist yet (never overwrites, never follows a link), and
// writes `bytes` to it, flushed to the disk. Throws FileExistsError where the name is taken,
// FileCreateError where it cannot be created, and StreamWriteError where writing stops part-way;
// no partial file stays behind.
void WriteNewFile(const std::string& fileName, const std::string& bytes);

// Where the bytes of a file go as they are made, piece by piece.
class ByteOutput {
  public:
    virtual ~ByteOutput() = default;
    virtual void Write(const char* bytes, size_t count) = 0;
};

// WriteNewFile with the bytes made by `produce` while the file is written: it hands them to the
// ByteOutput, which passes them on to the file through a buffer of its own, so that no copy of
// the whole file is ever held. The same guarantees: a name that is taken before the work starts
// throws FileExistsError before `produce` runs; on any failure (StreamWriteError where writing
// stops part-way, or whatever `produce` throws, passed on) nothing is left.
void WriteNewFile(const std::string& fileName, const std::function<void(ByteOutput&)>& produce);

// The names a new file may take, in the order they are tried: the first call gives the name
// wanted, each later call (made where the name it gave last is taken) the next one to try. Every
// name lies in the folder of the first. It throws to give up (FileExistsError or its own error).
using NewFileNames = std::function<std::string()>;

// WriteNewFile under the first free name of `names`: the taken names are passed over before
// `produce` runs, and a name taken by someone else while the bytes were made moves the finished
// file on to the next name, without making the bytes again. Returns the name written.
std::string WriteNewFileUnderFreeName(const NewFileNames& names,
                                      const std::function<void(ByteOutput&)>& produce);

// Replaces `fileName` (or creates it) with `bytes` atomically: a new file is written beside it
// under a temporary name, flushed, and renamed over it, so the file is always the old one or the
// new one, whole. A symbolic link stays a link and its target is replaced; the old file's
// permission bits are kept. Only a regular file (or no file) is replaced, and never one the user
// has made read-only (no write permission bit at all), also for the administrator. Throws
// FileCreateError where the file cannot be created or replaced, StreamWriteError where the bytes
// do not all reach the disk; the old file stays as it was and no temporary file is left.
void ReplaceFile(const std::string& fileName, const std::string& bytes);

// True where `entry` (a name within a folder) is one of the layer's temporary names for
// `leaf`: "." + leaf + "." + 12 lowercase hex digits + ".tmp".
bool IsTemporaryNameFor(const std::string& entry, const std::string& leaf);

// Removes the temporary files of the writes in progress in this process, for a program that is
// about to end at once (on a second interrupt): called from a thread that is not writing, it
// leaves no temporary name behind; the writes themselves can then no longer succeed.
void RemoveTemporaryFilesInFlight();

} // namespace vrin
