#!/usr/bin/env bash
# The question generator is seeded from the clock alone: two starts at the same (faked) time
# show the same first question.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v faketime >/dev/null || fail "faketime is missing"

# A calendar clock that stands still (-f; without it faketime only starts the clock there), while
# the monotonic clock that paces the frames keeps running. faketime is preloaded ahead of a
# sanitizer build's runtime, which must be told to accept that.
run_at() {
  # Both starts brand-new, so both show the first question's guide (an outline round Start).
  rm -f "$E2E_RUN/resources/settings.txt"
  start_program env FAKETIME_DONT_FAKE_MONOTONIC=1 \
    ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" faketime -f "$1"
  xdotool mousemove --window "$E2E_WINDOW" 300 600 # away from everything that reacts to hover
  settle
  screenshot "$2"
  click "${EXIT[@]}"
  wait_exit 5
  [ "$E2E_STATUS" -eq 0 ] || fail "exit status $E2E_STATUS"
}

run_at "2024-05-01 10:00:00" first
run_at "2024-05-01 10:00:00" second

ink=$(count_colour "$(shot first)" 0 0 740 70 30 30 30 20)
[ "$ink" -gt 100 ] || fail "no question line ($ink ink pixels)"
changed=$(differing "$(shot first)" "$(shot second)" 0 0 740 665)
[ "$changed" -eq 0 ] || fail "the same clock gave another question ($changed pixels differ)"
echo "PASS"
