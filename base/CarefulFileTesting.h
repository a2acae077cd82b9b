// SPDX-License-Identifier: MIT
// A switch of the careful file layer for its tests only.
#pragma once

namespace vrin {

// Where false, new files take the way of file systems that cannot make a file without a name:
// a temporary name beside the final one. True (the default) uses a file without a name wherever
// the system offers one. Only the POSIX layer has the choice.
void UseUnnamedFilesForTesting(bool allowed);

} // namespace vrin
