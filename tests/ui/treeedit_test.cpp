// Shaping a book in the real TreeControl: new sections and notes, the delete
// question, renames in place, the context menus, and the tree's refusals.
#include "treetests.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// AddSection, AddNote, DeleteSelected and RenameSelected share this signature, so one table can
// drive the same checks over several commands.
typedef void (*TreeCommand)(HWND window);

// The name labels failures, and one test also types it as the edit that the command must commit.
struct NamedCommand {
    const char* name;
    TreeCommand run;
};

// Wine moves the pointer at once but may still deliver the display's report of
// an older position: wait until the position holds.
void MovePointerTo(POINT screen)
{
    // Counts the hits in a row: a miss sets it back to 0, so three hits, a miss and five hits end
    // the loop after nine rounds. The limit of 200 rounds turns a pointer that never settles into
    // a failure instead of an endless loop.
    int steady = 0;
    for (int round = 0; round < 200 && steady < 5; round++) {
        // The position is set again in each round, so a late report that moves the pointer back is
        // undone by the next round.
        SetCursorPos(screen.x, screen.y);
        PumpMessages();
        POINT now;
        GetCursorPos(&now);
        steady = now.x == screen.x && now.y == screen.y ? steady + 1 : 0;
    }
    // ASSERT_EQ returns from this function only. The test is marked as failed, and ClickTree goes
    // on to send its click.
    ASSERT_EQ(steady, 5) << "the pointer did not stay at " << screen.x << "," << screen.y;
}

// A click of the button at a point of the tree's client area, with the pointer
// really there. The release is queued first so that the control's wait for a
// drag ends at once.
void ClickTree(POINT point, UINT down, UINT up)
{
    // SetCursorPos takes screen coordinates while the button messages carry client ones, so the
    // conversion works on a copy and point keeps its meaning.
    POINT screen = point;
    ClientToScreen(Store().tree, &screen);
    MovePointerTo(screen);
    // Posting only puts the release in the queue. Were it sent, the control would handle the
    // release before the press.
    PostMessageA(Store().tree, up, 0, MAKELPARAM(point.x, point.y));
    // The wParam of a button message names the buttons held down: the pressed one here, none in
    // the release above. A down message other than WM_RBUTTONDOWN is taken for the left button.
    SendMessageA(Store().tree, down, down == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON,
                 MAKELPARAM(point.x, point.y));
    PumpMessages();
}

