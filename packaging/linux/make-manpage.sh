#!/usr/bin/env bash
# Makes brisvane-cli's manual page from its own help texts, so the page never
# drifts from the program: the top-level help through help2man, then one
# section per command with that command's --help as it prints it.
# Usage: make-manpage.sh PATH/TO/brisvane-cli OUT.1.gz
set -euo pipefail
cli=${1:?usage: make-manpage.sh BRISVANE_CLI OUT.1.gz}
out=${2:?usage: make-manpage.sh BRISVANE_CLI OUT.1.gz}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

commands=$("$cli" --help | sed -n '/^Commands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }')
[ -n "$commands" ] || { echo "make-manpage: no commands in '$cli --help'" >&2; exit 1; }

{
  echo '[COMMANDS]'
  for command in $commands; do
    echo ".SS $command"
    echo '.nf'
    # Lines starting with a dot or a quote would read as requests to roff.
    "$cli" "$command" --help | sed -e 's/\\/\\e/g' -e "s/^[.']/\\\\\&&/"
    echo '.fi'
  done
  echo '[SEE ALSO]'
  echo '.BR brisvane (1),'
  echo 'the window over the same engine;'
  echo '/usr/share/doc/brisvane/README.md describes both.'
} >"$work/commands.h2m"

LC_ALL=C.UTF-8 help2man --no-info --no-discard-stderr --section=1 \
  --name='collect Mercari listings into a CSV file from the command line' \
  --include="$work/commands.h2m" "$cli" >"$work/page.1"
gzip -9n <"$work/page.1" >"$out"
