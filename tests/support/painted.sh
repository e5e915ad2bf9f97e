# Sourced by the test scripts that show Form1 on a screen of their own; the caller defines fail.

# Waits until Form1's first paint has reached the screen: the point X,Y of it, inside ListBox1, which
# paints white while empty, is no longer the dark of a screen where no window is drawn yet. The
# command SHOT... writes a screenshot to FILE, anew for each look. A screenshot taken sooner would
# differ from every later one, and a test that an action changed the list would pass on that alone.
# Under software emulation the paint takes seconds: gives up after LIMIT seconds. FILE is then the
# window as first drawn.
# Usage: wait_painted LIMIT X Y FILE SHOT...
wait_painted() {
  local limit=$1 x=$2 y=$3 file=$4 white=
  shift 4
  for _ in $(seq 1 $((limit * 5))); do
    "$@" 2>/dev/null && white=$(convert "$file" -format "%[fx:p{$x,$y}.intensity > 0.9]" info: 2>/dev/null)
    [[ $white == 1 ]] && return 0
    sleep 0.2
  done
  fail "Form1 was not painted within $limit s (the point $x,$y of the screen stayed dark)"
}
