#!/usr/bin/env bash
# Fails when a source file of src, tests or bench differs from the house style (.clang-format).
# `make format` formats what a branch changed; `make format FILES="..."` formats the files named.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format-14 >/dev/null; then
  echo "check-format: clang-format-14 is not installed (scripts/deps.sh installs it)" >&2
  exit 2
fi
mapfile -t files < <(find src tests bench -type f \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' \
  -o -name '*.h' -o -name '*.hpp' \) | sort)
if [ ${#files[@]} -eq 0 ]; then
  echo "check-format: no sources found under src, tests and bench" >&2
  exit 2
fi
# One file a call, several at once; a file that differs is named on a line of its own.
mapfile -t differ < <(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -I{} \
  sh -c 'clang-format-14 --dry-run --Werror "$1" >/dev/null 2>&1 || echo "$1"' _ {} | sort)
if [ ${#differ[@]} -gt 0 ]; then
  echo "${#differ[@]} files differ from the house style (.clang-format); format them with"
  echo "  make format FILES=\"${differ[*]}\""
  exit 1
fi
echo "Format: ${#files[@]} files in the house style"
