#!/usr/bin/env bash
# The installed documentation holds together: every relative link of README.md and docs/*.md in DIR
# leads to a file installed there, and the README links to every page of docs/.
# Usage: doc_links.sh DIR
set -uo pipefail
dir=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
[[ -f $dir/README.md ]] || fail "no README.md in $dir"
pages=("$dir"/docs/*.md)
[[ -f ${pages[0]} ]] || fail "no docs/*.md in $dir"

# [text](target), without an anchor; addresses with a scheme are not files.
targets() { grep -oE '\]\([^)]+\)' "$1" | sed -E 's/^\]\(//; s/\)$//; s/#.*//' | grep -vE '^$|^[a-z]+:'; }

for md in "$dir/README.md" "${pages[@]}"; do
  while IFS= read -r target; do
    [[ -f $(dirname "$md")/$target ]] || fail "${md#"$dir"/} links to $target, which is not installed"
  done < <(targets "$md")
done
readme_targets=$(targets "$dir/README.md")
for page in "${pages[@]}"; do
  grep -qxF "docs/${page##*/}" <<<"$readme_targets" || fail "the README does not link to docs/${page##*/}"
done
echo "documentation: every link leads to an installed file, and the README links to all ${#pages[@]} pages of docs/"
