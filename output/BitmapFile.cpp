#include "output/BitmapFile.h"

#include "base/CarefulFile.h"
#include "base/Errors.h"
#include "output/BitmapNames.h"

namespace vrin {

std::string WriteBitmapFile(const std::string& bytes, int32_t number) {
    return WriteBitmapFile([&bytes](ByteOutput& out) { out.Write(bytes.data(), bytes.size()); },
                           number);
}

std::string WriteBitmapFile(const std::function<void(ByteOutput&)>& produce, int32_t number) {
    for (;;) {
        const std::string name = BitmapName(number);
        try {
            WriteNewFile(name, produce);
            return name;
        } catch (const FileExistsError&) {
            number = NextBitmapNumber(number + 1);
        }
    }
}

} // namespace vrin
