#!/usr/bin/env bash
# Ctrl-C from the user's side: an octave-cli runs four long solves (one per
# solver, each with a limit of 1e8 iterations) one after the other; as each
# one starts, this script sends the process SIGINT. Each solve must come back
# promptly with exit "interrupted" and a finite iterate, and the session must
# go on to the next statement.
#
# usage: check_interrupt.sh MEX_DIR OCTAVE_TEST_DIR WORK_DIR
set -euo pipefail
mex=$1
helpers=$2
work=$3
rm -rf "$work"
mkdir -p "$work"

cat > "$work/long_solves.m" <<'OCTAVE'
work = getenv('OZMIREL_INTERRUPT_WORK');
o = struct('mxitr', 1e8, 'ftol', -1, 'max_mu_itr', 10);
[n, E] = ozmirel_graphs('random', 40);
C = cos((1:30)' * (1:30)); C = (C + C') / 2;
[I, J] = find(triu(ones(20), 1)); p = I + 20 * (J - 1);
Cf = cos((1:20)' * (1:20) / 7); Cf = (Cf + Cf') / 2;
names = {'ozmirel_theta', 'ozmirel_thetaplus', 'ozmirel_biq', 'ozmirel_fap'};
for k = 1:4
  switch k
    case 1, args = {n, rows(E) + 1, eye(n) / n, E, o}; nout = 4;
    case 2, args = {n, rows(E) + 1, eye(n) / n, E, o}; nout = 5;
    case 3, args = {eye(30), C, o}; nout = 5;
    case 4, args = {20, 20 + 40, 4, 10, 30, eye(20), Cf, p(1:40), o}; nout = 4;
  end
  out = cell(1, nout);
  fid = fopen(fullfile(work, sprintf('ready_%d', k)), 'w'); fclose(fid);
  t = tic;
  [out{:}] = feval(names{k}, args{:});
  info = out{end};
  finite = all(cellfun(@(a) all(isfinite(a(:))), out(1:end-1)));
  printf('%s exit=%s itr=%d finite=%d seconds=%.1f\n', names{k}, info.exit, info.itr, finite, toc(t));
  fflush(stdout);
end
printf('session alive\n');
OCTAVE

# octave-cli itself is the child (no wrapper in between: the signal goes to it)
OZMIREL_INTERRUPT_WORK="$work" OPENBLAS_NUM_THREADS=1 \
  octave-cli --no-gui --no-window-system --norc --quiet --path "$mex" \
  --path "$helpers" "$work/long_solves.m" >"$work/out.txt" 2>&1 &
pid=$!
# a solve that ignores the interrupt would run for hours: end it after 120 s
( sleep 120; kill -TERM "$pid" ) >/dev/null 2>&1 &
watchdog=$!

status=0
for k in 1 2 3 4; do
  waited=0
  while [ ! -e "$work/ready_$k" ]; do
    if ! kill -0 "$pid" 2>/dev/null || [ "$waited" -ge 1200 ]; then
      echo "solve $k did not start"
      status=1
      break 2
    fi
    sleep 0.05
    waited=$((waited + 1))
  done
  sleep 1
  kill -INT "$pid"
done
wait "$pid" || { echo "octave-cli ended with status $?"; status=1; }
kill "$watchdog" 2>/dev/null || true
cat "$work/out.txt"

for name in ozmirel_theta ozmirel_thetaplus ozmirel_biq ozmirel_fap; do
  if ! grep -q "^$name exit=interrupted itr=[0-9]* finite=1 " "$work/out.txt"; then
    echo "FAILED: $name did not end with exit \"interrupted\" and a finite iterate"
    status=1
  fi
done
grep -q "^session alive" "$work/out.txt" || { echo "FAILED: the session did not go on"; status=1; }
exit $status
