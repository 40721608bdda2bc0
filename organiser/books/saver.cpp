// Writing one open book, its tree read from the records, into its file.
#include "books/bookwriter.h"

#include <string_view>

const SaveMessages CloseBookMessages = {
    "Can't write to file:\n%s",
    "Can't create temporary copy of \"%s\"\nin folder \"%s\"",
    "Can't write to file:\n%s",
    "Can't save file.\nDrive space is not enough!\n\nFile: %s\nBook name: %s",
    "Can't save file.\nNot enough memory!\n\nFile: %s\nBook name: %s",
};

const SaveMessages SaveAllMessages = {
    "Can't write to file:\n%s",
    "Can't create temporary copy of \"%s\" file\nin folder \"%s\"",
    "File name: %s\n\nBook name: '%s'\n\nCan't write to this file.\n\n"
    "Be sure file is not read-only or drive is not write-protected.",
    "File name: %s\n\nBook name: '%s'.\n\nCan't save this file.\nDrive space is not enough!",
    "File name: %s\n\nBook name: '%s'.\n\nCan't save this file.\nNot enough memory!",
};

// The book of one record, as the encoder walks it: titles, texts and kinds
// from the records, which stand as the items do, so the walk asks the
// control nothing.
struct TreeBookSource {
    using Node = const NodeRecord*;
    const BookRecord* record;

    std::string_view Name() const
    {
        return record->place.title;
    }
    std::string_view Description() const
    {
        return record->description ? record->description : "";
    }
    Node FirstChild(Node parent) const
    {
        return FirstChildRecord(parent ? parent : reinterpret_cast<Node>(record));
    }
    Node Next(Node node) const
    {
        return NextSiblingRecord(node);
    }
    std::string_view Title(Node node) const
    {
        return node->place.title;
    }
    std::string_view Text(Node node) const
    {
        return node->text ? node->text : "";
    }
    int32_t Kind(Node node) const
    {
        return node->kind;
    }
};

// The wait cursor shows while the book is encoded and written.
SaveResult SaveBook(HTREEITEM bookItem)
{
    HCURSOR previous = SetCursor(BusyCursor);
    TreeBookSource source;
    char path[MAX_PATH];
    source.record = BookOf(bookItem);
    lstrcpynA(path, source.record->filePath, MAX_PATH);
    SaveResult result = EncodeBookFile(path, source, source.record->passwordKey);
    SetCursor(previous);
    return result;
}

static bool WriteAll(HANDLE file, const void* data, DWORD length)
{
    DWORD written = 0;
    return WriteFile(file, data, length, &written, NULL) && written == length;
}

static bool PatchAt(HANDLE file, LONG offset, uint32_t value)
{
    uint8_t bytes[4];
    PutUint32(bytes, value);
    return SetFilePointer(file, offset, NULL, FILE_BEGIN) == (DWORD)offset &&
           WriteAll(file, bytes, sizeof bytes);
}

// The order of the calls is the file's contract: image, table block, flush,
// then the two header fields from what the system says the file holds.
static bool WriteOpenBookFile(HANDLE file, const uint8_t* image, DWORD imageSize,
                              const uint32_t counts[256])
{
    uint8_t block[kTableBlockSize];
    WriteTableBlock(counts, block);
    if (!WriteAll(file, image, imageSize)) {
        return false;
    }
    DWORD tableOffset = SetFilePointer(file, 0, NULL, FILE_CURRENT);
    if (tableOffset != imageSize || !WriteAll(file, block, 4) ||
        !WriteAll(file, block + 4, kTableBlockSize - 4) || !FlushFileBuffers(file)) {
        return false;
    }
    DWORD totalSize = GetFileSize(file, NULL);
    return totalSize == tableOffset + kTableBlockSize &&
           PatchAt(file, kTotalSizeOffset, totalSize) &&
           PatchAt(file, kTableOffsetOffset, tableOffset);
}

SaveResult WriteBookFile(const char* path, const uint8_t* image, DWORD imageSize,
                         const uint32_t counts[256])
{
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        return CannotCreate;
    }
    bool written = WriteOpenBookFile(file, image, imageSize, counts);
    CloseHandle(file);
    if (!written) {
        DeleteFileA(path);
        return WriteFailed;
    }
    return Saved;
}

struct OutcomeMessage {
    SaveResult result;
    const char* SaveMessages::*text;
    UINT flags;
};

static const OutcomeMessage OutcomeMessages[] = {
    {CannotCreate, &SaveMessages::cannotCreate, MB_ICONERROR},
    {WriteFailed, &SaveMessages::writeFailed, MB_ICONERROR},
    {NoMemory, &SaveMessages::noMemory, MB_OK},
};

void ShowSaveResult(HWND owner, SaveResult result, const SaveMessages& messages, const char* path,
                    const char* bookName)
{
    for (const OutcomeMessage& outcome : OutcomeMessages) {
        if (outcome.result == result) {
            ShowMessage(owner, outcome.flags, messages.*outcome.text, path, bookName);
        }
    }
}
