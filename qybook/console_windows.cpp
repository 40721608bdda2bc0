// The system operations of console.h for Windows, through the C runtime.
#include "console.h"

#include <cerrno>
#include <conio.h>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <sys/stat.h>
#include <system_error>

void UseBinaryStandardStreams()
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

bool StandardInputIsTerminal()
{
    return _isatty(_fileno(stdin)) != 0;
}

bool ReadHiddenLine(const std::string& prompt, std::string* line)
{
    fputs(prompt.c_str(), stderr);
    fflush(stderr);
    line->clear();
    for (;;) {
        int c = _getch();
        if (c == '\r' || c == '\n')
            break;
        if (c == 3 || c == 26 || c == EOF) // Ctrl+C, Ctrl+Z
            return false;
        if (c == 0 || c == 0xE0) { // a function or arrow key: two codes, no character
            _getch();
            continue;
        }
        if (c == '\b') {
            if (!line->empty())
                line->pop_back();
        } else {
            *line += static_cast<char>(c);
        }
    }
    fputs("\n", stderr);
    return true;
}

bool OpenFileSize(FILE* file, uint64_t* size)
{
    struct _stat64 facts;
    if (_fstat64(_fileno(file), &facts) != 0)
        return false;
    if (!(facts.st_mode & _S_IFREG)) {
        errno = (facts.st_mode & _S_IFDIR) ? EISDIR : EINVAL;
        return false;
    }
    *size = static_cast<uint64_t>(facts.st_size);
    return true;
}

FILE* CreateNewFile(const std::string& path)
{
    int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return nullptr;
    FILE* file = _fdopen(fd, "wb");
    if (!file)
        _close(fd);
    return file;
}

bool SyncFile(FILE* file)
{
    return fflush(file) == 0 && _commit(_fileno(file)) == 0;
}

bool ReplaceFile(const std::string& from, const std::string& to, std::string* reason)
{
    // The runtime's rename refuses an existing target; the library's moves
    // the file in with one call that replaces it.
    std::error_code error;
    std::filesystem::rename(from, to, error);
    if (error)
        *reason = error.message();
    return !error;
}
