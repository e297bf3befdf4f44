#!/usr/bin/env bash
# Ctrl-C from the user's side: an octave-cli runs one long solve per family
# of problems/families.txt (each with a limit of 1e8 iterations and the
# family's sample call on order 40) one after the other; once each solve has
# printed its first line (so the plug-in is running, however loaded the
# machine), this script sends the process SIGINT. Each solve must come back
# with exit "interrupted" and a finite iterate, and the session must go on to
# the next statement.
#
# usage: check_interrupt.sh MEX_DIR OCTAVE_TEST_DIR WORK_DIR
set -euo pipefail
mex=$1
helpers=$2
work=$3
families=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$helpers/../../problems/families.txt")
rm -rf "$work"
mkdir -p "$work"

cat > "$work/long_solves.m" <<'OCTAVE'
work = getenv('OZMIREL_INTERRUPT_WORK');
o = struct('mxitr', 1e8, 'ftol', -1, 'max_mu_itr', 10, 'record', 1);
[~, ~, ~, fam] = ozmirel_family_sample(0);
for k = 1:numel(fam)
  [name, nout, args] = ozmirel_family_sample(k, 40, o);
  out = cell(1, nout);
  printf('begin %d\n', k);
  fflush(stdout);
  fid = fopen(fullfile(work, sprintf('ready_%d', k)), 'w'); fclose(fid);
  t = tic;
  [out{:}] = feval(name, args{:});
  info = out{end};
  finite = all(cellfun(@(a) all(isfinite(a(:))), out(1:end-1)));
  printf('%s exit=%s itr=%d finite=%d seconds=%.1f\n', name, info.exit, info.itr, finite, toc(t));
  fflush(stdout);
end
printf('session alive\n');
OCTAVE

# octave-cli itself is the child (no wrapper in between: the signal goes to it)
OZMIREL_INTERRUPT_WORK="$work" OPENBLAS_NUM_THREADS=1 \
  octave-cli --no-gui --no-window-system --norc --quiet --path "$mex" \
  --path "$helpers" "$work/long_solves.m" >"$work/out.txt" 2>&1 &
pid=$!
# a solve that ignores the interrupt would run for hours: end it after 900 s
# (a bound against a hang only, far above any loaded machine's time)
( sleep 900; kill -TERM "$pid" ) >/dev/null 2>&1 &
watchdog=$!

status=0
k=0
for family in $families; do
  k=$((k + 1))
  waited=0
  while [ ! -e "$work/ready_$k" ]; do
    if ! kill -0 "$pid" 2>/dev/null || [ "$waited" -ge 6000 ]; then
      echo "solve $k did not start"
      status=1
      break 2
    fi
    sleep 0.05
    waited=$((waited + 1))
  done
  # the solve's start line (record 1) after "begin k": the plug-in is running
  until awk -v k="$k" 'seen { found = 1; exit } $0 == "begin " k { seen = 1 }
                       END { exit !found }' "$work/out.txt"; do
    if ! kill -0 "$pid" 2>/dev/null || [ "$waited" -ge 12000 ]; then
      echo "solve $k printed nothing"
      status=1
      break 2
    fi
    sleep 0.05
    waited=$((waited + 1))
  done
  kill -INT "$pid"
done
wait "$pid" || { echo "octave-cli ended with status $?"; status=1; }
kill "$watchdog" 2>/dev/null || true
cat "$work/out.txt"

for family in $families; do
  name=ozmirel_$family
  if ! grep -q "^$name exit=interrupted itr=[0-9]* finite=1 " "$work/out.txt"; then
    echo "FAILED: $name did not end with exit \"interrupted\" and a finite iterate"
    status=1
  fi
done
grep -q "^session alive" "$work/out.txt" || { echo "FAILED: the session did not go on"; status=1; }
exit $status
