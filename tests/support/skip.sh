#!/usr/bin/env bash
# The one rule for a test that cannot run here for want of a tool, a package or a right: outside CI it
# is skipped, loudly, with the reason (CTest's skip code, 77); in CI (CI=true) nothing may be skipped
# so, and it fails.
# Sourced, it defines skip REASON...; run, it applies the rule to its arguments.
skip() {
  if [[ "${CI:-}" == "true" ]]; then
    echo "FAIL: $* (in CI nothing is skipped)" >&2
    exit 1
  fi
  echo "SKIP: $*" >&2
  exit 77
}
if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  skip "$@"
fi
