// The system operations of console.h for Linux and other POSIX systems.
#include "console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

// Wraps POSIX calls for terminal input, file sizes and file replacement, reporting failure through
// return values and sharing no state. For a replacement to survive a crash, SyncFile has to run on
// the new file before ReplaceFile gives it its final name. POSIX has no text mode, so this first
// function has nothing to do.
void UseBinaryStandardStreams() {}

bool StandardInputIsTerminal()
{
    return isatty(STDIN_FILENO) != 0;
}

bool ReadHiddenLine(const std::string& prompt, std::string* line)
{
    FILE* terminal = fopen("/dev/tty", "r+");
    if (!terminal)
        return false;
    int fd = fileno(terminal);
    termios saved;
    bool hidden = tcgetattr(fd, &saved) == 0;
    if (hidden) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        // From here hidden tells whether echo was really changed, so the restore below runs only
        // when there is something to undo.
        hidden = tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
    }
    fputs(prompt.c_str(), terminal);
    fflush(terminal);
    line->clear();
    int c;
    while ((c = fgetc(terminal)) != EOF && c != '\n')
        *line += static_cast<char>(c);
    if (hidden)
        tcsetattr(fd, TCSAFLUSH, &saved);
    fclose(terminal);
    return c == '\n';
}

bool OpenFileSize(FILE* file, uint64_t* size)
{
    struct stat facts;
    if (fstat(fileno(file), &facts) != 0)
        return false;
    if (!S_ISREG(facts.st_mode)) {
        // fstat succeeds on a folder, so errno is set by hand to give the caller a reason.
        errno = S_ISDIR(facts.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    *size = static_cast<uint64_t>(facts.st_size);
    return true;
}

FILE* CreateNewFile(const std::string& path)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        // close and unlink may overwrite the errno that fdopen left.
        int error = errno;
        close(fd);
        unlink(path.c_str());
        errno = error;
    }
    return file;
}

bool SyncFile(FILE* file)
{
    return fflush(file) == 0 && fsync(fileno(file)) == 0;
}

bool ReplaceFile(const std::string& from, const std::string& to, std::string* reason)
{
    if (rename(from.c_str(), to.c_str()) != 0) {
        *reason = strerror(errno);
        return false;
    }
    // The rename itself reaches the disk with the folder's entry.
    std::string folder = to.find('/') == std::string::npos ? "." : to.substr(0, to.rfind('/') + 1);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The rename is already done, so a failure from here on does not turn the result into false.
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    return true;
}
