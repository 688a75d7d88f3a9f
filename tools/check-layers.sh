#!/bin/sh
# Checks the include lines of every source under SRC_DIR (default: src next
# to this script) against the layer table below: a folder may include headers
# of the folders it lists and nothing else of the project, and only the front
# end folders may include Qt or GL headers. Prints one line per offending
# include and exits 1 when there is any, 0 when the layers hold.
#
#   base <- io <- numerics <- geometry <- overseg, coseg <- workbench <- batch, python
#   geometry <- render <- view <- app
#
# A new top-level folder must be added to the table before it may be used.

src=${1:-$(dirname "$0")/../src}
if [ ! -d "$src" ]; then
  echo "check-layers: no source folder $src" >&2
  exit 2
fi

engine="base io numerics geometry overseg coseg"

# The project folders a folder may include from (itself included).
allowed() {
  case $1 in
    base)      echo "base" ;;
    io)        echo "base io" ;;
    numerics)  echo "base io numerics" ;;
    geometry)  echo "base io numerics geometry" ;;
    overseg)   echo "base io numerics geometry overseg" ;;
    coseg)     echo "base io numerics geometry coseg" ;;
    workbench) echo "$engine workbench" ;;
    batch)     echo "$engine workbench batch" ;;
    python)    echo "$engine workbench python" ;;
    render)    echo "base io numerics geometry render" ;;
    view)      echo "$engine workbench render view" ;;
    app)       echo "$engine workbench render view app" ;;
    *)         return 1 ;;
  esac
}

# Which system headers a folder may not include: Qt and GL stay in the front
# end, and render is the only GL user below it.
forbidden_system() {
  case $1 in
    render)   echo "qt" ;;
    view|app) echo "" ;;
    *)        echo "qt gl" ;;
  esac
}

status=0
for dir in "$src"/*/; do
  layer=$(basename "$dir")
  if ! uses=$(allowed "$layer"); then
    echo "$src/$layer: folder '$layer' has no place in the layer table (tools/check-layers.sh)"
    status=1
    continue
  fi
  banned=$(forbidden_system "$layer")
  files=$(find "$dir" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) | sort)
  [ -n "$files" ] || continue
  # file:line:text of every include line, then the verdict per line.
  out=$(grep -Hn '^[[:space:]]*#[[:space:]]*include' $files | awk -v layer="$layer" \
      -v list="$uses" -v uses=" $uses " -v banned=" $banned " '
    {
      split($0, parts, ":")
      where = parts[1] ":" parts[2]
      text = substr($0, length(where) + 2)
      if (match(text, /"[^"]*"/)) {
        header = substr(text, RSTART + 1, RLENGTH - 2)
        n = index(header, "/")
        if (n == 0) next                      # a header of its own folder
        target = substr(header, 1, n - 1)
        if (index(uses, " " target " ") == 0)
          printf "%s: %s must not include \"%s\" (%s may use: %s)\n", where, layer, header, layer, list
      } else if (match(text, /<[^>]*>/)) {
        header = substr(text, RSTART + 1, RLENGTH - 2)
        if (index(banned, " qt ") && header ~ /^Q/)
          printf "%s: %s must not include Qt (<%s>)\n", where, layer, header
        if (index(banned, " gl ") && header ~ /^(GL|GLES[0-9]*|OpenGL|EGL)\//)
          printf "%s: %s must not include GL (<%s>)\n", where, layer, header
      }
    }')
  if [ -n "$out" ]; then
    echo "$out"
    status=1
  fi
done
exit $status
