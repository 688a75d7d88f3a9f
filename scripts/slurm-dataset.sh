#!/bin/bash
# Runs plexo-batch over a data set on a Slurm cluster: a job array with one
# task per model for the per-model steps, and one job, started once every
# task has succeeded, for the steps that join the models (model names,
# feature alignment, mapping).
#
#   scripts/slurm-dataset.sh [OPTIONS] MODEL... -- PER-MODEL-STEPS... [--join JOIN-STEPS...]
#
# Steps are plexo-batch steps. In them {} stands for the model file and {.}
# for the model file without its extension: per model, for that model; in
# the join steps a word holding {} or {.} stands for one word per model, in
# the order the models were given. Example:
#
#   scripts/slurm-dataset.sh models/*.off -- open-tri-mesh {} : overseg --patches=30 \
#       : calc-std-feature --agd --cg --ur \
#       --join load-model-with-patch {.}_30.txt : model-names \
#       : feature-load {.}.agd.txt : feature-align : feature-save agd_aligned
#
# Options:
#   --workdir DIR       job scripts, logs (DIR/logs) and done marks (default: slurm-dataset)
#   --batch PROGRAM     the plexo-batch to run (default: build/bin/plexo-batch of this
#                       checkout when it exists, else plexo-batch on PATH)
#   --sbatch-option OPT passed to every sbatch call (repeatable), e.g.
#                       --sbatch-option=--partition=long
#
# Jobs run in the current folder (relative paths stay valid). plexo-batch
# writes every file under a temporary name and renames it when complete, so
# a task the scheduler kills leaves no half file. A task that succeeds
# leaves a done mark; running the script again with the same arguments
# submits only the models without one (and the join steps whenever any
# model ran, or they did not finish), so a rerun redoes only what is
# missing. Prints the job ids; exits 0 once submitted (or when nothing is
# left to do), 2 for a usage error, 1 when sbatch fails.
set -u

usage() {
  echo "usage: $0 [--workdir DIR] [--batch PROGRAM] [--sbatch-option OPT]... MODEL... -- PER-MODEL-STEPS... [--join JOIN-STEPS...]" >&2
  exit 2
}

here=$(cd "$(dirname "$0")" && pwd)
workdir=slurm-dataset
batch=
sbatch_options=()
models=()
while [ $# -gt 0 ]; do
  case $1 in
    --workdir) [ $# -ge 2 ] || usage; workdir=$2; shift 2 ;;
    --workdir=*) workdir=${1#*=}; shift ;;
    --batch) [ $# -ge 2 ] || usage; batch=$2; shift 2 ;;
    --batch=*) batch=${1#*=}; shift ;;
    --sbatch-option) [ $# -ge 2 ] || usage; sbatch_options+=("$2"); shift 2 ;;
    --sbatch-option=*) sbatch_options+=("${1#*=}"); shift ;;
    --) shift; break ;;
    -*) echo "$0: unknown option $1" >&2; usage ;;
    *) models+=("$1"); shift ;;
  esac
