# Shared by the smoke tests under a virtual X server (sourced).
# Prints the id of the first window whose title is exactly $1, waiting up to 20 s for it.
find_window_named() {
  local w
  for _ in $(seq 100); do
    w=$(xdotool search --name "^$1\$" 2> /dev/null | head -n 1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.2
  done
  return 1
}
