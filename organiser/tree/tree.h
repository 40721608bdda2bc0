// What the notebook tree offers the rest of the organiser: the node records,
// the tree store over TreeControl, item editing, dragging, move and copy and
// the search dialog.
#pragma once

#include "books/books.h"
#include "editor/editor.h"
#include "platform/platform.h"

#include <memory>
#include <vector>

// ---------------------------------------------------------------------------
// tree/treehistory.cpp: the changes to the books that can be undone
// ---------------------------------------------------------------------------
enum TreeChangeKind {
    CHANGE_DELETE,
    CHANGE_NEW,
    CHANGE_RENAME,
    CHANGE_MOVE,
    CHANGE_COPY,
    CHANGE_LOAD, // a note's text replaced from a file
    CHANGE_PASSWORD,
};

// A branch a change put in or took out, and where it stands (or stood):
// under parent, right after previous (NULL: first). bytes are its records'.
struct BranchPlace {
    NodeRecord* record = nullptr;
    NodeRecord* parent = nullptr;
    NodeRecord* previous = nullptr;
    size_t bytes = 0;
};

// One change. While it stands, the branch it took out (removed) is held
// here, linked nowhere; while it is undone, the branch it put in (added).
// The other fields hold what the target does not have now: each undo or
// redo swaps them with the target's, so a text typed since is not lost.
struct TreeChange {
    TreeChangeKind kind = CHANGE_DELETE;
    BookRecord* books[2] = {}; // the books it changed (the second for a move or copy between two)
    BranchPlace added, removed;
    NodeRecord* target = nullptr; // renamed, loaded into, or the book whose password changed
    char* otherTitle = nullptr;   // made by new[]
    char* otherText = nullptr;    // made by new[]; NULL for none
    INT32 otherHasPassword = 0;
    PasswordKey otherKey = {};
};

// At most this many steps are kept, and beyond the nearest step on either
// side of the books' present state, at most this many bytes of records and
// texts they alone hold: the oldest steps go first.
#define TREE_HISTORY_STEPS 1000
#define TREE_HISTORY_BYTES (16u << 20)

// The steps, oldest first: the first done of them stand, the rest are
// undone, the next to redo first.
struct TreeHistory {
    std::vector<std::unique_ptr<TreeChange>> steps;
    size_t done = 0;

    TreeHistory() = default;
    ~TreeHistory();
    TreeHistory(const TreeHistory&) = delete;
    TreeHistory& operator=(const TreeHistory&) = delete;
};

// What the steps hold beyond the books' present state, the steps themselves too.
size_t TreeHistoryBytes(const TreeHistory& history);
// Each change is made first, then recorded. Without memory for its step the
// change stands and the whole history goes, since the steps before it no
// longer fit the books.
// The section or note leaves the tree whole, held by its step (freed when
// there is no memory for the step).
void DeleteWithHistory(NodeRecord* record);
void RecordNewItem(NodeRecord* record);
void RecordRename(NodeRecord* record, const char* oldTitle);
// The copy is made; for a move the source leaves the tree whole, held by
// the step (freed when there is no memory for the step).
void RecordMoveOrCopy(NodeRecord* copy, NodeRecord* source, bool move);
void RecordTextLoad(NodeRecord* record, const char* oldText);
void RecordPasswordChange(BookRecord* book, INT32 oldHasPassword, const PasswordKey& oldKey);
// A book closes: its steps go, and so does each step that changed a book
// along with one whose steps went, where it lies beyond them.
void ForgetBookChanges(BookRecord* book);
// The step next to the present has been undone (or redone): the present
// moves past it, and what the steps hold then is kept within the bounds.
void PassTreeChange(bool redo);
bool CanUndoTreeChange(void);
bool CanRedoTreeChange(void);
// tree/treeundo.cpp: the pending edit is stored first, the change is undone
// or done again, the place of the change selected, its books marked
// modified, and the status bar says what it was.
void UndoTreeChange(void);
void RedoTreeChange(void);

// ---------------------------------------------------------------------------
// tree/treestore.cpp: records and the tree store
// ---------------------------------------------------------------------------
struct TreeDragRecord {
    bool active;
    HTREEITEM sourceItem;
    bool moveMode;
    HIMAGELIST dragImage;
    // The item that carries the drop highlight, NULL for none. The tree's
    // own record of it cannot be trusted: it names the dragged item once a
    // drag starts, and TVM_SELECTITEM with TVGN_DROPHILITE does nothing when
    // asked for the selected item, or for none while nothing is selected.
    HTREEITEM dropTarget;
};

