// The umbrella header every file of the organiser includes: the platform,
// the resource ids and what each subsystem offers the others. Each
// declaration lives in the header of the subsystem that owns it.
#pragma once

#include "platform/platform.h"

#include "resources/resource.h"

#include "books/books.h"
#include "platform/owners.h"
#include "tree/tree.h"
#include "editor/editor.h"
#include "shell/shell.h"
