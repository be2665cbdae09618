# Sourced first by the Windows test scripts: stop at the first failed command,
# and never silently. A failure that ends the script (a command substitution
# included, and inside functions) names the command, where it stood and its
# status; the command's own output went to the test's output already, or the
# script prints the file that holds it.
set -Eeuo pipefail
report_failure() {
  local status=$?
  echo "$(basename "${BASH_SOURCE[1]}"):${BASH_LINENO[0]}: '$BASH_COMMAND' failed with status $status" >&2
}
trap report_failure ERR
