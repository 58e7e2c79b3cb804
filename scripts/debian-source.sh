# Fetches a Debian source package for the scripts that cross-build for Windows: a
# deb-src line for every deb entry of the machine's own apt sources, in a private
# apt state, so the source comes from the archive this machine already uses.
# Sourced by the scripts that cross-build for Windows.
#
#   debian_source WORK PACKAGE VERSION   unpacks PACKAGE=VERSION (Debian's patches
#                                        applied) under WORK/src, prints its folder

debian_source() {
  local work=$1 package=$2 version=$3
  mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/src"
  local sources=$work/apt/sources.list
  if [ ! -s "$sources" ]; then
    : >"$sources"
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$sources"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk '
        function flush() {
          if (types ~ /(^|[[:space:]])deb([[:space:]]|$)/ && uris != "" && suites != "") {
            n = split(uris, u, " "); m = split(suites, s, " ")
            for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) {
              line = "deb-src "
              if (signed != "") line = line "[signed-by=" signed "] "
              print line u[i] " " s[j] " " components
            }
          }
          types = uris = suites = components = signed = ""
        }
        /^[[:space:]]*#/ { next }
        /^[[:space:]]*$/ { flush(); next }
        { key = $1; sub(/:$/, "", key); $1 = ""; sub(/^[[:space:]]+/, "")
          if (key == "Types") types = $0
          else if (key == "URIs") uris = $0
          else if (key == "Suites") suites = $0
          else if (key == "Components") components = $0
          else if (key == "Signed-By") signed = $0
          else if (key == "Enabled" && $0 == "no") types = "" }
        END { flush() }
      ' "$f" >>"$sources"
    done
    if [ ! -s "$sources" ]; then
      echo "debian-source: no deb entries in the machine's apt sources" >&2
      return 1
    fi
  fi
  local apt_options=(
    -o Dir::Etc::SourceList="$sources" -o Dir::Etc::SourceParts=/nonexistent
    -o Dir::State="$work/apt" -o Dir::State::Lists="$work/apt/lists"
    -o Dir::Cache="$work/apt" -o Dir::Cache::Archives="$work/apt/archives"
    -o APT::Sandbox::User=root
  )
  # The indexes once per work folder. A third-party archive without source
  # indexes fails its part of the update; Debian's own is the one that matters,
  # and the fetch below says if it failed.
  if [ ! -f "$work/apt/.updated" ]; then
    apt-get "${apt_options[@]}" update -qq >&2 || echo "debian-source: some sources gave no source index" >&2
    touch "$work/apt/.updated"
  fi
  (cd "$work/src" && apt-get "${apt_options[@]}" source --only-source -qq "$package=$version" >/dev/null)
  local src
  src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n1)
  [ -n "$src" ] || { echo "debian-source: apt-get source gave no folder for $package" >&2; return 1; }
  echo "$src"
}
