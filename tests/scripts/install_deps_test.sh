#!/usr/bin/env bash
# scripts/install-deps.sh run with stand-ins for dpkg-query, apt-get, sudo and id as the only
# commands on its PATH: with nothing missing it runs no apt and needs no root; a missing package
# is installed, exactly it, by apt with a lock timeout, as root or through sudo; where it cannot
# be, the script names it with the command that installs it and fails. Last, the real dpkg of
# this machine, where the set-up has run, reports every listed package installed: no name in
# the lists is a virtual one, which dpkg would never report.
set -euo pipefail
script=${1:?usage: install_deps_test.sh PATH/TO/install-deps.sh}
T=$(mktemp -d /tmp/nubo-install-deps.XXXXXX)
trap 'rm -rf "$T"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  echo "--- its output:" >&2
  echo "$output" >&2
  failures=$((failures + 1))
}

# The stand-ins use bash's own builtins only. Their state, in $STATE: the packages this machine
# lacks (missing), the user id (uid), whether sudo lets the user in without a password
# (sudo-free), whether apt's installs fail to reach dpkg (apt-installs-nothing), and each apt-get
# call as a line (calls).
mkdir "$T/bin" "$T/real"
stand_in() {
  printf '#!%s\n%s\n' "$BASH" "$2" >"$T/$1"
  chmod +x "$T/$1"
}
stand_in bin/dpkg-query '
status=0
missing=" $(<"$STATE/missing") "
for name in "$@"; do
  [[ $name == -* ]] && continue
  if [[ $missing == *" $name "* ]]; then
    echo "dpkg-query: no packages found matching $name" >&2
    status=1
  else
    echo "$name install ok installed"
  fi
done
exit $status'
stand_in bin/apt-get '
echo "${VIA:-}apt-get $*" >>"$STATE/calls"
if [[ " $* " == *" install "* && ! -e $STATE/apt-installs-nothing ]]; then
  missing=" $(<"$STATE/missing") "
  for name in "$@"; do missing=${missing// $name / }; done
  echo "$missing" >"$STATE/missing"
fi'
stand_in bin/id '[ "$1" = -u ] && echo "$(<"$STATE/uid")"'
stand_in sudo '
if [ "$1" = -n ]; then
  [ -e "$STATE/sudo-free" ]
  exit
fi
while [[ $1 == *=* ]]; do export "$1"; shift; done
VIA="sudo " exec "$@"'

# install UID SUDO "MISSING" [ARGUMENTS...]: runs the script as user UID, with SUDO "none",
# "password" (no way in without one) or "free", on a machine that lacks MISSING, its standard
# input no terminal. Sets status, output and calls.
install() {
  local uid=$1 sudo=$2 missing=$3
  shift 3
  rm -rf "$T/state" "$T/bin/sudo"
  mkdir "$T/state"
  echo "$uid" >"$T/state/uid"
  echo "$missing" >"$T/state/missing"
  : >"$T/state/calls"
  [ "$sudo" = none ] || cp "$T/sudo" "$T/bin/sudo"
  [ "$sudo" != free ] || touch "$T/state/sudo-free"
  [ -z "${APT_INSTALLS_NOTHING:-}" ] || touch "$T/state/apt-installs-nothing"
  status=0
  output=$(STATE=$T/state PATH=${EXTRA_PATH:+$EXTRA_PATH:}$T/bin "$BASH" "$script" "$@" </dev/null 2>&1) || status=$?
  calls=$(<"$T/state/calls")
}

apt="apt-get -o DPkg::Lock::Timeout=600"

# --- Nothing missing: no apt, no sudo, whoever runs it ----------------------------------------
for user in "0 none" "1000 none" "1000 password"; do
  for set in build test; do
    install $user "" $set
    [ "$status" = 0 ] && [ -z "$calls" ] && [ -z "$output" ] \
      || fail "nothing missing, user and sudo $user, $set: exit $status, apt calls: ${calls:-none}"
  done
done

# --- Missing packages, installed by apt with its lock timeout --------------------------------
install 0 none "file dpkg-dev" test
[ "$status" = 0 ] && [ "$calls" = "$apt update -qq
$apt install -y -qq --no-install-recommends file dpkg-dev" ] \
  || fail "root, file and dpkg-dev missing: exit $status, apt calls: ${calls:-none}"

install 1000 free "sway" test
[ "$status" = 0 ] && [ "$calls" = "sudo $apt update -qq
sudo $apt install -y -qq --no-install-recommends sway" ] \
  || fail "user with sudo, sway missing: exit $status, apt calls: ${calls:-none}"

# A package of the tests only is none of the program's.
install 0 none "sway" build
[ "$status" = 0 ] && [ -z "$calls" ] || fail "root, sway missing, build: exit $status, apt calls: ${calls:-none}"

# --- Missing packages that cannot be installed: named, with the command ---------------------
install 1000 none "file dpkg-dev" test
[ "$status" != 0 ] && [ -z "$calls" ] \
  && [[ $output == *"missing Debian packages: file dpkg-dev"* ]] \
  && [[ $output == *"  apt-get install --no-install-recommends file dpkg-dev"* ]] \
  || fail "user without sudo, file and dpkg-dev missing: exit $status, apt calls: ${calls:-none}"

install 1000 password "qt6-svg-dev" build
[ "$status" != 0 ] && [ -z "$calls" ] \
  && [[ $output == *"missing Debian packages: qt6-svg-dev"* ]] \
  && [[ $output == *"  sudo apt-get install --no-install-recommends qt6-svg-dev"* ]] \
  || fail "user whose sudo wants a password, no terminal, qt6-svg-dev missing: exit $status, apt calls: ${calls:-none}"

# An install that dpkg does not see afterwards (as a virtual name's would be) is a failure.
APT_INSTALLS_NOTHING=1 install 0 none "sox" test
[ "$status" != 0 ] && [[ $output == *"still does not report installed: sox"* ]] \
  || fail "root, sox missing and still missing after apt: exit $status"

# --- The lists against this machine's own dpkg --------------------------------------------------
ln -s "$(command -v dpkg-query)" "$T/real/dpkg-query"
EXTRA_PATH=$T/real install 1000 none "" test
[ "$status" = 0 ] && [ -z "$calls" ] \
  || fail "with the real dpkg-query, after the set-up, packages counted missing (or virtual names): exit $status"

if [ "$failures" -ne 0 ]; then
  echo "$failures cases failed" >&2
  exit 1
fi
echo "all cases passed"
