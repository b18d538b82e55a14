#!/usr/bin/env bash
# Registers zorv with the session bus and asks it for one lookup the way a billing program
# does (kes-lookup). Without a session bus it runs inside a private one (dbus-run-session).
# Without a display the lookup window runs off-screen, takes the first billable result of the
# search and confirms it.
#   scripts/run-lookup.sh PROGRAM_DIR OPERATION [TEXT...]
set -euo pipefail

prog=$(cd "${1:?program directory}" && pwd)
shift
"$prog/zorv" -RegServer

# Inside a bus of our own, the bus's and the server's messages go to a log, not the screen.
private_bus() {
  local log="${TMPDIR:-/tmp}/kes-run-lookup.log"
  exec 3>&2
  if dbus-run-session -- bash -c '"$@" 2>&3' kes-lookup "$prog/kes-lookup" "$@" 2>"$log"; then
    return 0
  fi
  echo "(messages of the bus and the server: $log)" >&2
  return 1
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: the lookup window runs off-screen, takes the first billable result and confirms it."
  # A bus of our own, so that the server it starts gets these settings.
  export QT_QPA_PLATFORM=offscreen KES_LOOKUP_AUTOCONFIRM=1
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
  fi
  private_bus "$@"
elif [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  private_bus "$@"
else
  exec "$prog/kes-lookup" "$@"
fi
