// The records of the open books, read by the recovery writer's thread while
// the window's thread goes on: the window's thread holds them for one
// reading at a time, and before it changes any record it asks the reading
// to stop and waits until it has (the reader looks at every record it
// visits, so that takes a record's time). The changes themselves are noted
// for the next recovery copy: which records' titles and texts changed, and
// whether any record was made, moved, sorted or removed.
#include "books/records.h"

namespace {

class RecordGate {
  public:
    RecordGate() : left_(CreateEventA(nullptr, TRUE, TRUE, nullptr)) {}
    ~RecordGate()
    {
        if (left_)
            CloseHandle(left_);
    }
    RecordGate(const RecordGate&) = delete;
    RecordGate& operator=(const RecordGate&) = delete;

    bool Hold()
    {
        if (!left_ || held_)
            return false;
        stop_ = 0;
        ResetEvent(left_);
        held_ = true;
        return true;
    }
    bool MustStop() const
    {
        return stop_ != 0;
    }
    void End()
    {
        SetEvent(left_);
    }
    // On the window's thread, before a change.
    void Clear()
    {
        if (!held_)
            return;
        InterlockedExchange(&stop_, 1);
        WaitForSingleObject(left_, INFINITE);
        held_ = false;
    }
    UINT shape = 0;

  private:
    HANDLE left_;
    bool held_ = false; // a reading was started and not yet waited for
    volatile LONG stop_ = 0;
};

RecordGate& Gate()
{
    static RecordGate gate;
    return gate;
}

} // namespace

bool HoldRecordsForReading(void)
{
    // A reading that ended on its own is over: wait for nothing.
    Gate().Clear();
    return Gate().Hold();
}

bool RecordReadingMustStop(void)
{
    return Gate().MustStop();
}

void EndRecordReading(void)
{
    Gate().End();
}

void ClearRecordsForChange(void)
{
    Gate().Clear();
}

void RecordsReshaped(void)
{
    Gate().Clear();
    Gate().shape++;
}

UINT RecordShape(void)
{
    return Gate().shape;
}

void RecordEdited(NodeRecord* record, BYTE what)
{
    Gate().Clear();
    BookRecord* book = BookOf(record);
    if (!book)
        return;
    auto& recovery = book->recovery;
    UINT mark = ++recovery.changeMark;
    for (UINT at = 0; at < recovery.editedCount; at++) {
        if (recovery.edited[at] == record) {
            recovery.editedWhat[at] |= what;
            recovery.editedMark[at] = mark;
            return;
        }
    }
    if (recovery.editedCount == kEditedLimit) {
        recovery.tooManyEdits = true;
        recovery.tooManyMark = mark;
        return;
    }
    recovery.edited[recovery.editedCount] = record;
    recovery.editedWhat[recovery.editedCount] = what;
    recovery.editedMark[recovery.editedCount++] = mark;
}
