#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# make fuzz: each fuzz target under libFuzzer for FUZZ_SECONDS, from its
# seed corpus, in a clang build of its own; then the session target's corpus
# replayed alone, which must hold order-9 systems of every verdict. make
# gives every variable (see the Makefile); commands are shown as make
# would show them.
set -euo pipefail
cd "${BASH_SOURCE[0]%/*}/.."
: "${CMAKE:?}" "${JOBS:?}" "${FUZZ_BUILD:?}" "${FUZZ_SECONDS:?}" "${FUZZ_MAX_LEN:?}" "${FUZZ_SESSION_MAX_LEN:?}"
: "${FUZZ_EDITOR_MAX_LEN:?}"

show() {
  printf '%s\n' "$*"
  "$@"
}

targets=(dialogue_fuzz session_fuzz numbers_fuzz editor_fuzz)

if [ ! -f "$FUZZ_BUILD/CMakeCache.txt" ]; then
  CXX=clang++ "$CMAKE" -S . -B "$FUZZ_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo '-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O3 -g' \
    -DCRAMER_FUZZ=ON -DBUILD_TESTING=OFF
fi
show "$CMAKE" --build "$FUZZ_BUILD" -j "$JOBS" --target "${targets[@]}"

# fuzz TARGET MAX_LEN [DICTIONARY] SEEDS: one run, its log kept in the build
# tree and only its summary shown. The fuzzer's status is the run's: a
# summary line missing fails nothing.
fuzz() {
  local target="$1" max_len="$2"
  shift 2
  show mkdir -p "$FUZZ_BUILD/corpus/$target"
  local command=("$FUZZ_BUILD/fuzz/$target" "-max_total_time=$FUZZ_SECONDS" "-max_len=$max_len" -print_final_stats=1
    "$FUZZ_BUILD/corpus/$target" "$@")
  printf 'ASAN_OPTIONS=malloc_context_size=0 %s\n' "${command[*]}"
  ASAN_OPTIONS=malloc_context_size=0 "${command[@]}" 2>&1 \
    | tee "$FUZZ_BUILD/$target.log" \
    | grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec|==|invariant|screen: |line: |orders: [0-9]+ sessions)' \
    || test "${PIPESTATUS[0]}" -eq 0
}

# Two runs at once where there are two cores, each still for its
# FUZZ_SECONDS; their summaries are shown one after the other.
at_once() {
  if [ "$JOBS" -lt 2 ]; then
    "$1" && "$2"
    return
  fi
  local one two status_one=0 status_two=0 pid_one pid_two
  one=$(mktemp)
  two=$(mktemp)
  "$1" >"$one" 2>&1 &
  pid_one=$!
  "$2" >"$two" 2>&1 &
  pid_two=$!
  wait "$pid_one" || status_one=$?
  wait "$pid_two" || status_two=$?
  cat "$one" "$two"
  rm -f "$one" "$two"
  [ "$status_one" -eq 0 ] && [ "$status_two" -eq 0 ]
}

fuzz_dialogue() { fuzz dialogue_fuzz "$FUZZ_MAX_LEN" -dict=fuzz/dialogue.dict fuzz/corpus; }
fuzz_session() { fuzz session_fuzz "$FUZZ_SESSION_MAX_LEN" fuzz/session_corpus; }
fuzz_numbers() { fuzz numbers_fuzz "$FUZZ_MAX_LEN" -dict=fuzz/numbers.dict fuzz/numbers_corpus; }
fuzz_editor() { fuzz editor_fuzz "$FUZZ_EDITOR_MAX_LEN" fuzz/editor_corpus; }

at_once fuzz_dialogue fuzz_session

# The corpus the fuzzer mutates, its seeds and what it kept, replayed alone,
# must hold order-9 systems of every verdict. What a short run keeps varies
# (a regular order-9 system is rare among random tokens), so the seeds carry
# each verdict and this holds them to it when the tokens change.
printf '%s\n' "$FUZZ_BUILD/fuzz/session_fuzz -runs=0 $FUZZ_BUILD/corpus/session_fuzz fuzz/session_corpus"
"$FUZZ_BUILD/fuzz/session_fuzz" -runs=0 "$FUZZ_BUILD/corpus/session_fuzz" fuzz/session_corpus 2>&1 | grep '^orders:' \
  | tee "$FUZZ_BUILD/session_orders.txt"
grep -Eq '^orders: order 9: [1-9][0-9]* answers, [1-9][0-9]* No root, [1-9][0-9]* Many root' \
  "$FUZZ_BUILD/session_orders.txt" || { echo 'make fuzz: the session corpus lacks an order-9 verdict'; exit 1; }

at_once fuzz_numbers fuzz_editor
