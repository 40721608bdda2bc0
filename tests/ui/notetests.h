// What the note tests share: a book with a section and two notes, the first
// note selected.
#pragma once

#include "harness.h"

// "Songs" holds the section "Lyrics" and the notes "Verse" (with the text the
// test names) and "Chorus"; SetUp selects "Verse".
class SongsBookTest : public OrganiserTest {
  protected:
    explicit SongsBookTest(const char* text) : verseText(text) {}
    void SetUp() override
    {
        OrganiserTest::SetUp();
        book = AddBook("Songs", "about songs");
        section = AddNode(book, KIND_SECTION, "Lyrics");
        note = AddNode(book, KIND_NOTE, "Verse", verseText);
        other = AddNode(book, KIND_NOTE, "Chorus", "other text");
        SelectItem(note);
    }
    const char* verseText;
    NodeRecord *book, *section, *note, *other;
};
