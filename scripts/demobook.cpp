// Writes the small book the README's screenshots show.
//   demobook OUTPUT.QY
#include "books/bookcodec.h"
#include "memorybook.h"

#include <cstdio>

// Builds a fixed book in memory, encodes it with a blank key and writes the bytes in one go. It
// returns 2 on wrong usage and 1 when the file can't be written.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: demobook OUTPUT.QY\n");
        return 2;
    }
    MemoryBook book{"Travel", "Trips, plans and packing lists.", {}};
    // The last number is the depth: notes at 1 belong to the section above them, while "Packing
    // list" at 0 hangs directly under the book.
    book.entries = {
        {kEntrySection, "Lisbon in May", "Four days, flights booked.", 0},
        {kEntryNote, "Flights", "Out: TP 1351, 9 May, 07:15\r\nBack: TP 1356, 13 May, 18:40", 1},
        {kEntryNote, "Hotel", "Rua das Flores 12\r\nCheck-in after 14:00", 1},
        {kEntryNote, "Places to see", "Alfama\r\nBelem tower\r\nTram 28", 1},
        {kEntrySection, "Weekend hikes", "Short walks near home.", 0},
        {kEntryNote, "Ridge loop", "11 km, 3 h; start at the old mill.", 1},
        {kEntryNote, "Packing list", "Passport\r\nTickets\r\nCharger\r\nRain jacket", 0},
    };
    std::vector<uint8_t> bytes = EncodeBook(MemoryBookSource(book), PasswordKey{});
    std::FILE* file = std::fopen(argv[1], "wb");
    // The close is checked too, since buffered bytes may be written only then.
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fclose(file) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
