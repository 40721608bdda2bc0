// placeholder until its change lands
#include "quillory.h"

HTREEITEM InsertBookItem(const char*, const char*, const char*, DWORD, INT32, const PasswordKey&, const SYSTEMTIME&) { return NULL; }
HTREEITEM InsertTreeItem(HWND, HTREEITEM, HTREEITEM, UINT, const char*, int, int, LPARAM) { return NULL; }
NodeRecord* NewNodeRecord(HTREEITEM, NodeKind, const char*) { return NULL; }
void FreeSubtreeRecords(HTREEITEM, HTREEITEM) {}
void DeleteSubtree(HTREEITEM) {}
HTREEITEM OwningBookItem(HWND, HTREEITEM) { return NULL; }
NodeKind SelectedKind(void) { return KIND_NONE; }
bool IsAncestor(HTREEITEM, HTREEITEM) { return false; }
bool AnyBookModified(void) { return false; }
void MarkBookModified(HTREEITEM) {}
void SortChildren(HWND, HTREEITEM) {}
int CALLBACK CompareNodes(LPARAM, LPARAM, LPARAM) { return -1; }
void StoreNodeText(NodeRecord*) {}
void CommitTextBox(void) {}
void ShowNodeText(NodeRecord*) {}
void OnSelectionChanged(NMTREEVIEWA*) {}
NodeRecord* ItemRecord(HTREEITEM) { return NULL; }
BookRecord* BookOf(HTREEITEM) { return NULL; }
bool ItemTitle(HTREEITEM, char title[TITLE_BUFFER]) { title[0] = 0; return false; }
HTREEITEM SelectedItem(void) { return NULL; }
HTREEITEM NextItem(HTREEITEM, UINT) { return NULL; }
