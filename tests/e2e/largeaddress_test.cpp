// The real organiser may use the whole 4 GB a 32-bit process gets on 64-bit
// Windows, as it does under 64-bit Wine, not only the lower 2 GB: its exe
// says it is large-address-aware, and the running process takes address
// space above 2 GB and more than 2 GB of it.
#include "harness.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const ULONG_PTR TwoGigabytes = 0x80000000u;
const SIZE_T Piece = 256 * 1024 * 1024;

// The characteristics of the exe's file header.
WORD ExeCharacteristics(const std::string& path)
{
    std::string bytes = ReadWholeFile(path);
    if (bytes.size() < sizeof(IMAGE_DOS_HEADER))
        return 0;
    IMAGE_DOS_HEADER dos;
    memcpy(&dos, bytes.data(), sizeof dos);
    if (dos.e_magic != IMAGE_DOS_SIGNATURE ||
        bytes.size() < size_t(dos.e_lfanew) + sizeof(IMAGE_NT_HEADERS32))
        return 0;
    IMAGE_NT_HEADERS32 headers;
    memcpy(&headers, bytes.data() + dos.e_lfanew, sizeof headers);
    return headers.Signature == IMAGE_NT_SIGNATURE ? headers.FileHeader.Characteristics : 0;
}

// Reserves address space in the process, a piece at a time, until none is
// left; returns the pieces' addresses, all released again.
std::vector<ULONG_PTR> ReserveAll(HANDLE process)
{
    std::vector<void*> pieces;
    for (void* piece; (piece = VirtualAllocEx(process, NULL, Piece, MEM_RESERVE | MEM_TOP_DOWN,
                                              PAGE_NOACCESS)) != NULL;)
        pieces.push_back(piece);
    std::vector<ULONG_PTR> addresses;
    for (void* piece : pieces) {
        addresses.push_back((ULONG_PTR)piece);
        VirtualFreeEx(process, piece, 0, MEM_RELEASE);
    }
    return addresses;
}

TEST(LargeAddress, TheOrganiserIsLargeAddressAware)
{
    EXPECT_TRUE(ExeCharacteristics(WindowsPath(QY_ORGANISER_EXE)) & IMAGE_FILE_LARGE_ADDRESS_AWARE);
}

TEST(LargeAddress, TheRunningOrganiserHasMoreThanTwoGigabytes)
{
    RunningOrganiser organiser(StartOrganiser(TestFolder() + "\\large"));
    ASSERT_NE(organiser.process.window, (HWND)NULL);
    std::vector<ULONG_PTR> pieces = ReserveAll(organiser.process.info.hProcess);
    ASSERT_FALSE(pieces.empty());
    EXPECT_GE(*std::max_element(pieces.begin(), pieces.end()), TwoGigabytes)
        << "some of it lies above 2 GB";
    EXPECT_GT(pieces.size() * Piece, SIZE_T(TwoGigabytes)) << "more than 2 GB were free";
}

} // namespace
