#!/bin/bash
# scripts/slurm-dataset.sh on a real one-node Slurm cluster: munged,
# slurmctld and slurmd are configured in a scratch folder and started here
# (as the current user, on free local ports), a three-model folder is
# submitted through the script, and the files must equal a sequential
# plexo-batch run. Then a task is killed by the scheduler while it works:
# no file of it may be half written, and a rerun of the same command
# submits only that model (and the join steps) and completes the set.
# Everything started is stopped at the end, also on failure.
#
# Usage: slurm_dataset_test.sh PLEXO-BATCH SLURM-DATASET-SCRIPT PYTHON
# Exits 77 (skipped) when the Slurm or munge daemons are not installed.
set -u
batch=$1 script=$2 python=$3
here=$(cd "$(dirname "$0")" && pwd)
for program in munged slurmctld slurmd sbatch squeue scancel sinfo; do
  command -v "$program" > /dev/null || { echo "SKIP: $program is not installed"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/plexo-slurm-XXXXXX")
chmod 755 "$work"
stop_all() {
  for pidfile in "$work"/slurmd.pid "$work"/slurmctld.pid "$work"/munge-run/munged.pid; do
    [ -s "$pidfile" ] && kill "$(cat "$pidfile")" 2> /dev/null
  done
  for pid in ${daemons[@]+"${daemons[@]}"}; do wait "$pid" 2> /dev/null; done
  rm -rf "$work"
}
daemons=()
trap stop_all EXIT
fail() {
  echo "FAIL: $*"
  for log in "$work"/log/*.log "$work"/*/jobs/logs/*.out; do
    [ -f "$log" ] && { echo "== $log"; tail -n 15 "$log"; }
  done
  exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 5))); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}

free_port() {
  "$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# --- munge: its own key and socket in the scratch folder ------------------
mkdir -p "$work/munge-key" "$work/munge-run" "$work/state" "$work/spool" "$work/log"
chmod 700 "$work/munge-key"
chmod 755 "$work/munge-run"
dd if=/dev/urandom of="$work/munge-key/munge.key" bs=1024 count=1 2> /dev/null
chmod 400 "$work/munge-key/munge.key"
munged --foreground --force --key-file="$work/munge-key/munge.key" --socket="$work/munge-run/munge.sock" \
  --pid-file="$work/munge-run/munged.pid" --seed-file="$work/munge-run/munged.seed" \
  --log-file="$work/log/munged.log" > /dev/null 2>&1 &
daemons+=($!)
wait_for 20 test -S "$work/munge-run/munge.sock" || fail "munged did not start"

# --- slurmctld and slurmd: one node, no cgroups, everything in $work -------
host=$(hostname -s)
export SLURM_CONF=$work/slurm.conf
cat > "$SLURM_CONF" <<CONF
ClusterName=plexotest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=$(id -un)
AuthType=auth/munge
AuthInfo=socket=$work/munge-run/munge.sock
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SchedulerType=sched/backfill
MpiDefault=none
ReturnToService=2
MinJobAge=5
NodeName=plexonode NodeHostname=$host NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=plexo Nodes=plexonode Default=YES MaxTime=INFINITE State=UP
CONF
slurmctld -D -i -f "$SLURM_CONF" > "$work/log/slurmctld.out" 2>&1 &
daemons+=($!)
slurmd -D -f "$SLURM_CONF" -N plexonode > "$work/log/slurmd.out" 2>&1 &
daemons+=($!)
node_idle() { [ "$(sinfo -h -o %t 2> /dev/null)" = idle ]; }
wait_for 60 node_idle || fail "the node did not come up: $(sinfo 2>&1)"

# --- the data set: two small models and a larger one -----------------------
make_models() {
  mkdir -p "$1"
  (cd "$here/../python" && PYTHONDONTWRITEBYTECODE=1 "$python" - "$1" <<'PY'
import sys
from shapes import creature, write_off
for name, level, seed in (("a.off", 2, 1), ("b.off", 3, 2), ("c.off", 4, 3)):
    write_off(sys.argv[1] + "/" + name, *creature(level=level, seed=seed))
PY
  ) || fail "could not write the models"
}
per_model=(open-tri-mesh {} : overseg --patches=8 : calc-std-feature --agd --sc --cg --ur)
join=(load-model-with-patch {.}_8.txt : model-names : feature-load {.}.agd.txt : feature-align : feature-save aligned)

make_models "$work/reference"
(cd "$work/reference" && "$batch" open-tri-mesh a.off b.off c.off : overseg --patches=8 \
  : calc-std-feature --agd --sc --cg --ur > /dev/null &&
  "$batch" load-model-with-patch a_8.txt b_8.txt c_8.txt : model-names \
  : feature-load a.agd.txt b.agd.txt c.agd.txt : feature-align : feature-save aligned > /dev/null) ||
  fail "the sequential run failed"

submit() {
  (cd "$1" && "$script" --workdir jobs --batch "$batch" a.off b.off c.off -- "${per_model[@]}" --join "${join[@]}")
}
queue_empty() { [ -z "$(squeue -h 2> /dev/null)" ]; }
# The results of a run folder against the reference (job files aside).
same_as_reference() {
  diff -r -x jobs "$work/reference" "$1" > "$work/diff.txt" 2>&1
}

# --- 1: the whole data set --------------------------------------------------
make_models "$work/run"
out=$(submit "$work/run") || fail "submitting failed: $out"
echo "$out"
echo "$out" | grep -q "3 of 3 models to run: job array" || fail "unexpected submission: $out"
wait_for 600 queue_empty || fail "the jobs did not finish: $(squeue)"
same_as_reference "$work/run" || fail "files differ from the sequential run: $(head -c 2000 "$work/diff.txt")"
out=$(submit "$work/run")
echo "$out" | grep -q "every model is done" && echo "$out" | grep -q "join steps are done" ||
  fail "a rerun of a finished data set submitted work: $out"

# --- 2: a task killed by the scheduler, then a rerun -------------------------
make_models "$work/kill"
out=$(submit "$work/kill") || fail "submitting failed: $out"
array=$(echo "$out" | sed -n 's/.*job array \([0-9]*\).*/\1/p')
# Once c's task is inside its slow feature step, the scheduler kills it.
in_features() { grep -q "Calculate" "$work/kill/jobs/logs/task-2.out" 2> /dev/null; }
wait_for 300 in_features || fail "c's task never started its features"
scancel "${array}_2"
wait_for 300 queue_empty || fail "the jobs did not finish: $(squeue)"
[ -e "$work/kill/jobs/done/0" ] && [ -e "$work/kill/jobs/done/1" ] || fail "a and b were not done"
[ ! -e "$work/kill/jobs/done/2" ] || fail "the killed task left a done mark"
[ ! -e "$work/kill/aligned_0.txt" ] || fail "the join steps ran although a task was killed"
for f in "$work/kill"/*; do
  name=$(basename "$f")
  case $name in jobs | *.tmp??????) continue ;; esac
  cmp -s "$f" "$work/reference/$name" || fail "$name is not whole after the kill"
done
missing=$(diff -r -x jobs -q "$work/reference" "$work/kill" | grep -c "Only in $work/reference")
[ "$missing" -gt 0 ] || fail "the kill came too late: c's task had finished"
touch -d '2000-01-01' "$work/kill/a_8.txt"
out=$(submit "$work/kill") || fail "resubmitting failed: $out"
echo "$out"
echo "$out" | grep -q "1 of 3 models to run" || fail "the rerun did not submit c alone: $out"
wait_for 600 queue_empty || fail "the rerun did not finish: $(squeue)"
[ "$(stat -c %Y "$work/kill/a_8.txt")" = "$(date -d '2000-01-01' +%s)" ] || fail "the rerun redid a"
leftovers=$(find "$work/kill" -maxdepth 1 -name '*.tmp??????' | wc -l)
echo "the killed writer left $leftovers file(s) under temporary names (never under a result's name)"
rm -f "$work/kill"/*.tmp??????
same_as_reference "$work/kill" || fail "after the rerun the files differ: $(head -c 2000 "$work/diff.txt")"
echo "slurm data set: 3 models, a killed task and its rerun: all files as in the sequential run"
