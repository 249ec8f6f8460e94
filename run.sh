#!/usr/bin/env bash
# Builds Tolvix and starts it with its database beside the executable.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
bin=build/bin
# A new database only where none exists: a shop's data is never overwritten.
[ -e "$bin/TrovinClientBank.mdb" ] || "$bin/tolvix-newdb" "$bin/TrovinClientBank.mdb"
[ -f "app/用户指南(Tolvix).txt" ] && cp -n "app/用户指南(Tolvix).txt" "$bin/" || true
exec "$bin/tolvix" "$@"