// The middle of the item's button, where the control's hit test says it is.
POINT ButtonPoint(HTREEITEM item)
{
    // The item must be shown, since the scan runs along its row from the left edge of the client
    // area to just before its centre.
    POINT centre = ItemCentre(item);
    // Both stay at -1 if no hit is found. The failed expectation below then reports it, and the
    // point returned has x = (-1 + -1) / 2 = -1, left of the client area.
    int first = -1, last = -1;
    for (int x = 0; x < centre.x; x++) {
        TVHITTESTINFO hit = {};
        hit.pt = POINT{x, centre.y};
        HTREEITEM found = (HTREEITEM)SendMessageA(Store().tree, TVM_HITTEST, 0, (LPARAM)&hit);
        // The flags are a bit mask, so one bit is tested. With hits from x = 19 to x = 27 the
        // function returns x = 23.
        if (found == item && (hit.flags & TVHT_ONITEMBUTTON)) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    EXPECT_GE(first, 0) << "the item has no place for a button";
    return POINT{(first + last) / 2, centre.y};
}

// A click of the left button on the item's button.
void ClickButton(const NodeRecord* record)
{
    // A click on the button toggles the branch, so this one helper both opens and closes. The
    // record needs an item in the control, which means that its parent's branch must be open.
    POINT point = ButtonPoint(record->item);
    ClickTree(point, WM_LBUTTONDOWN, WM_LBUTTONUP);
}

// The key pressed on the focused tree with the record selected.
void PressOn(NodeRecord* record, WPARAM key)
{
    // The selection comes first because the tree applies Left, Right and Down to the selected
    // item.
    SelectItem(record);
    SetFocus(Store().tree);
    // The message goes straight to the tree's window procedure, past the queue and so past any
    // accelerator table that a message loop would consult.
    SendMessageA(Store().tree, WM_KEYDOWN, key, 0);
    PumpMessages();
}

// How many pixels of the square around the item's button TreeControl draws
// in another colour than its background, as it paints itself.
int ButtonPixels(HTREEITEM item)
{
    // Button point and square come from the hit test, so the count can also be taken for an item
    // without children, whose button place is empty.
    POINT button = ButtonPoint(item);
    RECT client;
    GetClientRect(Store().tree, &client);
    HDC screen = GetDC(Store().tree);
    HDC drawn = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(drawn, bitmap);
    // The control paints into the memory bitmap, so windows lying over the tree on the screen
    // cannot change the count. PRF_ERASEBKGND makes it fill the background too, which the
    // comparison below relies on.
    SendMessageA(Store().tree, WM_PRINTCLIENT, (WPARAM)drawn, PRF_CLIENT | PRF_ERASEBKGND);
    // The background colour is sampled two pixels from the right edge in the button's row. This
    // holds as long as the item's title does not reach that far.
    COLORREF background = GetPixel(drawn, client.right - 2, button.y);
    int pixels = 0;
    // The square is 11 by 11 pixels, 121 in all. Lines that the tree draws there count as well,
    // and so does a pixel outside the bitmap, for which GetPixel returns CLR_INVALID. Callers
    // therefore compare two counts of the same item and never expect a fixed number.
    for (int y = button.y - 5; y <= button.y + 5; y++)
        for (int x = button.x - 5; x <= button.x + 5; x++)
            pixels += GetPixel(drawn, x, y) != background;
    // A bitmap can't be deleted while it is selected into a device context, so the old one goes
    // back first. The created context is then deleted, while the one from GetDC is released.
    SelectObject(drawn, old);
    DeleteObject(bitmap);
    DeleteDC(drawn);
    ReleaseDC(Store().tree, screen);
    return pixels;
}

// Notes which popup menus open on this thread and closes each one at once.
class MenuWatcher {
  public:
    // The list is shared by all watchers because the hook procedure gets no object pointer. Each
    // new watcher empties it, so only one may be alive at a time.
    MenuWatcher()
    {
        opened.clear();
        // The hook is limited to the calling thread, so the module handle can be NULL. It sees
        // messages sent to this thread's windows before their window procedures do.
        hook_ = SetWindowsHookExA(WH_CALLWNDPROC, Watch, NULL, GetCurrentThreadId());
    }
    // Without the removal the hook would go on closing the menus of later tests.
    ~MenuWatcher()
    {
        UnhookWindowsHookEx(hook_);
    }
    // Holds the menus in the order in which they opened. A submenu would be listed too, since it
    // gets a WM_INITMENUPOPUP of its own.
    static std::vector<HMENU> opened;

  private:
    static LRESULT CALLBACK Watch(int code, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* message = (const CWPSTRUCT*)lParam;
        if (code == HC_ACTION && message->message == WM_INITMENUPOPUP) {
            opened.push_back((HMENU)message->wParam);
            // WM_INITMENUPOPUP arrives before the menu is on the screen, too early to end it. The
            // menu's own message loop delivers the timer 20 ms later. Without the timer that loop
            // would wait for a user and the click would never return.
            SetTimer(NULL, 0, 20, CloseMenu);
        }
        // The message is passed on in every case, so that other hooks still see it.
        return CallNextHookEx(NULL, code, wParam, lParam);
    }
    static void CALLBACK CloseMenu(HWND, UINT, UINT_PTR timer, DWORD)
    {
        // A timer set without a window is known by its id alone and repeats until killed. Left
        // running, it would also end a menu opened later.
        KillTimer(NULL, timer);
        EndMenu();
    }
    HHOOK hook_;
};
std::vector<HMENU> MenuWatcher::opened;

} // namespace

class TreeEdit : public OrganiserTest {};

// A note can't hold children, so both commands have to leave the tree as it is. What they still do
// is store the edit in the note and take the focus.
TEST_F(TreeEdit, WithANoteSelectedNewItemsOnlyCommitAndFocusTheTree)
{
    const NamedCommand commands[] = {{"New section", AddSection}, {"New note", AddNote}};
    for (const NamedCommand& command : commands) {
        DiscardAllBooks();
        SampleTree s = MakeSampleTree();
        // Closed branches have no items in the control. Showing Deepest opens Sample, Alpha and
        // Deeper, and only then does the item count cover all seven records.
        ASSERT_NE(ShowRecord(s.deepest), (HTREEITEM)NULL);
        SelectItem(s.inside);
        // The focus starts in the text box so that the last check proves the command moved it.
        SetFocus(Editor().textBox);
        TypeOver(command.name);
        command.run(Main().window);
        EXPECT_EQ(ItemCount(), 7u) << command.name;
        // The records and the control's items are separate trees, so a child added to just one of
        // them must be caught in either.
        EXPECT_EQ(FirstChildRecord(s.inside), (NodeRecord*)NULL) << command.name;
        EXPECT_EQ(NextItem(s.inside->item, TVGN_CHILD), (HTREEITEM)NULL) << command.name;
        EXPECT_STREQ(s.inside->text, command.name) << "the edit is committed";
        EXPECT_TRUE(BookModified(s.book)) << command.name;
        EXPECT_EQ(SelectedRecord(), s.inside) << command.name;
        EXPECT_EQ(GetFocus(), Store().tree) << command.name;
    }
}

