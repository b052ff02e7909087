# Shared by play.sh and test.sh: installs the Debian packages the build needs when missing.
# As root it runs apt-get; otherwise it prints the exact command and stops.
RV_PACKAGES_BUILD="cmake g++ make pkg-config libsdl2-dev libgsm1-dev libpng-dev zlib1g-dev
  libfreetype-dev fonts-dejavu-core fonts-dejavu-extra libfltk1.3-dev libx11-dev"
RV_PACKAGES_TEST="googletest libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils clang
  desktop-file-utils appstream"

rv_missing_packages() {
  local missing=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  echo "$missing"
}

# Packages the game is better with but does without (the demo's espeak-ng voice): installed as
# root when the archive has them, otherwise only named.
rv_install_optional() {
  local missing
  missing=$(rv_missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Optional:$missing (sudo apt-get install -y$missing); going on without."
    return 0
  fi
  (apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null) ||
    echo "Could not install$missing; going on without."
}

rv_install_packages() {
  local missing
  missing=$(rv_missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "These Debian packages are missing. Install them, then run this again:"
    echo "  sudo apt-get update && sudo apt-get install -y$missing"
    exit 1
  fi
  echo "Installing:$missing"
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
}
