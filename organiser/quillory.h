// The umbrella header every file of the organiser includes: the platform,
// the resource ids and what each subsystem offers the others. Each
// declaration lives in the header of the subsystem that owns it.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include "resources/resource.h"

#include "tree/tree.h"
#include "shell/shell.h"
#include "books/books.h"
#include "editor/editor.h"
#include "shell/owners.h"
