#!/bin/sh
# The layer check on small source trees: each case writes one file with one
# include and states whether the check must pass, and for a failure what its
# message must name. Usage: check_layers_test.sh PATH/TO/check-layers.sh
check=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/plexo-layers-XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
failures=0
n=0

# expect FILE INCLUDE pass|fail [TEXT the message must contain]
expect() {
  n=$((n + 1))
  tree="$work/case$n/src"
  mkdir -p "$tree/$(dirname "$1")"
  printf '// case %s\n#include %s\n' "$n" "$2" > "$tree/$1"
  out=$(sh "$check" "$tree" 2>&1)
  status=$?
  case $3 in
    pass) [ $status -eq 0 ] || { echo "case $n ($1: $2) should pass, got $status: $out"; failures=$((failures + 1)); } ;;
    fail)
      if [ $status -ne 1 ]; then
        echo "case $n ($1: $2) should fail with 1, got $status: $out"; failures=$((failures + 1))
      elif [ -n "$4" ] && ! printf '%s' "$out" | grep -qF -- "$4"; then
        echo "case $n ($1: $2) message lacks '$4': $out"; failures=$((failures + 1))
      fi ;;
  esac
}

expect io/MeshData.h '"base/Vector3.h"' pass
expect geometry/PtCloud.cpp '"numerics/KdTree.h"' pass
expect coseg/Seg.cpp '"geometry/TriMesh.h"' pass
expect workbench/Cmd.cpp '"overseg/OverSeg.h"' pass
expect render/Draw.cpp '<GL/gl.h>' pass
expect view/GLArea.cpp '<QOpenGLWidget>' pass
expect app/Main.cpp '"view/GLArea.h"' pass
expect io/Own.cpp '"Own.h"' pass
expect python/Module.cpp '"workbench/OverSegCommands.h"' pass
expect python/Module.cpp '"batch/BatchRunner.h"' fail 'python must not include "batch/BatchRunner.h"'
expect python/Module.cpp '<QString>' fail 'python must not include Qt (<QString>)'
expect io/AccessObj.h '"geometry/Vector3.h"' fail 'io/AccessObj.h:2: io must not include "geometry/Vector3.h"'
expect numerics/GeodesicDist.cpp '"geometry/TriMesh.h"' fail 'numerics must not include "geometry/TriMesh.h"'
expect overseg/Cluster.cpp '"coseg/CoSeg.h"' fail 'overseg must not include "coseg/CoSeg.h"'
expect geometry/Model.cpp '"render/DrawHelpers.h"' fail 'geometry must not include "render/DrawHelpers.h"'
expect workbench/Cmd.cpp '"batch/BatchCommand.h"' fail 'workbench must not include "batch/BatchCommand.h"'
expect render/Draw.cpp '"workbench/ModelList.h"' fail 'render must not include "workbench/ModelList.h"'
expect app/Main.cpp '"batch/BatchRunner.h"' fail 'app must not include "batch/BatchRunner.h"'
expect geometry/Draw.cpp '<GL/gl.h>' fail 'geometry must not include GL (<GL/gl.h>)'
expect workbench/Cmd.cpp '<QString>' fail 'workbench must not include Qt (<QString>)'
expect render/Draw.cpp '<QOpenGLContext>' fail 'render must not include Qt'
expect tools/Extra.cpp '"io/PathUtil.h"' fail "folder 'tools' has no place in the layer table"

if [ $failures -ne 0 ]; then
  echo "$failures of $n layer-check cases failed"
  exit 1
fi
echo "all $n layer-check cases behave"
