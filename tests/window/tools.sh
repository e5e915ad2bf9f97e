# Shared by the window tests: a missing tool skips loudly, and fails under CI.
need_tools() {
  local missing=()
  for tool in "$@"; do command -v "$tool" >/dev/null 2>&1 || missing+=("$tool"); done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  if [[ "${CI:-}" == "true" ]]; then
    echo "FAIL: missing ${missing[*]} (scripts/install-deps installs them)" >&2
    exit 1
  fi
  echo "SKIP: missing ${missing[*]} (scripts/install-deps installs them)" >&2
  exit 77
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
