// The text box's undo and redo history, platform-free: for each note edited
// in this run, the steps that changed its text, each the one replacement
// that turned the text before it into the text after it. Runs of typing
// gather into one step up to a word boundary or a pause; a paste, a cut,
// the delete of a selection, a Replace or a Replace All, a loaded file are
// a step each. All the notes' steps together are kept under a limit of
// bytes, the oldest going first.
#pragma once

#include "platform/textfold.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

// How a change came about: a key typed or deleting with no selection, a key
// with a selection (which it replaces or deletes), or anything else.
enum ChangeCause { CHANGE_TYPED, CHANGE_TYPED_OVER_SELECTION, CHANGE_WHOLE };

// A key that follows the last one by more than this starts a step of its own.
#define TYPING_PAUSE_MS 1000
// The most all the notes' steps hold together, in bytes.
#define TEXT_HISTORY_LIMIT (16u << 20)

struct TextStep {
    size_t at;                 // byte offset of the change in the text
    std::string removed;       // what the change took out there
    std::string inserted;      // and what it put in
    bool typing;               // the next key's change may join it
    unsigned long time;        // of its last change, in milliseconds
    unsigned long long serial; // its age among the steps of every note
};

// What an undo or a redo does to the text: the length bytes at at, which
// are replaced, become text; then the selection runs from selectStart to
// selectEnd.
struct TextReplacement {
    size_t at, length;
    const std::string* replaced;
    const std::string* text;
    size_t selectStart, selectEnd;
};

// Whether text holds what the replacement replaces, where it replaces it: a
// text changed outside the history (another way to the note's record) does
// not, and must not be given the replacement.
bool HoldsReplaced(const std::string& text, const TextReplacement& replacement);

class TextHistory {
  public:
    // The change from before to after (whole texts), found by their shared
    // start and end and kept to whole characters of the code page. Joins the
    // last step when both are typing, the change follows on from it within
    // TYPING_PAUSE_MS and no word begins. Drops whatever could be redone.
    // Throws std::bad_alloc without memory, the history as it was.
    void Record(const std::string& before, const std::string& after, ChangeCause cause,
                unsigned long now, unsigned long long serial, const TextFold& fold);
    bool CanUndo() const
    {
        return done > 0;
    }
    bool CanRedo() const
    {
        return done < steps.size();
    }
    // The replacement that takes the last step back (the text it removed
    // selected) or does the next one again (the caret after what it put in);
    // false when there is none.
    bool Undo(TextReplacement* replacement);
    bool Redo(TextReplacement* replacement);
    // The bytes the steps hold, counted as their texts and their records.
    size_t Bytes() const
    {
        return bytes;
    }
    size_t StepCount() const
    {
        return steps.size();
    }
    // The serial of the oldest step; false when there is none.
    bool Oldest(unsigned long long* serial) const;
    // Drops the oldest step.
    void DropOldest();

  private:
    bool Join(const TextStep& change, ChangeCause cause, unsigned long now);
    static size_t StepBytes(const TextStep& step);
    std::deque<TextStep> steps;
    size_t done = 0; // steps[0, done) are done, the rest undone
    size_t bytes = 0;
};

// The histories of every note, each under its owner's key (a record), all of
// them within limit bytes.
class TextHistories {
  public:
    explicit TextHistories(size_t byteLimit) : limit(byteLimit) {}
    // The key's history, NULL when it has none.
    TextHistory* Find(const void* key);
    // Records a change in the key's history (made when it has none), then
    // drops the oldest steps of all the notes until the bytes are within the
    // limit. Throws std::bad_alloc without memory: that key's history is
    // then dropped, so that it never takes back a change it missed.
    void Record(const void* key, const std::string& before, const std::string& after,
                ChangeCause cause, unsigned long now, const TextFold& fold);
    // Drops the histories whose key gone says is gone.
    template <typename Gone> void ForgetIf(Gone gone)
    {
        for (size_t i = histories.size(); i-- > 0;)
            if (gone(histories[i].key))
                histories.erase(histories.begin() + static_cast<std::ptrdiff_t>(i));
    }
    size_t Bytes() const;
    bool Empty() const
    {
        return histories.empty();
    }

  private:
    struct Entry {
        const void* key;
        TextHistory history;
    };
    void Trim();
    std::vector<Entry> histories;
    size_t limit;
    unsigned long long nextSerial = 0;
};
