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

commands=$("$cli" --help | sed -n '/^コマンド:/,/^$/p' | awk 'NR > 1 && /^  [a-z]/ { print $1 }')
[ -n "$commands" ] || { echo "make-manpage: no commands in '$cli --help'" >&2; exit 1; }

{
  echo '[コマンドごとの説明]'
  for command in $commands; do
    echo ".SS $command"
    echo '.nf'
    # Lines starting with a dot or a quote would read as requests to roff.
    "$cli" "$command" --help | sed -e 's/\\/\\e/g' -e "s/^[.']/\\\\\&&/"
    echo '.fi'
  done
  echo '[SEE ALSO]'
  echo '.BR brisvane (1)'
  echo '（同じ処理のウィンドウ版）。両方の説明は /usr/share/doc/brisvane/README.md にあります。'
} >"$work/commands.h2m"

help2man --locale=C.UTF-8 --no-info --no-discard-stderr --section=1 \
  --name='collect Mercari listings into a CSV file from the command line' \
  --include="$work/commands.h2m" "$cli" >"$work/page.1.in"
# Japanese has no spaces between words: the help's line breaks inside a
# sentence must not become spaces (a line that ends and one that starts with a
# wide character are joined by \c, outside the .nf blocks that keep the help as
# printed), and lines are set flush left, not stretched at their few spaces.
perl -CSD -e '
  my @lines = <STDIN>;
  my $wide = qr/[\x{2E80}-\x{9FFF}\x{F900}-\x{FAFF}\x{FF00}-\x{FFEF}]/;
  my $kept = 0;
  for my $i (0 .. $#lines) {
    $kept = 1 if $lines[$i] =~ /^\.nf/;
    $kept = 0 if $lines[$i] =~ /^\.fi/;
    my $next = $i < $#lines ? $lines[$i + 1] : "";
    $lines[$i] =~ s/($wide)\n\z/$1\\c\n/ if !$kept && $next =~ /^$wide/;
    print $lines[$i];
    print ".ad l\n" if $lines[$i] =~ /^\.TH /;
  }' <"$work/page.1.in" >"$work/page.1"
gzip -9n <"$work/page.1" >"$out"
