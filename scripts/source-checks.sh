#!/usr/bin/env bash
# The checks of the sources, before anything is built: the format
# (.clang-format), the findings of clang-tidy (.clang-tidy, over the Windows
# build's compile commands, which it configures when missing), and the
# folders' layering. Exits non-zero when any check fails.
#   scripts/source-checks.sh
set -euo pipefail
cd "$(dirname "$0")/.."

failed=0
mapfile -t sources < <(find organiser tests qybook $([ -d guide ] && echo guide) \
                            \( -name '*.cpp' -o -name '*.h' \) | sort)
if clang-format --dry-run -Werror "${sources[@]}"; then
    echo "format: ${#sources[@]} files as .clang-format wants them"
else
    echo "format: the files above are off; clang-format -i FILE puts one right" >&2
    failed=1
fi

# The layers, bottom up: the platform helpers and the resource ids; the book
# model (records, codec, book files) and the settings; the note editor with
# its note session; the tree view, which asks the session to show a record
# and to commit; the shell. No file includes a header of a higher layer, nor
# of another folder in its own layer.
declare -A layer=([platform]=0 [resources]=0 [books]=1 [settings]=1 [editor]=2 [tree]=3 [shell]=4)
layered=0
crossed=0
while IFS=: read -r file included; do
    from=${file#organiser/}
    from=${from%%/*}
    to=${included%%/*}
    if [ -z "${layer[$from]:-}" ] || [ -z "${layer[$to]:-}" ]; then
        echo "layers: $file includes $included, and one of the folders has no layer" >&2
        crossed=1
    elif [ "${layer[$to]}" -gt "${layer[$from]}" ]; then
        echo "layers: $file ($from) includes $included ($to, a higher layer)" >&2
        crossed=1
    elif [ "${layer[$to]}" -eq "${layer[$from]}" ] && [ "$to" != "$from" ]; then
        echo "layers: $file ($from) includes $included ($to, beside it in its layer)" >&2
        crossed=1
    fi
    layered=$((layered + 1))
done < <(grep -oE '^#include "[^"]+/[^"]+"' organiser/*/*.cpp organiser/*/*.h organiser/*/*.inl |
         sed -E 's/:#include "/:/; s/"$//')
if [ "$crossed" = 0 ]; then
    echo "layers: $layered includes, none from a lower folder into a higher one"
else
    failed=1
fi

# clang-tidy reads the cross build's flags; the mingw C++ headers are named
# for it, since it does not find them from the compiler's name alone.
[ -f build/windows/compile_commands.json ] || cmake --preset windows >/dev/null
gcc_folder=$(ls -d /usr/lib/gcc/i686-w64-mingw32/*-posix | sort -V | tail -n 1)
mapfile -t tidied < <(ls organiser/*/*.cpp $([ -d guide ] && echo guide/*.cpp))
if printf '%s\n' "${tidied[@]}" |
    xargs -P "$(nproc)" -n 4 clang-tidy-14 -p build/windows --quiet \
        --extra-arg=--target=i686-w64-windows-gnu \
        --extra-arg=-isystem"$gcc_folder/include/c++" \
        --extra-arg=-isystem"$gcc_folder/include/c++/i686-w64-mingw32" \
        >build/clang-tidy.log 2>&1; then
    echo "clang-tidy: ${#tidied[@]} files without a finding"
else
    grep -E 'warning:|error:' build/clang-tidy.log >&2 || cat build/clang-tidy.log >&2
    echo "clang-tidy: the findings above (all of it in build/clang-tidy.log)" >&2
    failed=1
fi
exit "$failed"
