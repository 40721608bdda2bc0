#!/usr/bin/env bash
# What only root sets up for the Wine tests (scripts/wine-tests.sh calls it).
#   scripts/root-setup.sh user           makes the unprivileged test user qytest when it is
#                                        missing, gives it the build's Windows tree and its Wine
#                                        folders, and prints the user the tests run as (root
#                                        when qytest cannot reach the build)
#   scripts/root-setup.sh mount USER NAME...
#                                        a 1 MiB tmpfs for each NAME at build/full-drive/NAME,
#                                        owned by USER; exits 1 (and mounts none) when that
#                                        cannot be done here
#   scripts/root-setup.sh unmount        takes them all down again
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh

drives=$QY_BUILD/full-drive
[ "$(id -u)" -eq 0 ] || { echo "root-setup: only root sets up the test user and the drives" >&2; exit 1; }

unmount_drives()
{
    local drive
    for drive in "$drives"/*/; do
        mountpoint -q "$drive" || continue
        umount "$drive" 2>/dev/null || umount -l "$drive" 2>/dev/null || true
    done
}

case ${1:-} in
user)
    user=qytest
    id -u "$user" >/dev/null 2>&1 ||
        useradd --system --user-group --no-create-home --shell /usr/sbin/nologin "$user"
    home=$QY_BUILD/wine/home-$user
    mkdir -p "$home" "$QY_BUILD/wine/template-$user" "$QY_BUILD/wine/tests-$user"
    chown -R "$user:" "$home" "$QY_BUILD/wine/template-$user" "$QY_BUILD/wine/tests-$user" \
        "$QY_BUILD/windows"
    if setpriv --reuid="$user" --regid="$user" --init-groups \
        test -w "$QY_BUILD/windows" -a -w "$QY_BUILD/wine/template-$user"; then
        echo "$user"
    else
        echo "root-setup: $user cannot reach $QY_BUILD; the tests run as root," \
             "and the read-only file tests skip" >&2
        echo root
    fi
    ;;
mount)
    user=${2:?"root-setup.sh mount USER NAME..."}
    shift 2
    mountpoint -q "$drives" && umount "$drives"
    unmount_drives
    mkdir -p "$drives"
    for name in "$@"; do
        mkdir -p "$drives/$name"
        if ! mount -t tmpfs -o "size=1m,uid=$(id -u "$user"),mode=0777" tmpfs "$drives/$name"; then
            unmount_drives
            exit 1
        fi
    done
    ;;
unmount)
    unmount_drives
    ;;
*)
    echo "usage: scripts/root-setup.sh user | mount USER NAME... | unmount" >&2
    exit 2
    ;;
esac