done
per_model=()
join=()
while [ $# -gt 0 ] && [ "$1" != "--join" ]; do per_model+=("$1"); shift; done
if [ $# -gt 0 ]; then shift; join=("$@"); fi

[ ${#models[@]} -gt 0 ] || { echo "$0: no model given" >&2; usage; }
[ ${#per_model[@]} -gt 0 ] || { echo "$0: no per-model steps given after --" >&2; usage; }
for m in "${models[@]}"; do
  case $m in *$'\n'*) echo "$0: a model name holds a line break: $m" >&2; exit 2 ;; esac
done
if [ -z "$batch" ]; then
  if [ -x "$here/../build/bin/plexo-batch" ]; then batch=$here/../build/bin/plexo-batch; else batch=plexo-batch; fi
fi
case $batch in
  */*) batch=$(cd "$(dirname "$batch")" && pwd)/$(basename "$batch") ;;
  *) batch=$(command -v "$batch") || { echo "$0: no plexo-batch found" >&2; exit 2; } ;;
esac
[ -x "$batch" ] || { echo "$0: $batch is not a program" >&2; exit 2; }
command -v sbatch > /dev/null || { echo "$0: sbatch not found (is Slurm installed?)" >&2; exit 2; }

mkdir -p "$workdir/logs" "$workdir/done" || exit 1
workdir=$(cd "$workdir" && pwd)

# What the jobs read: the models (one per line) and the steps (NUL-separated).
printf '%s\n' "${models[@]}" > "$workdir/models.txt"
printf '%s\0' "${per_model[@]}" > "$workdir/per-model.args"
printf '%s\0' ${join[@]+"${join[@]}"} > "$workdir/join.args"

# The expansion of {} and {.}, shared by the script and its jobs.
cat > "$workdir/expand.sh" <<'EXPAND'
# expand_for MODEL WORD...: the words with {.} and {} of that model.
expand_for() {
  local model=$1 stem word
  stem=${model%.*}
  shift
  expanded=()
  for word in "$@"; do
    word=${word//\{.\}/$stem}
    expanded+=("${word//\{\}/$model}")
  done
}
# expand_all WORD...: a word with {} or {.} becomes one word per model.
expand_all() {
  local word model
  expanded=()
  for word in "$@"; do
    case $word in
      *'{}'* | *'{.}'*)
        for model in "${models[@]}"; do
          local one=${word//\{.\}/${model%.*}}
          expanded+=("${one//\{\}/$model}")
        done ;;
      *) expanded+=("$word") ;;
    esac
  done
}
# The done mark of a run: its program and words.
mark_of() { printf '%s\0' "$batch" "$@"; }
EXPAND
# shellcheck source=/dev/null
. "$workdir/expand.sh"

cat > "$workdir/task.sh" <<TASK
#!/bin/bash
# One model's per-model steps (task \$SLURM_ARRAY_TASK_ID of the array).
batch=$(printf '%q' "$batch")
workdir=$(printf '%q' "$workdir")
TASK
cat >> "$workdir/task.sh" <<'TASK'
. "$workdir/expand.sh"
mapfile -t models < "$workdir/models.txt"
mapfile -d '' steps < "$workdir/per-model.args"
i=${SLURM_ARRAY_TASK_ID:?not run as a task of a job array}
model=${models[$i]}
expand_for "$model" "${steps[@]}"
"$batch" "${expanded[@]}" || exit $?
mark_of "${expanded[@]}" > "$workdir/done/$i.tmp" && mv -f "$workdir/done/$i.tmp" "$workdir/done/$i"
TASK

cat > "$workdir/join.sh" <<JOIN
#!/bin/bash
# The steps that join the models, once every model's task has succeeded.
batch=$(printf '%q' "$batch")
workdir=$(printf '%q' "$workdir")
JOIN
cat >> "$workdir/join.sh" <<'JOIN'
. "$workdir/expand.sh"
mapfile -t models < "$workdir/models.txt"
mapfile -d '' steps < "$workdir/join.args"
expand_all "${steps[@]}"
"$batch" "${expanded[@]}" || exit $?
mark_of "${expanded[@]}" > "$workdir/done/join.tmp" && mv -f "$workdir/done/join.tmp" "$workdir/done/join"
JOIN
chmod +x "$workdir/task.sh" "$workdir/join.sh"

# The models whose task has not finished with these very steps.
missing=()
for i in "${!models[@]}"; do
  expand_for "${models[$i]}" "${per_model[@]}"
  if ! cmp -s "$workdir/done/$i" <(mark_of "${expanded[@]}"); then
    rm -f "$workdir/done/$i"
    missing+=("$i")
  fi
done

array_job=
if [ ${#missing[@]} -gt 0 ]; then
  indices=$(IFS=,; echo "${missing[*]}")
  array_job=$(sbatch --parsable --job-name=plexo-models --chdir="$PWD" --array="$indices" \
    --output="$workdir/logs/task-%a.out" ${sbatch_options[@]+"${sbatch_options[@]}"} "$workdir/task.sh") || exit 1
  array_job=${array_job%%;*}
  echo "slurm-dataset: ${#missing[@]} of ${#models[@]} models to run: job array $array_job"
else
  echo "slurm-dataset: every model is done"
fi

if [ ${#join[@]} -gt 0 ]; then
  expand_all "${join[@]}"
  if [ -n "$array_job" ] || ! cmp -s "$workdir/done/join" <(mark_of "${expanded[@]}"); then
    rm -f "$workdir/done/join"
    dependency=()
    [ -n "$array_job" ] && dependency=(--dependency="afterok:$array_job" --kill-on-invalid-dep=yes)
    join_job=$(sbatch --parsable --job-name=plexo-join --chdir="$PWD" --output="$workdir/logs/join.out" \
      ${dependency[@]+"${dependency[@]}"} ${sbatch_options[@]+"${sbatch_options[@]}"} "$workdir/join.sh") || exit 1
    join_job=${join_job%%;*}
    echo "slurm-dataset: join steps: job $join_job${array_job:+ (after job $array_job)}"
  else
    echo "slurm-dataset: the join steps are done"
  fi
fi
exit 0
