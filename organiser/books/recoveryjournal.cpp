// The journal of a recovery copy: the edits of titles and texts made after
// the copy was written, added at the end as they come, so that a change to
// one note writes that note and not the whole book. Each edit is framed by
// its length and a hash, so that one a kill cut short is passed over, and
// scrambled with the copy's key, so that the journal is no easier to read
// than the copy.
#include "books/books.h"
#include "books/contenthash.h"

#include "platform/owners.h"

#include <algorithm>
#include <new>

static const uint8_t kJournalTag[4] = {'Q', 'Y', 'J', '1'};
static const DWORD kJournalHeaderSize = 16; // the tag, the copy's hash, four zero bytes
// A journal longer than this is read no further: no copy lets it grow so.
static const DWORD kLongestJournal = 256u << 20;

static void PutUint64(std::string* bytes, uint64_t value)
{
    for (int shift = 0; shift < 64; shift += 8)
        bytes->push_back(static_cast<char>(value >> shift));
}

static void PutUint32(std::string* bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes->push_back(static_cast<char>(value >> shift));
}

static uint64_t GetUint64(const uint8_t* at)
{
    return static_cast<uint64_t>(GetUint32(at + 4)) << 32 | GetUint32(at);
}

static void Scramble(uint8_t* bytes, size_t length, const PasswordKey& key)
{
    uint8_t working[kKeySize];
    memcpy(working, key.bytes, kKeySize);
    AdjustKey(working);
    XorWithKey(bytes, length, working);
    WipeKeyBytes(working, sizeof working);
}

static uint64_t HashOf(const uint8_t* bytes, size_t length)
{
    ContentHash hash;
    hash.Add(bytes, length);
    return hash.Value();
}

static std::string JournalHeader(uint64_t copyHash)
{
    std::string header(reinterpret_cast<const char*>(kJournalTag), sizeof kJournalTag);
    PutUint64(&header, copyHash);
    PutUint32(&header, 0);
    return header;
}

// An edit as the journal holds it: its length, then the index, which parts
// it has, the title's length and bytes, the text's, all scrambled, then the
// hash of the scrambled bytes.
static void AddFramed(const RecoveryEdit& edit, const PasswordKey& key, std::string* bytes)
{
    std::string payload;
    PutUint32(&payload, edit.index);
    payload.push_back(
        static_cast<char>((edit.hasTitle ? EditedTitle : 0) | (edit.hasText ? EditedText : 0)));
    PutUint32(&payload, static_cast<uint32_t>(edit.title.size()));
    payload += edit.title;
    PutUint32(&payload, static_cast<uint32_t>(edit.text.size()));
    payload += edit.text;
    uint8_t* plain = reinterpret_cast<uint8_t*>(&payload[0]);
    Scramble(plain, payload.size(), key);
    PutUint32(bytes, static_cast<uint32_t>(payload.size()));
    *bytes += payload;
    PutUint64(bytes, HashOf(plain, payload.size()));
    SecureZeroMemory(plain, payload.size());
}

static bool WriteAll(HANDLE file, const std::string& bytes)
{
    DWORD written = 0;
    return WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr) &&
           written == bytes.size() && FlushFileBuffers(file);
}

