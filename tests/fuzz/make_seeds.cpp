// Writes the decoder fuzzer's seed files into the folder given: small books
// of every shape, encoded with the codec. A seed with a password carries it
// in the reserved header bytes, where the fuzzer finds it.
#include "books/bookcodec.h"
#include "../support/memorybook.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool WriteSeed(const std::filesystem::path& folder, int number, std::vector<uint8_t> file,
               const PasswordKey& key)
{
    memcpy(file.data() + kPasswordFlagOffset + 1, key.bytes, kKeySize);
    std::ofstream out(folder / ("seed-" + std::to_string(number) + ".qy"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    int number = 0;
    for (const MemoryBook& book : SeedBooks()) {
        for (const std::string& password : SeedPasswords()) {
            PasswordKey key = MakePasswordKey(password);
            if (!WriteSeed(folder, number++, EncodeMemoryBook(book, key), key)) {
                fprintf(stderr, "make_seeds: cannot write into %s\n", argv[1]);
                return 1;
            }
        }
    }
    return 0;
}
