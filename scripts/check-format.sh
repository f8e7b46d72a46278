#!/usr/bin/env bash
# Fails when a C++ source of the tree is not laid out as .clang-format says; `clang-format -i`
# on the files it names mends them.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.h' '*.cpp' | xargs -0 clang-format --dry-run -Werror
echo "format: $(git ls-files -- '*.h' '*.cpp' | wc -l) files as .clang-format says"

# The page's JavaScript: Prettier's layout and ESLint's rules, both from npm, pinned in
# backends/web's lock file.
if ! command -v npm >/dev/null; then
    source ./scripts/packages.sh
    ensure_packages nodejs npm
fi
# Installed anew when missing or older than the lock file (a merge that adds a plugin).
if [ ! -x backends/web/node_modules/.bin/eslint ] || [ ! -x backends/web/node_modules/.bin/prettier ] ||
    [ backends/web/package-lock.json -nt backends/web/node_modules/.package-lock.json ]; then
    npm ci --prefix backends/web --no-audit --no-fund --loglevel=error
fi
# `node_modules/.bin/prettier --write FILE` in backends/web mends a file it names.
(cd backends/web && node_modules/.bin/prettier --check --log-level warn '**/*.js' '**/*.mjs')
echo "layout: the page's JavaScript as backends/web/.prettierrc.json says"
(cd backends/web && node_modules/.bin/eslint --max-warnings 0 .)
echo "lint: the page's JavaScript as backends/web/eslint.config.js says"