// A book may nest 10000 levels below its own children and no deeper: the
// loader refuses a deeper one as damaged, so nothing is added below that.
TEST_F(TreeEdit, NothingIsAddedDeeperThanABookMayNest)
{
    NodeRecord* book = AddBook("Deep");
    NodeRecord* deepest = book;
    NodeRecord* aboveDeepest = NULL;
    // The loop runs 10001 times. Level 0 is the book's own child, so the last section lies exactly
    // 10000 levels below the book's children, and aboveDeepest ends as its parent at level 9999.
    for (int level = 0; level <= 10000; level++) {
        aboveDeepest = deepest;
        deepest = AddNode(deepest, KIND_SECTION, "Level", "section text");
    }
    // Cleared after building, so that a mark found below can only come from a refused command.
    BookOf(book)->modified = 0;
    const NamedCommand commands[] = {{"New section", AddSection}, {"New note", AddNote}};
    for (const NamedCommand& command : commands) {
        SCOPED_TRACE(command.name);
        SelectItem(deepest);
        // A new answerer for each command keeps the count of dialogs per command. The answer has
        // to be set before the command runs, because a message box holds the command up until it
        // is closed.
        DialogAnswerer answerer;
        answerer.Press(IDOK);
        command.run(Main().window);
        ASSERT_EQ(answerer.shown.size(), 1u);
        EXPECT_EQ(answerer.shown[0].text,
                  "Can't add here: sections in a book can't nest more than 10000 levels deep.");
        EXPECT_EQ(answerer.shown[0].caption, "Quillory");
        EXPECT_EQ(answerer.shown[0].icon, (UINT)MB_ICONWARNING);
        EXPECT_EQ(answerer.shown[0].owner, Main().window);
        EXPECT_EQ(FirstChildRecord(deepest), (NodeRecord*)NULL);
        EXPECT_EQ(NextItem(deepest->item, TVGN_CHILD), (HTREEITEM)NULL);
        EXPECT_FALSE(BookModified(book));
        EXPECT_EQ(GetFocus(), Store().tree);
    }
    // A note added here lands on level 10000, the last one allowed. It is listed after Level
    // because sections stand before notes.
    SelectItem(aboveDeepest);
    AddNote(Main().window);
    EXPECT_EQ(ChildTitles(aboveDeepest), (std::vector<std::string>{"Level", "New note"}))
        << "one level up there is still room";
}

TEST_F(TreeEdit, WithNothingSelectedCommandsDoNothing)
{
    const NamedCommand commands[] = {{"New section", AddSection},
                                     {"New note", AddNote},
                                     {"Delete", DeleteSelected},
                                     {"Rename", RenameSelected}};
    SampleTree s = MakeSampleTree();
    ASSERT_NE(ShowRecord(s.deepest), (HTREEITEM)NULL);
    // Opening the branches must not have selected anything, or the commands would have an item to
    // work on.
    ASSERT_EQ(SelectedItem(), (HTREEITEM)NULL);
    for (const NamedCommand& command : commands) {
        DialogAnswerer answerer;
        SetFocus(Editor().textBox);
        // The typed text belongs to no item while nothing is selected. The check after the loop
        // shows that it did not end up in the book.
        TypeOver("typed");
        command.run(Main().window);
        EXPECT_EQ(ItemCount(), 7u) << command.name;
        EXPECT_TRUE(answerer.shown.empty()) << command.name;
        EXPECT_EQ(EditControl(), (HWND)NULL) << command.name;
        EXPECT_EQ(GetFocus(), Editor().textBox) << command.name;
        EXPECT_FALSE(AnyBookModified()) << command.name;
        EXPECT_EQ(SelectedItem(), (HTREEITEM)NULL) << command.name;
    }
    EXPECT_STREQ(s.book->text, "About the sample");
}

