// What the notebook tree offers the rest of the organiser: the node records,
// the tree store over TreeControl, item editing, dragging, move and copy and
// the search dialog.
#pragma once

#include "books/bookcodec.h"

// ---------------------------------------------------------------------------
// tree/treestore.cpp: records and the tree store
// ---------------------------------------------------------------------------
typedef INT32 NodeKind;
enum : INT32 { KIND_NONE = -1, KIND_BOOK = 0, KIND_SECTION = 1, KIND_NOTE = 2 };

// The images of the shared image list, a closed and an open one per kind.
enum TreeImage : int {
    IMAGE_BOOK = 0,
    IMAGE_BOOK_OPEN = 1,
    IMAGE_SECTION = 2,
    IMAGE_SECTION_OPEN = 3,
    IMAGE_NOTE = 4,
    IMAGE_NOTE_OPEN = 5,
};

// Both records begin with item, kind and the text, so code holding an item's
// parameter reads those without knowing which record it has.
struct BookRecord {
    HTREEITEM item;
    NodeKind kind;
    char* description;
    char filePath[MAX_PATH];
    BYTE modified;
    INT32 hasPassword;
    PasswordKey passwordKey;
    DWORD fileSize;
    SYSTEMTIME savedTime;
    FILETIME writeTime; // of the file as last read or written; zero when not known
};

struct NodeRecord {
    HTREEITEM item;
    NodeKind kind;
    char* text;
};

// Titles are read back with a limit of 259 characters (258 and a terminator).
#define TITLE_BUFFER 260
#define TITLE_LIMIT 259
// A title changed in place is cut to this many bytes.
#define RENAME_LIMIT 50
// A note or description holds at most this many bytes ("32 Kb").
#define NOTE_LIMIT 32766

HTREEITEM InsertBookItem(const char* title, const char* description, const char* filePath,
                         DWORD fileSize, INT32 hasPassword, const PasswordKey& key,
                         const SYSTEMTIME& savedTime);
HTREEITEM InsertTreeItem(HWND tree, HTREEITEM parent, HTREEITEM insertAfter, UINT mask,
                         const char* title, int image, int selectedImage, LPARAM parameter);
NodeRecord* NewNodeRecord(HTREEITEM item, NodeKind kind, const char* text);
// A section or note with a record of its own (text copied; NULL or "" for
// none) as the last child of parent in TreeControl, with the images of its
// kind. Does not sort. NULL, with nothing left behind, when memory runs out.
HTREEITEM InsertNodeItem(HTREEITEM parent, NodeKind kind, const char* title, const char* text);
void FreeSubtreeRecords(HTREEITEM item, HTREEITEM stopItem);
void DeleteSubtree(HTREEITEM item);
HTREEITEM OwningBookItem(HWND tree, HTREEITEM item);
NodeKind SelectedKind(void);
bool IsAncestor(HTREEITEM item, HTREEITEM candidate);
bool AnyBookModified(void);
void MarkBookModified(HTREEITEM item);
void SortChildren(HWND tree, HTREEITEM parent);
int CALLBACK CompareNodes(LPARAM first, LPARAM second, LPARAM unused);

// Small readers of TreeControl items.
NodeRecord* ItemRecord(HTREEITEM item);       // NULL when the item has none
BookRecord* BookOf(HTREEITEM item);           // the owning book's record
bool ItemTitle(HTREEITEM item, char title[TITLE_BUFFER]);
HTREEITEM SelectedItem(void);
HTREEITEM NextItem(HTREEITEM item, UINT relation); // TVM_GETNEXTITEM

// The books and their branches as records, in TreeControl's order: the
// first book, a record's first child, next sibling and parent (NULL where
// there is none). Walks over these send the control as few messages as the
// store can manage.
NodeRecord* FirstBookRecord(void);
NodeRecord* FirstChildRecord(const NodeRecord* record);
NodeRecord* NextSiblingRecord(const NodeRecord* record);
NodeRecord* ParentRecord(const NodeRecord* record);
// The record's title (at most 258 characters) into title.
void RecordTitle(const NodeRecord* record, char title[TITLE_BUFFER]);

// ---------------------------------------------------------------------------
// tree/textbinding.cpp: TextBox shows the selected item's text
// ---------------------------------------------------------------------------
void StoreNodeText(NodeRecord* record);
void CommitTextBox(void);
void ShowNodeText(NodeRecord* record);
void OnSelectionChanged(NMTREEVIEWA* change);

// ---------------------------------------------------------------------------
// tree/treeedit.cpp and tree/treenotify.cpp: adding, deleting, renaming,
// TreeControl's notifications
// ---------------------------------------------------------------------------
void AddSection(HWND window);
void AddNote(HWND window);
void DeleteSelected(HWND window);
void RenameSelected(HWND window);
LRESULT OnTreeNotify(HWND window, NMHDR* header);

// ---------------------------------------------------------------------------
// tree/treedrag.cpp: drag and drop
// ---------------------------------------------------------------------------
struct TreeDragRecord {
    bool active;
    HTREEITEM sourceItem;
    bool moveMode;
    HIMAGELIST dragImage;
};
extern TreeDragRecord TreeDrag;

LRESULT OnTreeBeginDrag(HWND window, NMTREEVIEWA* info);
LRESULT OnTreeDragMove(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT OnTreeDrop(HWND window, WPARAM wParam, LPARAM lParam);
void CancelTreeDrag(void);

// ---------------------------------------------------------------------------
// tree/mirror.cpp: the books and sections of TreeControl in a dialog's tree
// ---------------------------------------------------------------------------
// Mirrors the run of TreeControl items that starts at first (a book's run is
// the book alone) into dialogTree under parent (NULL for the root): books and
// sections with their titles, images and expanded and selected states, each
// mirror item's parameter the TreeControl item it stands for.
void MirrorBooksAndSections(HWND dialogTree, HTREEITEM first, HTREEITEM parent);

// ---------------------------------------------------------------------------
// tree/movecopy.cpp and tree/search.cpp: commands of later steps
// ---------------------------------------------------------------------------
LRESULT MoveSelectedItem(HWND window, WPARAM wParam, LPARAM lParam); // 133, 143, 202
LRESULT CopySelectedItem(HWND window, WPARAM wParam, LPARAM lParam); // 134, 144, 203
LRESULT SearchBooks(HWND window, WPARAM wParam, LPARAM lParam);      // 103