bool StartRecoveryJournal(const char* path, uint64_t copyHash, DWORD* size)
{
    *size = kJournalHeaderSize;
    char newPath[MAX_PATH];
    if (!NewBookFilePath(path, newPath, MAX_PATH))
        return false;
    DeleteFileA(newPath);
    FileHandle file(CreateFileA(newPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    bool whole = file.IsOpen() && WriteAll(file.Get(), JournalHeader(copyHash));
    if (!file.Close() || !whole ||
        !MoveFileExA(newPath, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(newPath);
        return false;
    }
    return true;
}

static bool HeaderNames(HANDLE file, uint64_t copyHash)
{
    uint8_t header[kJournalHeaderSize];
    DWORD read = 0;
    return ReadFile(file, header, sizeof header, &read, nullptr) && read == sizeof header &&
           memcmp(header, kJournalTag, sizeof kJournalTag) == 0 &&
           GetUint64(header + sizeof kJournalTag) == copyHash;
}

bool AppendRecoveryJournal(const char* path, uint64_t copyHash,
                           const std::vector<RecoveryEdit>& edits, const PasswordKey& key,
                           DWORD* size)
{
    FileHandle file(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen() || !HeaderNames(file.Get(), copyHash))
        return false;
    DWORD end = SetFilePointer(file.Get(), 0, nullptr, FILE_END);
    if (end == INVALID_SET_FILE_POINTER)
        return false;
    std::string bytes;
    try {
        for (const RecoveryEdit& edit : edits)
            AddFramed(edit, key, &bytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!WriteAll(file.Get(), bytes)) {
        // Whatever part of the edits reached the disk goes again, so that
        // the edits written later are not passed over with it.
        SetFilePointer(file.Get(), (LONG)end, nullptr, FILE_BEGIN);
        SetEndOfFile(file.Get());
        return false;
    }
    *size = end + (DWORD)bytes.size();
    return true;
}

bool HashRecoveryCopy(const char* copyPath, uint64_t* hash)
{
    FileHandle file(CreateFileA(copyPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    DWORD high = 0, size = file.IsOpen() ? GetFileSize(file.Get(), &high) : 0;
    if (!file.IsOpen() || high || size == INVALID_FILE_SIZE || size < kFrameSize)
        return false;
    const DWORD piece = 256 * 1024;
    uint8_t* buffer = (uint8_t*)HeapAlloc(GetProcessHeap(), 0, piece);
    if (!buffer)
        return false;
    ContentHash content;
    DWORD left = size - kTableBlockSize, read = 0;
    while (left > 0 && ReadFile(file.Get(), buffer, std::min(left, piece), &read, nullptr) &&
           read > 0) {
        content.Add(buffer, read);
        left -= read;
    }
    HeapFree(GetProcessHeap(), 0, buffer);
    *hash = content.Value();
    return left == 0;
}

// The whole journal when it follows the copy, "" else.
static std::string ReadJournalFollowing(const RecoveryFiles& files)
{
    FileHandle file(CreateFileA(files.journal, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD high = 0, size = file.IsOpen() ? GetFileSize(file.Get(), &high) : 0;
    uint64_t copyHash;
    if (!file.IsOpen() || high || size == INVALID_FILE_SIZE || size <= kJournalHeaderSize ||
        size > kLongestJournal || !HashRecoveryCopy(files.copy, &copyHash) ||
        !HeaderNames(file.Get(), copyHash))
        return "";
    std::string bytes(size - kJournalHeaderSize, '\0');
    DWORD read = 0;
    if (!ReadFile(file.Get(), &bytes[0], (DWORD)bytes.size(), &read, nullptr))
        return "";
    bytes.resize(read);
    return bytes;
}

// The edits of the journal's body up to the first that is not whole.
static std::vector<RecoveryEdit> ParseEdits(std::string& body, const PasswordKey& key)
{
    std::vector<RecoveryEdit> edits;
    uint8_t* at = reinterpret_cast<uint8_t*>(&body[0]);
    size_t left = body.size();
    while (left >= 4 + 8) {
        uint32_t length = GetUint32(at);
        if (length < 13 || length > left - 12 ||
            GetUint64(at + 4 + length) != HashOf(at + 4, length))
            break;
        uint8_t* payload = at + 4;
        Scramble(payload, length, key);
        RecoveryEdit edit;
        edit.index = GetUint32(payload);
        edit.hasTitle = (payload[4] & EditedTitle) != 0;
        edit.hasText = (payload[4] & EditedText) != 0;
        uint32_t titleLength = GetUint32(payload + 5);
        if (titleLength > length - 13)
            break;
        uint32_t textLength = GetUint32(payload + 9 + titleLength);
        if (textLength != length - 13 - titleLength)
            break;
        edit.title.assign(reinterpret_cast<const char*>(payload + 9), titleLength);
        edit.text.assign(reinterpret_cast<const char*>(payload + 13 + titleLength), textLength);
        SecureZeroMemory(payload, length);
        edits.push_back(std::move(edit));
        at += 4 + length + 8;
        left -= 4 + length + 8;
    }
    return edits;
}

bool JournalAddsToCopy(const RecoveryFiles& files)
{
    std::string body = ReadJournalFollowing(files);
    return body.size() >= 4 + 13 + 8;
}

// A note's text as a record holds it: up to its first zero, at any length,
// since a book file may bring a note longer than the text box takes.
static char* NewText(const std::string& text)
{
    size_t length = std::min(text.find('\0'), text.size());
    char* copy = new (std::nothrow) char[length + 1];
    if (copy) {
        memcpy(copy, text.data(), length);
        copy[length] = 0;
    }
    return copy;
}

bool ApplyRecoveryJournal(const RecoveryFiles& files, BookRecord* book)
{
    std::vector<RecoveryEdit> edits;
    try {
        std::string body = ReadJournalFollowing(files);
        edits = ParseEdits(body, book->passwordKey);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::stable_sort(
        edits.begin(), edits.end(),
        [](const RecoveryEdit& one, const RecoveryEdit& two) { return one.index < two.index; });
    size_t next = 0;
    bool whole = true;
    WalkBookRecords(book, [&](NodeRecord* record, uint32_t index) {
        for (; next < edits.size() && edits[next].index == index; next++) {
            const RecoveryEdit& edit = edits[next];
            if (edit.hasTitle && !RestoreRecordTitle(record, edit.title.c_str()))
                whole = false;
            char* text = edit.hasText ? NewText(edit.text) : nullptr;
            if (text)
                ReplaceRecordText(record, text);
            else if (edit.hasText)
                whole = false;
        }
        return next < edits.size();
    });
    return whole;
}
