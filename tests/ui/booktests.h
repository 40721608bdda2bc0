// What the book tests share: book files written through the codec, the tree
// read back as a MemoryBook, and answers for the password dialogs.
#pragma once

#include "harness.h"
#include "memorybook.h"

#include <string>
#include <vector>

inline std::string AsBytes(const std::vector<uint8_t>& image)
{
    return std::string(image.begin(), image.end());
}

// Writes book to path as the saver would, with the password (none when empty).
inline std::string WriteBook(const std::string& path, const MemoryBook& book,
                             const char* password = "")
{
    std::string bytes = AsBytes(EncodeMemoryBook(book, MakePasswordKey(password)));
    EXPECT_TRUE(WriteWholeFile(path, bytes)) << path;
    return bytes;
}

// The book a file holds, decoded with the password (none when empty); a
// failure to decode fails the test.
inline MemoryBook Decoded(const std::string& path, const char* password = "")
{
    std::string bytes = ReadWholeFile(path);
    std::vector<uint8_t> image(bytes.begin(), bytes.end());
    MemoryBook book;
    EXPECT_EQ(DecodeMemoryBook(image, MakePasswordKey(password), &book), Decoded::Book) << path;
    return book;
}

// A small book with sections nested two deep, notes with and without text,
// and titles out of sorted order (the loader keeps the file's order).
inline MemoryBook SampleBook(const std::string& name = "Sample")
{
    return MemoryBook{name,
                      "About the sample",
                      {{kEntryNote, "zebra note", "first text", 0},
                       {kEntrySection, "Section B", "", 0},
                       {kEntryNote, "inner", "", 1},
                       {kEntrySection, "Deeper", "deep description", 1},
                       {kEntryNote, "leaf", "leaf text\r\nline two", 2},
                       {kEntrySection, "A section", "", 0}}};
}

inline NodeRecord* FindBook(const std::string& title)
{
    char text[TITLE_BUFFER];
    for (NodeRecord* book = FirstBookRecord(); book; book = NextSiblingRecord(book)) {
        RecordTitle(book, text);
        if (title == text)
            return book;
    }
    return NULL;
}

inline int BookCount()
{
    int count = 0;
    for (HTREEITEM item = NextItem(NULL, TVGN_ROOT); item; item = NextItem(item, TVGN_NEXT))
        count++;
    return count;
}

// The book as its records hold it, shown or not.
inline MemoryBook TreeBook(NodeRecord* book)
{
    MemoryBook result;
    char text[TITLE_BUFFER];
    RecordTitle(book, text);
    result.name = text;
    result.description = book->text ? book->text : "";
    size_t depth = 0; // of the current record below the book
    NodeRecord* record = FirstChildRecord(book);
    while (record) {
        RecordTitle(record, text);
        result.entries.push_back({record->kind, text, record->text ? record->text : "", depth});
        if (NodeRecord* child = FirstChildRecord(record)) {
            record = child;
            depth++;
            continue;
        }
        while (record != book && !NextSiblingRecord(record)) {
            record = ParentRecord(record);
            depth--;
        }
        record = record == book ? NULL : NextSiblingRecord(record);
    }
    return result;
}

// The record at the path of titles below the book ("Beds/Herbs"; "" is the
// book), NULL when there is none.
inline NodeRecord* RecordAt(NodeRecord* book, const std::string& path)
{
    NodeRecord* record = book;
    std::string rest = path;
    while (record && !rest.empty()) {
        size_t slash = rest.find('/');
        std::string title = rest.substr(0, slash);
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        char text[TITLE_BUFFER];
        for (record = FirstChildRecord(record); record; record = NextSiblingRecord(record)) {
            RecordTitle(record, text);
            if (title == text)
                break;
        }
    }
    return record;
}

// Puts book into the store with the file path, as if it had been loaded.
inline NodeRecord* AddTreeBook(const MemoryBook& book, const std::string& path)
{
    NodeRecord* record = AddBook(book.name.c_str(), book.description.c_str(), path.c_str());
    std::vector<NodeRecord*> parents(1, record);
    for (const MemoryEntry& entry : book.entries) {
        parents.resize(entry.depth + 1);
        parents.push_back(
            AddNode(parents[entry.depth], entry.kind, entry.title.c_str(), entry.text.c_str()));
    }
    return record;
}

// Types text into an edit box of a dialog and presses OK.
inline std::function<void(HWND)> TypeAndPressOk(int editId, const std::string& text)
{
    return [editId, text](HWND dialog) {
        SetDlgItemTextA(dialog, editId, text.c_str());
        PressButton(dialog, IDOK);
    };
}

// Set password's dialog: the new password in both boxes, then OK.
inline std::function<void(HWND)> TypeNewPassword(const std::string& text)
{
    return [text](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_SETPW_CONFIRM, text.c_str());
        TypeAndPressOk(IDC_SETPW_EDIT, text)(dialog);
    };
}

inline std::function<void(HWND)> TypePassword(const std::string& text)
{
    return TypeAndPressOk(IDC_PROMPT_EDIT, text);
}

// The file's bytes as they were, for "nothing lost" checks.
inline void ExpectFileIs(const std::string& path, const std::string& bytes)
{
    ASSERT_TRUE(FileExists(path)) << path;
    EXPECT_TRUE(ReadWholeFile(path) == bytes) << path << " changed";
}

// Wine lets root open a read-only file for writing; the read-only cases only
// mean something for an ordinary user.
inline bool ReadOnlyRefusesWrites(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return true;
    CloseHandle(file);
    return false;
}

inline bool MakeReadOnly(const std::string& path)
{
    return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY) != 0;
}

inline void MakeWritable(const std::string& path)
{
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A book path in a new folder below base, so long that the book's name
// with the new-file extension added no longer fits in MAX_PATH.
inline std::string PathWithNoRoomBeside(const std::string& base)
{
    std::string folder = base + "\\" + std::string(240 - base.size(), 'f');
    EXPECT_TRUE(CreateDirectoryA(folder.c_str(), NULL)) << folder;
    std::string path = folder + "\\" + std::string(MAX_PATH - 3 - 4 - folder.size(), 'b') + ".qy";
    EXPECT_GT(path.size() + sizeof NewBookFileExtension, (size_t)MAX_PATH);
    return path;
}
