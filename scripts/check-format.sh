#!/usr/bin/env bash
# Fails when a C++ source of the tree is not laid out as .clang-format says; `clang-format -i`
# on the files it names mends them.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.h' '*.cpp' | xargs -0 clang-format --dry-run -Werror
echo "format: $(git ls-files -- '*.h' '*.cpp' | wc -l) files as .clang-format says"
