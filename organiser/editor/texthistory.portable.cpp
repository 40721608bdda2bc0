// Steps of the text box's history: the replacement of each change, runs of
// typing gathered, and every note's steps kept within one limit.
#include "editor/texthistory.h"

#include "editor/textchange.h"

#include <new>

namespace {

// Turns the texts before and after an edit into a single replacement and keeps such replacements
// as undo and redo steps, one history per key. TextHistories finds or makes the history, has it
// record the change, then trims across the histories. Within a history, done splits the steps:
// those below it can be undone, those from it on redone. The running byte count has to follow each
// change to a step, because trimming relies on it.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether pos is where a character begins, reading text from from (where
// one begins) on.
bool IsCharacterStart(const std::string& text, size_t from, size_t pos, const TextFold& fold)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
    while (from < pos)
        from += CharacterSize(fold, bytes + from);
    // A pos inside a two-byte character is stepped over: from 4, a character of two bytes leads to
    // 6, so pos 5 gives false.
    return from == pos;
}

// The replacement that turns before into after, its ends between characters.
TextStep FindChange(const std::string& before, const std::string& after, const TextFold& fold)
{
    size_t start = 0, end = 0;
    SharedEnds(before.data(), before.size(), after.data(), after.size(), &start, &end);
    // The shared ends are counted in bytes, so with double-byte text either end could fall inside
    // a character. The start is cut back first, because the check of the end reads on from it.
    if (fold.doubleByte) {
        start = CutToCharacters(before.c_str(), start, fold);
        // The shared tail shrinks until it begins a character in both texts; the same bytes can be
        // a trail byte in one and a character in the other.
        while (end > 0 && (!IsCharacterStart(before, start, before.size() - end, fold) ||
                           !IsCharacterStart(after, start, after.size() - end, fold)))
            --end;
    }
    TextStep step = {};
    step.at = start;
    step.removed.assign(before, start, before.size() - end - start);
    step.inserted.assign(after, start, after.size() - end - start);
    return step;
}

} // namespace

// Adding and subtracting must both use this measure, or the running count drifts.
size_t TextHistory::StepBytes(const TextStep& step)
{
    return sizeof step + step.removed.size() + step.inserted.size();
}

// A typed run goes on where it ended, and stops where a word begins after a
// blank; a run of deletions goes on backwards (Backspace) or in place
// (Delete); a Backspace over the end of a typed run takes it back.
bool TextHistory::Join(const TextStep& change, ChangeCause cause, unsigned long now)
{
    // With undone steps waiting, the last step is not the latest change to the text, so nothing
    // may join it.
    if (cause != CHANGE_TYPED || done == 0 || done != steps.size())
        return false;
    TextStep& last = steps.back();
    // The subtraction is unsigned, so a clock that has wrapped past zero still gives the time
    // elapsed.
    if (!last.typing || now - last.time > TYPING_PAUSE_MS)
        return false;
    size_t end = last.at + last.inserted.size();
    if (change.removed.empty()) {
        if (change.at != end || last.inserted.empty())
            return false;
        // Typing "one two" gives the steps "one " and "two". Neither string is empty here: Record
        // has turned away empty changes.
        if (IsBlank(last.inserted.back()) && !IsBlank(change.inserted.front()))
            return false;
        last.inserted += change.inserted;
    } else if (change.inserted.empty() && !last.inserted.empty()) {
        if (change.at + change.removed.size() != end ||
            change.removed.size() > last.inserted.size())
            return false;
        last.inserted.resize(last.inserted.size() - change.removed.size());
    } else if (change.inserted.empty()) {
        if (change.at + change.removed.size() == last.at)
            last.removed.insert(0, change.removed);
        else if (change.at == last.at)
            last.removed += change.removed;
        else
            return false;
        // Backspacing "c" at 2 and then "b" at 1 leaves removed "bc" and moves the step to 1; for
        // Delete the position is unchanged.
        last.at = change.at;
    } else {
        return false;
    }
    last.time = now;
    return true;
}