// The open books: TreeControl with its images, context menus and drag
// cursors, and the records of the books. The main window owns it; the
// records, the image list and the menus go with the store.
struct BookStore {
    HWND owner = nullptr; // the main window
    HWND tree = nullptr;  // TreeControl
    HIMAGELIST images = nullptr;
    HICON icons[6] = {};
    HMENU menus[3] = {};     // the context menu resources, in NodeKind order
    HMENU shortcuts[3] = {}; // the pop-up of each, shown on a right click
    HCURSOR arrowCursor = nullptr, copyCursor = nullptr, noDropCursor = nullptr,
            busyCursor = nullptr;
    RecordPlace books = {}; // the books in the control's order
    TreeDragRecord drag = {};
    // A refused rename is being told: the in-place editor, losing the focus
    // to the message, ends once more, and that end changes nothing.
    bool tellingRenameRefused = false;
    TreeHistory history;

    BookStore() = default;
    ~BookStore();
    BookStore(const BookStore&) = delete;
    BookStore& operator=(const BookStore&) = delete;
};

// The store of the main window that exists; attached while it does.
BookStore& Store(void);
void AttachBookStore(BookStore* store);
// Makes TreeControl (id 2) in owner with its images, context menus and
// cursors, for this store.
HWND CreateBookStore(BookStore* store, HWND owner);
// The images of the shared image list, a closed and an open one per kind.
enum TreeImage : int {
    IMAGE_BOOK = 0,
    IMAGE_BOOK_OPEN = 1,
    IMAGE_SECTION = 2,
    IMAGE_SECTION_OPEN = 3,
    IMAGE_NOTE = 4,
    IMAGE_NOTE_OPEN = 5,
};

// The closed image of the items of a kind; its open image follows it.
inline int KindImage(NodeKind kind)
{
    return IMAGE_BOOK + 2 * kind;
}

// A book's record, shown last among the books (not sorted). NULL when
// memory runs out.
BookRecord* InsertBookItem(const char* title, const char* description, const char* filePath,
                           DWORD fileSize, INT32 hasPassword, const PasswordKey& key,
                           const SYSTEMTIME& savedTime);
// Shows a book's record, linked nowhere, with every record below it, the book
// last among the books (not sorted); its children get items when it expands.
// False when its item cannot be made: then no record of the book is left.
bool InsertBookRecord(BookRecord* book);
// A section or note with a record of its own (text copied, an empty one
// too; NULL for none) as the last child of parent, shown when the parent's
// children are. Does not sort. NULL, with nothing left behind, when memory
// runs out.
NodeRecord* InsertNodeItem(NodeRecord* parent, NodeKind kind, const char* title, const char* text);
// Sets the record's title (cut to RENAME_LIMIT bytes) and its item's text.
// Does not sort. False, with both as they were, when memory ran out.
bool SetItemTitle(NodeRecord* record, const char* title);
// The same with a title the record had, whole (at most 258 bytes).
bool RestoreItemTitle(NodeRecord* record, const char* title);
// Frees the record and every record below it, with the items showing them.
void DeleteSubtree(NodeRecord* record);
// Takes the section or note out of the tree with its items; the record keeps
// its branch, linked nowhere.
void TakeOutSubtree(NodeRecord* record);
// Links such a branch back under parent right after previous (NULL: first),
// shown closed where the parent's children are; the siblings are not sorted.
// False, with the branch still out, when the control has no room.
bool PutBackSubtree(NodeRecord* parent, NodeRecord* previous, NodeRecord* record);
// TreeControl deleted an item: its record is no longer shown.
void OnItemDeleted(const NMTREEVIEWA* deletion);
// Frees the records of every book (the store's end, once the items are gone).
void DiscardAllRecords(BookStore& store);
// Makes the items of a shown record's children, in the records' order;
// false, with none made, when the control has no room for them.
bool ShowChildren(NodeRecord* record);
// Collapses the record's item and takes its children's items away.
void HideChildren(NodeRecord* record);
// Shows the record's children and expands its item.
bool ExpandRecord(NodeRecord* record);
// The record's item, its closed ancestors expanded as the user would, only
// that path filled; NULL when an item could not be made.
HTREEITEM ShowRecord(NodeRecord* record);
// What a TVN_ITEMEXPANDING or TVN_ITEMEXPANDED reports: TVE_COLLAPSE or TVE_EXPAND.
inline UINT ExpandAction(const NMTREEVIEWA* change)
{
    return change->action & (TVE_COLLAPSE | TVE_EXPAND);
}
// TVN_GETDISPINFO: whether a book or section shows its button.
void AnswerChildrenQuestion(NMTVDISPINFOA* info);
NodeKind SelectedKind(void);
// Whether candidate is one of the record's ancestors (never for NULL).
bool IsAncestor(const NodeRecord* record, const NodeRecord* candidate);
bool AnyBookModified(void);
// Puts the children of parent (NULL: the books) in CompareNodes' order, an
// equal pair as it stood; the control, where it shows them, takes the
// records' new order.
void SortChildren(NodeRecord* parent);
int CALLBACK CompareNodes(LPARAM first, LPARAM second, LPARAM unused);