TEST_F(TreeEdit, NewItemsAreSortedIntoPlaceAndSelected)
{
    const struct {
        const char* name;
        TreeCommand run;
        bool underSection;
        std::vector<std::string> order;
        NodeKind kind;
        const char* text;
        int image, selectedImage;
    } cases[] = {
        {"section in a book",
         AddSection,
         false,
         {"Alpha", "New section", "zulu", "Aardvark", "Omega"},
         KIND_SECTION,
         "Section description",
         2,
         3},
        {"note in a book",
         AddNote,
         false,
         {"Alpha", "zulu", "Aardvark", "New note", "Omega"},
         KIND_NOTE,
         "Note text",
         4,
         5},
        {"section in a section",
         AddSection,
         true,
         {"New section"},
         KIND_SECTION,
         "Section description",
         2,
         3},
    };
    for (const auto& c : cases) {
        DiscardAllBooks();
        NodeRecord* book = AddBook("Book", "About");
        NodeRecord* alpha = AddNode(book, KIND_SECTION, "Alpha", "Alpha text");
        AddNode(book, KIND_SECTION, "zulu");
        AddNode(book, KIND_NOTE, "Aardvark");
        AddNode(book, KIND_NOTE, "Omega");
        NodeRecord* parent = c.underSection ? alpha : book;
        SelectItem(parent);
        c.run(Main().window);

        EXPECT_EQ(ChildTitles(parent), c.order) << c.name;
        HTREEITEM added = SelectedItem();
        ASSERT_NE(added, parent->item) << c.name;
        EXPECT_EQ(NextItem(added, TVGN_PARENT), parent->item) << c.name;
        NodeRecord* record = ItemRecord(added);
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_EQ(ParentRecord(record), parent) << c.name;
        EXPECT_EQ(record->item, added) << c.name;
        EXPECT_EQ(record->kind, c.kind) << c.name;
        EXPECT_STREQ(record->text, c.text) << c.name;
        EXPECT_EQ(TextBoxText(), c.text) << c.name;
        TVITEMA images = {};
        images.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        images.hItem = added;
        SendMessageA(Store().tree, TVM_GETITEMA, 0, (LPARAM)&images);
        EXPECT_EQ(images.iImage, c.image) << c.name;
        EXPECT_EQ(images.iSelectedImage, c.selectedImage) << c.name;
        EXPECT_TRUE(BookModified(book)) << c.name;
        // Ready for typing: the new title is open in place, as F2 opens it,
        // and Enter keeps it.
        HWND edit = EditControl();
        ASSERT_NE(edit, (HWND)NULL) << c.name;
        EXPECT_EQ(GetFocus(), edit) << c.name;
        EXPECT_EQ(ControlText(edit), Title(added)) << c.name;
        SendMessageA(Store().tree, TVM_ENDEDITLABELNOW, FALSE, 0);
        PumpMessages();
        EXPECT_EQ(EditControl(), (HWND)NULL) << c.name;
        EXPECT_EQ(ChildTitles(parent), c.order) << c.name;
        EXPECT_EQ(SelectedItem(), added) << c.name;
        EXPECT_EQ(GetFocus(), Store().tree) << c.name;
    }
}

