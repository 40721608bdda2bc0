// Writing one open book, its tree read straight from TreeControl, into its file.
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

// The book below one TreeControl item, as the encoder walks it: titles from
// the item texts (259-character limit), texts and kinds from the records.
struct TreeBookSource {
    using Node = HTREEITEM;
    HTREEITEM book;
    const BookRecord* record;
    char name[TITLE_BUFFER];
    mutable char title[TITLE_BUFFER];

    std::string_view Name() const
    {
        return name;
    }
    std::string_view Description() const
    {
        return record->description ? record->description : "";
    }
    Node FirstChild(Node parent) const
    {
        return NextItem(parent ? parent : book, TVGN_CHILD);
    }
    Node Next(Node node) const
    {
        return NextItem(node, TVGN_NEXT);
    }
    std::string_view Title(Node node) const
    {
        ItemTitle(node, title);
        return title;
    }
    std::string_view Text(Node node) const
    {
        const NodeRecord* nodeRecord = ItemRecord(node);
        return nodeRecord && nodeRecord->text ? nodeRecord->text : "";
    }
    int32_t Kind(Node node) const
    {
        const NodeRecord* nodeRecord = ItemRecord(node);
        return nodeRecord ? nodeRecord->kind : kEntryNote;
    }
};

SaveResult SaveBook(HTREEITEM bookItem)
{
    TreeBookSource source;
    char path[MAX_PATH];
    source.book = bookItem;
    source.record = BookOf(bookItem);
    ItemTitle(bookItem, source.name);
    lstrcpynA(path, source.record->filePath, MAX_PATH);
    return EncodeBookFile(path, source, source.record->passwordKey);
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
