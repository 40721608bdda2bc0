// The book store of the main window: TreeControl made with its images,
// context menus and drag cursors, and all of them freed with the store.
#include "tree/tree.h"

#include "platform/ui.h"
#include "resources/resource.h"

#define TREE_STYLE                                                                                 \
    (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | WS_VSCROLL |          \
     WS_HSCROLL | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS |               \
     TVS_SHOWSELALWAYS)

static BookStore* Attached;

BookStore& Store(void)
{
    return *Attached;
}

void AttachBookStore(BookStore* store)
{
    Attached = store;
}

BookStore::~BookStore()
{
    DiscardAllRecords(*this);
    if (images)
        ImageList_Destroy(images);
    for (HMENU menu : menus)
        if (menu)
            DestroyMenu(menu);
}

static HCURSOR LoadOwnCursor(int resource)
{
    return LoadCursorA(ProgramInstance(), MAKEINTRESOURCEA(resource));
}

// The context menus 2 to 4, one per kind, in NodeKind order.
static const int ContextMenus[] = {IDM_SHORTCUT_BOOK, IDM_SHORTCUT_SECTION, IDM_SHORTCUT_NOTE};
static_assert(sizeof ContextMenus / sizeof ContextMenus[0] == KIND_NOTE + 1, "one menu per kind");

// Icons 10 to 15 in order: book, open book, section, open section, note, open note.
static void CreateTreeImages(BookStore* store)
{
    store->images = ImageList_Create(16, 16, ILC_MASK, 0, 2);
    for (int i = 0; i < 6; ++i) {
        store->icons[i] = LoadIconA(ProgramInstance(), MAKEINTRESOURCEA(IDI_BOOK + i));
        ImageList_ReplaceIcon(store->images, -1, store->icons[i]);
    }
}

HWND CreateBookStore(BookStore* store, HWND owner)
{
    store->owner = owner;
    for (int kind = KIND_BOOK; kind <= KIND_NOTE; ++kind) {
        store->menus[kind] = LoadMenuA(ProgramInstance(), MAKEINTRESOURCEA(ContextMenus[kind]));
        store->shortcuts[kind] = GetSubMenu(store->menus[kind], 0);
    }
    store->arrowCursor = LoadCursorA(nullptr, IDC_ARROW);
    store->copyCursor = LoadOwnCursor(IDCUR_COPY);
    store->noDropCursor = LoadOwnCursor(IDCUR_NODROP);
    store->busyCursor = LoadOwnCursor(IDCUR_BUSY);
    CreateTreeImages(store);
    store->tree =
        CreateWindowExA(WS_EX_CLIENTEDGE, WC_TREEVIEWA, "", TREE_STYLE, 0, 0, 200, CW_USEDEFAULT,
                        owner, (HMENU)IDC_TREE, ProgramInstance(), nullptr);
    SendMessageA(store->tree, TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)store->images);
    return store->tree;
}
