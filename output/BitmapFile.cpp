#include "output/BitmapFile.h"

#include "output/BitmapNames.h"
#include "base/CarefulFile.h"
#include "base/Errors.h"

namespace vrin {

std::string WriteBitmapFile(const std::string& bytes, int32_t number) {
    for (;;) {
        const std::string name = BitmapName(number);
        try {
            WriteNewFile(name, bytes);
            return name;
        } catch (const FileExistsError&) {
            number = NextBitmapNumber(number + 1);
        }
    }
}

} // namespace vrin
