// The thread that writes recovery copies: the window's thread takes what a
// copy needs and holds the records still; here they are read, and the copy
// sealed, written and flushed, which takes long for a large book, while the
// program goes on.
#include "books/books.h"

RecoveryWriter::~RecoveryWriter()
{
    delete Finish();
}

bool RecoveryWriter::Start(RecoveryJob* job, Done done, void* context)
{
    if (thread_)
        return false;
    if (!HoldRecordsForReading())
        return false;
    job_ = job;
    done_ = done;
    context_ = context;
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    if (!thread_) {
        job_ = nullptr;
        EndRecordReading();
    }
    return thread_ != nullptr;
}

RecoveryJob* RecoveryWriter::Finish()
{
    if (!thread_)
        return nullptr;
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
    RecoveryJob* job = job_;
    job_ = nullptr;
    return job;
}

DWORD WINAPI RecoveryWriter::Run(void* parameter)
{
    RecoveryWriter* writer = static_cast<RecoveryWriter*>(parameter);
    WriteRecoveryJob(writer->job_);
    if (writer->done_)
        writer->done_(writer->context_);
    return 0;
}
