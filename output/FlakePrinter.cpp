// Placeholder until printing is written.
#include "FlakePrinter.h"

#include "Errors.h"

namespace vrin {

void PrintFlake(const FlakeSettings&, ArmProfile&) {
    throw VrinError("Printing is not available yet");
}

} // namespace vrin