// tree/treeitems.cpp: small readers of TreeControl items.
NodeRecord* ItemRecord(HTREEITEM item); // NULL when the item has none
HTREEITEM SelectedItem(void);
NodeRecord* SelectedRecord(void);                  // the selected item's record, NULL for none
HTREEITEM NextItem(HTREEITEM item, UINT relation); // TVM_GETNEXTITEM
// Shows the record (expanding its ancestors as the user would) and selects
// it; false when it could not be shown or the selection stayed.
bool SelectRecord(NodeRecord* record);

// The first book's record, in TreeControl's order (NULL when none is open);
// the records link the rest (books/records.h), so walks over them send the
// control no message at all.
NodeRecord* FirstBookRecord(void);

// ---------------------------------------------------------------------------
// tree/treeedit.cpp and tree/treenotify.cpp: adding, deleting, renaming,
// TreeControl's notifications
// ---------------------------------------------------------------------------
void AddSection(HWND window);
void AddNote(HWND window);
void DeleteSelected(HWND window);
// The Yes/No/Cancel question, owned by owner, before an item is deleted
// (ASK_DELETE) or a modified book is closed (ASK_SAVE); the answer.
#define ASK_DELETE 1
#define ASK_SAVE 2
int AskAboutItem(HWND owner, const NodeRecord* record, int mode);
void RenameSelected(HWND window);
LRESULT OnTreeNotify(HWND window, NMHDR* header);
// WM_CONTEXTMENU of the main window: Shift+F10 or the menu key on the tree
// opens the selected item's context menu at the item.
LRESULT OnMainContextMenu(HWND window, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------
// tree/treedrag.cpp: drag and drop
// ---------------------------------------------------------------------------

LRESULT OnTreeBeginDrag(HWND window, NMTREEVIEWA* info);
LRESULT OnTreeDragMove(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT OnTreeDrop(HWND window, WPARAM wParam, LPARAM lParam);
void CancelTreeDrag(void);

// ---------------------------------------------------------------------------
// tree/mirror.cpp: the books and sections of the records in a dialog's tree
// ---------------------------------------------------------------------------
// Fills dialogTree with the books, and below them the sections TreeControl
// shows expanded, with their titles, images, expanded and selected states;
// each mirror item's parameter is the record it stands for. Other branches
// are filled as the user expands them (MirrorNotify).
void MirrorBooksAndSections(HWND dialogTree);
// WM_NOTIFY of a dialog with a mirror tree: a branch expanding is filled, a
// branch collapsing emptied. True when the notification was the mirror's.
bool MirrorNotify(HWND dialogTree, const NMHDR* header);
// The record of the mirror item selected in dialogTree, NULL for none.
NodeRecord* MirrorSelection(HWND dialogTree);

// ---------------------------------------------------------------------------
// tree/movecopy.cpp, tree/destinationdialog.cpp, tree/copysubtree.cpp:
// moving and copying sections and notes
// ---------------------------------------------------------------------------
LRESULT MoveSelected(HWND window, WPARAM wParam, LPARAM lParam); // 133, 143, 202
LRESULT CopySelected(HWND window, WPARAM wParam, LPARAM lParam); // 134, 144, 203
// DestinationDialog, owned by owner; move 1 moves, 0 copies. 1 when done.
INT_PTR DestinationDialog(HWND owner, int move);

// The three rules a destination must keep, in order: not the source, not the
// source's parent, not inside the source. The first broken one is shown as a
// warning owned by owner, with the move or the copy text; false then.
bool CheckNesting(HWND owner, const NodeRecord* source, const NodeRecord* destination, bool move);
// Copies the source under the destination and, for a move, takes the source
// out (kept by the history for an undo); marks the books concerned. A copy that would nest its book
// too deep or finds no memory shows why, owned by owner, changes nothing and gives false.
bool MoveOrCopyItem(HWND owner, NodeRecord* source, NodeRecord* destination, bool move);

enum CopyResult { Copied, CopyTooDeep, CopyNoMemory };
// A deep copy of the record first with its descendants (and, unless single,
// its following siblings with theirs) as children of into. The
// copies share nothing with their sources, start collapsed and unselected,
// every level in CompareNodes order. CopyTooDeep when an item
// would lie deeper than kDeepestEntryDepth in its book; on any failure
// nothing is left of the copy. firstCopy, when given, gets the copy of first.
CopyResult CopySubtree(const NodeRecord* first, NodeRecord* into, bool single,
                       NodeRecord** firstCopy = nullptr);

// ---------------------------------------------------------------------------
// tree/search.cpp, tree/searchresults.cpp and tree/searchdialog.cpp:
// searching the open books (the substring test in platform/searchmatch.portable.cpp)
// ---------------------------------------------------------------------------
#define SEARCH_TEXT_LIMIT 50
#define SEARCH_TEXT_BUFFER (SEARCH_TEXT_LIMIT + 1)

struct TextFold; // platform/textfold.h

// Where the walk of a search is: the titles of the ancestors of the items
// being visited, each followed by a backslash, grown as the walk goes down
// and cut back as it climbs, so that a row's location costs nothing to make;
// starts holds where each level's title begins. stored says that the path
// as it stands is the last row's location already.
struct SearchLocation {
    char* path = nullptr;
    size_t size = 0;
    size_t length = 0;
    std::vector<size_t> starts;
    bool stored = false;
};

// A result row: the record found and where its location starts in the
// results' location texts.
struct SearchRow {
    NodeRecord* record;
    size_t location;
};

// The rows of the result list, which keeps none itself (owner data) and asks
// for what it draws. Rows of one place share its location text. The widest
// title is measured as each row goes in, in the list's font; what the list
// gives column 0 for its header and for a row with an empty title is
// measured once, while it has no rows.
struct SearchResults {
    std::vector<SearchRow> rows;
    std::vector<char> locations; // each one followed by its terminator
    int widestTitle = 0;
    int headerWidth = 0;
    int bareRowWidth = 0;
    // While rows go in: a device context holding the list's font, and the
    // width of each one-byte character in it.
    HDC measure = nullptr;
    HGDIOBJ previousFont = nullptr;
    int byteWidths[256] = {};
};

// What one search looks for, where its rows go, and where its walk is.
struct SearchQuery {
    char typed[SEARCH_TEXT_BUFFER];          // as the user typed it
    unsigned char upper[SEARCH_TEXT_BUFFER]; // upper-cased by the user's locale
    size_t length;
    bool caseSensitive; // for texts; titles are always matched without regard to case
    bool inTitles;
    bool inTexts;
    SearchResults* results;
    SearchLocation location;
};

// BeginSearch upper-cases the query's text as the search folds the texts;
// EndSearch frees what the search kept between its rows.
void BeginSearch(SearchQuery* query);
void EndSearch(SearchQuery* query);
// The search's folding: CharUpperA's answer for each character.
const TextFold& SearchFoldTable(void);
// Appends a result row for every item at or below first (pre-order) whose
// title or text holds the query's text, each item once. False when memory
// ran out: the search stops there and the rows found so far stay.
bool SearchSubtree(NodeRecord* first, SearchQuery& query);

// The result list's rows (tree/searchresults.cpp). The list is sized to its
// headers while it has no rows, and the widths it gives column 0 kept.
void SizeEmptyResultColumns(HWND list, SearchResults* results);
// No rows, in the list and in the results.
void ClearSearchResults(HWND list, SearchResults* results);
// Ready to measure the titles of the rows that go in; EndSearchRows tells the
// list how many rows there are and sizes the columns: column 0 to its
// header or the widest title with its image, whichever is wider, and
// column 1 to fill the rest of the list.
void BeginSearchRows(HWND list, SearchResults* results);
void EndSearchRows(HWND list, SearchResults* results);
// A row for the record at the walk's location, its title given; false, with
// no row added, when memory ran out.
bool AppendSearchRow(SearchResults* results, NodeRecord* record, const char* title,
                     SearchLocation& location);
// LVN_GETDISPINFOA: the title and image, or the location, of the row asked for.
void ShowSearchRow(const SearchResults& results, NMLVDISPINFOA* request);
// LVN_ODFINDITEM: the first row from start on (round to the top when wrap is
// set) whose title begins with text, or is text when partial is not set,
// without regard to case; -1 for none.
int FindSearchRow(const SearchResults& results, int start, const char* text, bool partial,
                  bool wrap);

LRESULT SearchBooks(HWND window, WPARAM wParam, LPARAM lParam); // 103
INT_PTR SearchDialog(HWND owner); // dialog 3, modal; SearchBooks opens it
// The record of a row of the open search dialog's result list, NULL for none.
NodeRecord* SearchRowRecord(HWND dialog, int row);