void TextHistory::Record(const std::string& before, const std::string& after, ChangeCause cause,
                         unsigned long now, unsigned long long serial, const TextFold& fold)
{
    TextStep change = FindChange(before, after, fold);
    if (change.removed.empty() && change.inserted.empty())
        return;
    // Measured before Join, which alters the last step in place.
    size_t lastBytes = done > 0 && done == steps.size() ? StepBytes(steps.back()) : 0;
    if (Join(change, cause, now)) {
        bytes = bytes - lastBytes + StepBytes(steps.back());
        // Typing that was wholly backspaced away leaves a step that would undo nothing, so it is
        // taken out.
        if (steps.back().removed.empty() && steps.back().inserted.empty()) {
            bytes -= StepBytes(steps.back());
            steps.pop_back();
            --done;
        }
        return;
    }
    change.typing =
        cause != CHANGE_WHOLE && !(cause == CHANGE_TYPED_OVER_SELECTION && change.inserted.empty());
    change.time = now;
    change.serial = serial;
    steps.push_back(std::move(change));
    bytes += StepBytes(steps.back());
    // What was undone cannot be redone after a new change.
    while (steps.size() > done + 1) {
        bytes -= StepBytes(steps[done]);
        steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(done));
    }
    done = steps.size();
}

// The step stays in place for Redo, and the replacement points into its strings, so it must be
// used before the history changes.
bool TextHistory::Undo(TextReplacement* replacement)
{
    if (done == 0)
        return false;
    TextStep& step = steps[--done];
    // Once undone, a step takes no more typing, even after it is redone.
    step.typing = false;
    *replacement = {step.at, step.inserted.size(),         &step.inserted, &step.removed,
                    step.at, step.at + step.removed.size()};
    return true;
}

bool TextHistory::Redo(TextReplacement* replacement)
{
    if (done == steps.size())
        return false;
    const TextStep& step = steps[done++];
    size_t caret = step.at + step.inserted.size();
    *replacement = {step.at, step.removed.size(), &step.removed, &step.inserted, caret, caret};
    return true;
}

bool TextHistory::Oldest(unsigned long long* serial) const
{
    if (steps.empty())
        return false;
    *serial = steps.front().serial;
    return true;
}

void TextHistory::DropOldest()
{
    bytes -= StepBytes(steps.front());
    steps.pop_front();
    // done counts from the front, so it moves down with the steps.
    if (done > 0)
        --done;
}

bool HoldsReplaced(const std::string& text, const TextReplacement& replacement)
{
    // The order matters: at is checked first so that the subtraction cannot wrap and compare
    // cannot throw.
    return replacement.at <= text.size() && replacement.length <= text.size() - replacement.at &&
           text.compare(replacement.at, replacement.length, *replacement.replaced) == 0;
}

TextHistory* TextHistories::Find(const void* key)
{
    for (Entry& entry : histories)
        if (entry.key == key)
            return &entry.history;
    return nullptr;
}

void TextHistories::Record(const void* key, const std::string& before, const std::string& after,
                           ChangeCause cause, unsigned long now, const TextFold& fold)
{
    TextHistory* history = Find(key);
    if (!history) {
        histories.push_back(Entry{key, TextHistory()});
        history = &histories.back().history;
    }
    try {
        // Serials are shared by the histories, which lets Trim compare ages between notes. A
        // joined change keeps the serial of the step it joins.
        history->Record(before, after, cause, now, nextSerial++, fold);
    } catch (const std::bad_alloc&) {
        // Running out of memory midway can leave steps and byte count at odds, so this key's
        // history is dropped whole.
        ForgetIf([key](const void* gone) { return gone == key; });
        throw;
    }
    Trim();
}

size_t TextHistories::Bytes() const
{
    size_t total = 0;
    for (const Entry& entry : histories)
        total += entry.history.Bytes();
    return total;
}

// The oldest step of all goes first, whichever note it belongs to.
void TextHistories::Trim()
{
    size_t total = Bytes();
    // A step larger than the limit on its own is dropped too, even if just recorded.
    while (total > limit) {
        TextHistory* oldest = nullptr;
        unsigned long long oldestSerial = 0;
        for (Entry& entry : histories) {
            unsigned long long serial = 0;
            if (entry.history.Oldest(&serial) && (!oldest || serial < oldestSerial)) {
                oldest = &entry.history;
                oldestSerial = serial;
            }
        }
        if (!oldest)
            return;
        size_t before = oldest->Bytes();
        oldest->DropOldest();
        total -= before - oldest->Bytes();
    }
}
