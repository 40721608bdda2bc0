// Failures and their one line on standard error.
#include "failure.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// Fail throws its arguments as a Failure, which ReportFailure later prints; SystemReason reads
// errno, so call it before another library call can change that.
void Fail(int status, const std::string& file, const std::string& reason)
{
    throw Failure{status, file, reason};
}

std::string SystemReason()
{
    return strerror(errno);
}

void ReportFailure(const Failure& failure)
{
    if (failure.file.empty())
        fprintf(stderr, "qybook: %s\n", failure.reason.c_str());
    else
        fprintf(stderr, "qybook: %s: %s\n", failure.file.c_str(), failure.reason.c_str());
}
