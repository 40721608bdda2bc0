// Formatters of the size line and the saved-time line of the information panel.
#include "editor/infoformat.h"

#include "editor/datestamp.h"

#include <cstdio>

namespace {

struct SizeUnit {
    uint32_t from; // the first size shown in this unit
    float divisor;
    const char* name;
};

// Largest unit first; sizes below the last one are shown in plain bytes.
const SizeUnit kSizeUnits[] = {
    {1048576u, 1048576.0f, "Mbytes"},
    {1024u, 1024.0f, "Kbytes"},
};

// snprintf's result as the length that really stands in the buffer.
int Written(int result, size_t size)
{
    if (result < 0 || size == 0)
        return 0;
    return static_cast<size_t>(result) < size ? result : static_cast<int>(size - 1);
}

} // namespace

int FormatFileSizeLine(char* out, size_t size, uint32_t fileSize)
{
    for (const SizeUnit& unit : kSizeUnits) {
        if (fileSize < unit.from)
            continue;
        float quotient = static_cast<float>(fileSize) / unit.divisor;
        return Written(std::snprintf(out, size, "File size: %.2lf %s (%u bytes)",
                                     static_cast<double>(quotient), unit.name, fileSize),
                       size);
    }
    return Written(std::snprintf(out, size, "File size: %u bytes", fileSize), size);
}

int FormatSavedTimeLine(char* out, size_t size, int year, int month, int day, int hour, int minute)
{
    const char* monthName = (month >= 1 && month <= 12) ? MonthNames[month - 1] : "";
    return Written(std::snprintf(out, size, "Last saved time: %s %02d, %4d  %02d:%02d", monthName,
                                 day, year, hour, minute),
                   size);
}