// The placeholder of a new item is selected when the text box first gets
// the focus, by F6 or by a click, so that typing replaces it; a focus that
// comes later, or after another item was shown, leaves the caret alone.
TEST_F(TreeEdit, ANewItemsPlaceholderIsSelectedAtTheFirstFocusOnly)
{
    auto selection = [] {
        DWORD start = 0, end = 0;
        SendMessageA(Editor().textBox, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        return std::make_pair(start, end);
    };
    auto focusByClick = [] {
        RECT client;
        GetClientRect(Editor().textBox, &client);
        LPARAM point = MAKELPARAM(client.right / 2, client.bottom / 2);
        SendMessageA(Editor().textBox, WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageA(Editor().textBox, WM_LBUTTONUP, 0, point);
    };
    auto focusAsF6Does = [] { SetFocus(Editor().textBox); };
    const struct {
        const char* name;
        NamedCommand add;
        void (*focus)();
        const char* placeholder;
    } cases[] = {
        {"a note, F6", {"New note", AddNote}, focusAsF6Does, "Note text"},
        {"a section, a click", {"New section", AddSection}, focusByClick, "Section description"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DiscardAllBooks();
        SampleTree s = MakeSampleTree();
        SelectItem(s.book);
        c.add.run(Main().window);
        SendMessageA(Store().tree, TVM_ENDEDITLABELNOW, FALSE, 0); // Enter keeps the title
        NodeRecord* added = SelectedRecord();
        c.focus();
        PumpMessages();
        ASSERT_EQ(GetFocus(), Editor().textBox);
        DWORD length = (DWORD)strlen(c.placeholder);
        EXPECT_EQ(selection(), std::make_pair((DWORD)0, length)) << "the whole placeholder";
        EXPECT_FALSE(TextBoxModified());

        SendMessageA(Editor().textBox, EM_SETSEL, 2, 2);
        SetFocus(Store().tree);
        c.focus();
        PumpMessages();
        EXPECT_EQ(selection().first, selection().second) << "only the first focus selects";

        // Another item shown in between: the mark is gone.
        SelectItem(s.book);
        c.add.run(Main().window);
        SendMessageA(Store().tree, TVM_ENDEDITLABELNOW, FALSE, 0);
        NodeRecord* second = SelectedRecord();
        ASSERT_NE(second, added);
        SelectItem(s.alpha);
        SelectItem(second);
        SetFocus(Store().tree);
        c.focus();
        PumpMessages();
        EXPECT_EQ(selection().first, selection().second);
        EXPECT_STREQ(second->text, c.placeholder) << "the placeholder untouched, byte for byte";
    }
}

TEST_F(TreeEdit, DeletingAsksOnceAndTakesTheWholeBranch)
{
    // The target is a pointer to a member because the sample tree is built anew for each case. Of
    // the seven items, deleting Alpha takes Inside, Deeper and Deepest along and leaves 3, while
    // deleting Deepest leaves 6.
    const struct {
        const char* name;
        NodeRecord* SampleTree::*target;
        const char* question;
        UINT itemsLeft;
        std::vector<std::string> alphaChildren;
    } cases[] = {
        {"section", &SampleTree::alpha, "Delete section 'Alpha'?", 3, {}},
        {"note", &SampleTree::deepest, "Delete note 'Deepest'?", 6, {"Inside", "Deeper"}},
    };
    for (const auto& c : cases) {
        DiscardAllBooks();
        SampleTree s = MakeSampleTree();
        NodeRecord* target = s.*c.target;
        ASSERT_NE(ShowRecord(s.deepest), (HTREEITEM)NULL);
        SelectItem(target);
        TypeOver("an edit that goes with the item");
        DialogAnswerer answerer;
        answerer.Press(IDYES);
        DeleteSelected(Main().window);

        ASSERT_EQ(answerer.shown.size(), 1u) << c.name;
        EXPECT_EQ(answerer.shown[0].text, c.question);
        EXPECT_EQ(answerer.shown[0].caption, "Quillory");
        EXPECT_EQ(answerer.shown[0].icon, (UINT)MB_ICONWARNING);
        EXPECT_EQ(answerer.shown[0].buttons, (UINT)MB_YESNOCANCEL);
        EXPECT_EQ(answerer.shown[0].owner, Main().window);
        EXPECT_EQ(ItemCount(), c.itemsLeft) << c.name;
        // An empty list means that Alpha itself was deleted. Its record is gone then and must not
        // be read, so the book's children are checked instead.
        if (c.alphaChildren.empty())
            EXPECT_EQ(ChildTitles(s.book), (std::vector<std::string>{"Bravo", "Loose"}));
        else
            EXPECT_EQ(ChildTitles(s.alpha), c.alphaChildren);
        EXPECT_TRUE(BookModified(s.book)) << c.name;

        HTREEITEM selected = SelectedItem();
        ASSERT_NE(selected, (HTREEITEM)NULL) << c.name;
        // An item made without text has a NULL pointer here, which the box must show as empty.
        const char* shown = ItemRecord(selected)->text;
        EXPECT_EQ(TextBoxText(), shown ? shown : "") << "the new selection's text shows";
        // A box still marked as modified would store the deleted item's edit in the newly selected
        // one at the next change of selection.
        EXPECT_FALSE(TextBoxModified()) << c.name;
    }
}

TEST_F(TreeEdit, NoOrCancelToTheDeleteQuestionKeepsEverything)
{
    // The tree is rebuilt for each answer, so damage done by the first can't hide in the second.
    for (int answer : {IDNO, IDCANCEL}) {
        DiscardAllBooks();
        SampleTree s = MakeSampleTree();
        ASSERT_NE(ShowRecord(s.deepest), (HTREEITEM)NULL);
        SelectItem(s.alpha);
        DialogAnswerer answerer;
        answerer.Press(answer);
        DeleteSelected(Main().window);
        EXPECT_EQ(answerer.shown.size(), 1u) << answer;
        EXPECT_EQ(ItemCount(), 7u) << answer;
        EXPECT_FALSE(BookModified(s.book)) << answer;
        EXPECT_EQ(SelectedRecord(), s.alpha) << answer;
        EXPECT_STREQ(s.deepest->text, "Deepest text") << answer;
    }
}

TEST_F(TreeEdit, DeleteOnABookDoesNothing)
{
    SampleTree s = MakeSampleTree();
    ASSERT_NE(ShowRecord(s.deepest), (HTREEITEM)NULL);
    SelectItem(s.book);
    DialogAnswerer answerer;
    // The answer is Yes, so that a question asked here by mistake would go on to delete the book
    // and show in the item count.
    answerer.Press(IDYES);
    DeleteSelected(Main().window);
    EXPECT_TRUE(answerer.shown.empty());
    EXPECT_EQ(ItemCount(), 7u);
    EXPECT_FALSE(BookModified(s.book));
}

TEST_F(TreeEdit, RenamesKeepFiftyBytesAndIgnoreEmptyTitles)
{
    // Six runs of ten characters. The first fifty end with the second "abcdefghij", so the title
    // kept must lack the whole of "KLMNOPQRST".
    const std::string sixty = "0123456789abcdefghijABCDEFGHIJ0123456789abcdefghijKLMNOPQRST";
    // An empty title is dropped and marks nothing. Typing the same title again still counts as a
    // change and marks the book.
    const struct {
        const char* name;
        const char* typed;
        std::string title;
        bool modified;
    } cases[] = {
        {"empty", "", "Inside", false},
        {"sixty characters", sixty.c_str(), sixty.substr(0, 50), true},
        {"the same title", "Inside", "Inside", true},
        {"a new title", "Outside", "Outside", true},
    };
    for (const auto& c : cases) {
        DiscardAllBooks();
        SampleTree s = MakeSampleTree();
        RenameTo(s.inside, c.typed);
        EXPECT_EQ(Title(s.inside), c.title) << c.name;
        char recordTitle[TITLE_BUFFER];
        RecordTitle(s.inside, recordTitle);
        EXPECT_EQ(recordTitle, c.title) << c.name;
        EXPECT_EQ(BookModified(s.book), c.modified) << c.name;
        EXPECT_EQ(EditControl(), (HWND)NULL) << c.name;
        EXPECT_STREQ(s.inside->text, "Inside text") << c.name;
    }
}

TEST_F(TreeEdit, RenamesSortTheSiblingsAgain)
{
    // Sample moves behind Middle when it becomes "zebra". Alpha as "Zulu" moves behind Bravo but
    // stays before Loose, because Loose is a note.
    const struct {
        const char* name;
        bool book;
        const char* typed;
        std::vector<std::string> order;
    } cases[] = {
        {"a book", true, "zebra", {"Middle", "zebra"}},
        {"a section", false, "Zulu", {"Bravo", "Zulu", "Loose"}},
    };
    for (const auto& c : cases) {
        DiscardAllBooks();
        SampleTree s = MakeSampleTree();
        AddBook("Middle");
        ASSERT_EQ(ChildTitles(NULL), (std::vector<std::string>{"Middle", "Sample"}));
        RenameTo(c.book ? s.book : s.alpha, c.typed);
        EXPECT_EQ(ChildTitles(c.book ? NULL : s.book), c.order) << c.name;
        EXPECT_TRUE(BookModified(s.book)) << c.name;
        ExpectRecordsFollowTheTree();
    }
}

TEST_F(TreeEdit, RightClickOnEmptySpaceDoesNothing)
{
    SampleTree s = MakeSampleTree();
    // Something has to be selected beforehand, or a lost selection could not be told from one left
    // alone.
    SelectItem(s.bravo);
    MenuWatcher menus;
    ClickTree(BelowLastItem(), WM_RBUTTONDOWN, WM_RBUTTONUP);
    EXPECT_TRUE(MenuWatcher::opened.empty());
    EXPECT_EQ(SelectedRecord(), s.bravo);
}

TEST_F(TreeEdit, RightClickSelectsTheItemAndShowsTheMenuOfItsKind)
{
    SampleTree s = MakeSampleTree();
    const struct {
        NodeRecord* item;
        HMENU menu;
        const char* name;
    } cases[] = {{s.loose, Store().shortcuts[KIND_NOTE], "note"},
                 {s.bravo, Store().shortcuts[KIND_SECTION], "section"},
                 {s.book, Store().shortcuts[KIND_BOOK], "book"}};
    ASSERT_NE(Store().shortcuts[KIND_NOTE], (HMENU)NULL);
    // The children get their items only when the book is expanded, and the click needs an item to
    // aim at.
    ASSERT_TRUE(ExpandRecord(s.book));
    for (const auto& c : cases) {
        // Alpha is none of the cases, so the selection checked below can only come from the right
        // click.
        SelectItem(s.alpha);
        MenuWatcher menus;
        ClickTree(ItemCentre(c.item->item), WM_RBUTTONDOWN, WM_RBUTTONUP);
        EXPECT_EQ(SelectedRecord(), c.item) << c.name;
        ASSERT_EQ(MenuWatcher::opened.size(), 1u) << c.name;
        EXPECT_EQ(MenuWatcher::opened[0], c.menu) << c.name;
    }
}

TEST_F(TreeEdit, TheSelectionStaysWhileFindOrReplaceIsOpen)
{
    SampleTree s = MakeSampleTree();
    SelectItem(s.bravo);
    // A bare popup window is enough to hold the selection. It is created without WS_VISIBLE, so it
    // can't cover the points clicked below.
    Editor().findReplaceDialog =
        CreateWindowA("static", "Find", WS_POPUP, 0, 0, 10, 10, Main().window, NULL, NULL, NULL);
    ASSERT_NE(Editor().findReplaceDialog, (HWND)NULL);
    // SelectRecord reports the refusal by returning false. The pump then gives a delayed change of
    // selection the chance to show itself.
    EXPECT_FALSE(SelectRecord(s.loose));
    PumpMessages();
    EXPECT_EQ(SelectedRecord(), s.bravo) << "selecting";
    ClickTree(ItemCentre(s.loose->item), WM_LBUTTONDOWN, WM_LBUTTONUP);
    EXPECT_EQ(SelectedRecord(), s.bravo) << "clicking";
    EXPECT_EQ(TextBoxText(), "Bravo text");

    // Destroying this plain window does not reset the handle, so the field is set to NULL by hand
    // before the last click.
    DestroyWindow(Editor().findReplaceDialog);
    Editor().findReplaceDialog = NULL;
    ClickTree(ItemCentre(s.loose->item), WM_LBUTTONDOWN, WM_LBUTTONUP);
    EXPECT_EQ(SelectedRecord(), s.loose) << "clicking once the dialog is gone";
}

TEST_F(TreeEdit, FocusOnTheTreeIsRememberedAndShowsItsHints)
{
    SampleTree s = MakeSampleTree();
    SelectItem(s.bravo);
    // The focus has to leave the tree first, since SetFocus on a window that already has it sends
    // no WM_SETFOCUS.
    SetFocus(Editor().textBox);
    Main().savedFocus = Editor().textBox;
    SetFocus(Store().tree);
    EXPECT_EQ(Main().savedFocus, Store().tree);
    EXPECT_EQ(StatusText(),
              "Search <Ctrl+T>, New section <Ctrl+1>, Delete section <Ctrl+Del>, "
              "Move to <Ctrl+M>, Copy to <Ctrl+N>, New note <Ctrl+2>, Save all <Ctrl+S>");
}

TEST_F(TreeEdit, AnyKeyButCtrlEndsADragAndIsStillHandled)
{
    // Down ends the drag and still moves the selection off Alpha. Ctrl leaves both the drag and
    // the selection alone.
    const struct {
        WPARAM key;
        bool stillDragging;
        bool selectionMoves;
    } cases[] = {{VK_DOWN, false, true}, {VK_CONTROL, true, false}};
    SampleTree s = MakeSampleTree();
    for (const auto& c : cases) {
        SelectItem(s.alpha);
        SetFocus(Store().tree);
        Store().drag.active = true;
        SendMessageA(Store().tree, WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(Store().drag.active, c.stillDragging) << c.key;
        EXPECT_EQ(SelectedRecord() != s.alpha, c.selectionMoves) << c.key;
        // Reset by hand because the Ctrl case leaves the drag on, and it must not reach the next
        // test.
        Store().drag.active = false;
    }
}

// Expanding a branch through the control fills it in the records' order;
// collapsing it takes its items away and leaves the records and the button.
TEST_F(TreeEdit, ExpandingFillsABranchInOrderAndCollapsingEmptiesIt)
{
    // The two clicks are the same action because the button toggles. The keys differ: Right opens
    // a branch and Left closes it.
    const struct {
        const char* name;
        void (*open)(NodeRecord* record);
        void (*close)(NodeRecord* record);
    } ways[] = {
        {"a click on the button", [](NodeRecord* r) { ClickButton(r); },
         [](NodeRecord* r) { ClickButton(r); }},
        {"the Right and Left keys", [](NodeRecord* r) { PressOn(r, VK_RIGHT); },
         [](NodeRecord* r) { PressOn(r, VK_LEFT); }},
    };
    // Each line is the depth and the title. Alpha's children are missing because opening the book
    // opens only its own level.
    const std::vector<std::string> bookOpen = {"0 Sample", "1 Aaron", "1 Alpha", "1 Bravo",
                                               "1 Loose"};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        DiscardAllBooks();
        SampleTree s = MakeSampleTree();
        NodeRecord* aaron = AddNode(s.book, KIND_SECTION, "Aaron");
        // Aaron is added last and sorted to the front while the book is closed, so only the
        // records can tell the control where to show it.
        SortChildren(s.book);
        ASSERT_EQ(ItemCount(), 1u);
        int closedButton = ButtonPixels(s.book->item);

        way.open(s.book);
        EXPECT_EQ(ControlWalk().lines, bookOpen);
        EXPECT_TRUE(TreeView_GetItemState(Store().tree, s.book->item, TVIS_EXPANDED) &
                    TVIS_EXPANDED);
        way.open(s.alpha);
        // Sample with its four children and, under Alpha, Inside and Deeper make seven. Deepest
        // has no item yet because Deeper is still closed.
        EXPECT_EQ(ItemCount(), 7u);
        ExpectRecordsFollowTheTree();

        way.close(s.book);
        EXPECT_EQ(ItemCount(), 1u);
        EXPECT_FALSE(s.book->childrenShown);
        EXPECT_EQ(s.alpha->item, (HTREEITEM)NULL);
        EXPECT_EQ(FirstChildRecord(s.book), aaron) << "the records stay";
        EXPECT_EQ(FirstChildRecord(s.alpha), s.inside);
        EXPECT_EQ(ButtonPixels(s.book->item), closedButton) << "the button stays";
        ExpectRecordsFollowTheTree();

        way.open(s.book);
        EXPECT_EQ(ControlWalk().lines, bookOpen) << "opened again, Alpha stays closed";
        ExpectRecordsFollowTheTree();
    }
}

TEST_F(TreeEdit, ASectionLosesItsButtonWithItsLastChildAndGainsItWithItsFirst)
{
    SampleTree s = MakeSampleTree();
    ASSERT_TRUE(ExpandRecord(s.book));
    // Bravo has no children yet, so this is the count for an empty button place. After the last
    // child is deleted the count must be exactly the same again.
    int empty = ButtonPixels(s.bravo->item);
    SelectItem(s.bravo);
    AddNote(Main().window);
    ASSERT_NE(FirstChildRecord(s.bravo), (NodeRecord*)NULL);
    EXPECT_GT(ButtonPixels(s.bravo->item), empty) << "the first child brings the button";

    SelectItem(FirstChildRecord(s.bravo));
    DialogAnswerer answerer;
    answerer.Press(IDYES);
    DeleteSelected(Main().window);
    ASSERT_EQ(FirstChildRecord(s.bravo), (NodeRecord*)NULL);
    EXPECT_EQ(ButtonPixels(s.bravo->item), empty) << "the last child takes it away";
    ExpectRecordsFollowTheTree();
}

// A renamed section takes its place among its siblings, and its branch stays
// as open or closed as it was.
TEST_F(TreeEdit, ARenamedSectionMovesAmongItsSiblingsAndKeepsItsBranchAsItWas)
{
    for (bool expanded : {false, true}) {
        SCOPED_TRACE(expanded ? "expanded" : "collapsed");
        DiscardAllBooks();
        SampleTree s = MakeSampleTree();
        ASSERT_TRUE(ExpandRecord(s.book));
        if (expanded) {
            ASSERT_TRUE(ExpandRecord(s.alpha));
        }
        RenameTo(s.alpha, "Charlie");
        EXPECT_EQ(ChildTitles(s.book), (std::vector<std::string>{"Bravo", "Charlie", "Loose"}));
        EXPECT_EQ(s.alpha->childrenShown, expanded);
        EXPECT_EQ(s.inside->item != NULL, expanded);
        // Sample, Bravo, Charlie and Loose make four. Inside and Deeper add two when the branch is
        // open, while Deepest stays hidden under Deeper.
        EXPECT_EQ(ItemCount(), expanded ? 6u : 4u);
        EXPECT_EQ(SelectedRecord(), s.alpha);
        ExpectRecordsFollowTheTree();
    }
}

// Closing a branch that holds the selection moves the selection to the
// branch, and the edit pending in the text box goes into its note first.
TEST_F(TreeEdit, ClosingTheSelectionsBranchSelectsItAndKeepsThePendingEdit)
{
    const struct {
        const char* name;
        NodeRecord* SampleTree::*selected;
    } cases[] = {{"a child", &SampleTree::deeper}, {"a grandchild", &SampleTree::deepest}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DiscardAllBooks();
        SampleTree s = MakeSampleTree();
        NodeRecord* selected = s.*c.selected;
        SelectItem(selected);
        TypeOver("pending below Alpha");
        ClickButton(s.alpha);
        EXPECT_EQ(SelectedRecord(), s.alpha);
        // The record can still be read through its pointer, because closing a branch removes items
        // and keeps records.
        EXPECT_STREQ(selected->text, "pending below Alpha");
        EXPECT_TRUE(BookModified(s.book));
        EXPECT_EQ(TextBoxText(), "Alpha text");
        EXPECT_FALSE(TextBoxModified());
        EXPECT_FALSE(s.alpha->childrenShown);
        EXPECT_EQ(ItemCount(), 4u);
        ExpectRecordsFollowTheTree();
    }
}
