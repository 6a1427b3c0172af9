#!/usr/bin/env bash
# Builds the libraries the web build links, for Emscripten, into one prefix:
#   build/web-libs/prefix   (include/, lib/, lib/cmake/)
# from Debian's own source packages, fetched through a private source list
# (its lists and cache live under build/web-libs/apt; nothing of the
# system's apt configuration is touched). Each library is built once; a stamp
# file per library makes later runs skip it.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
WL=$ROOT/build/web-libs
PREFIX=$WL/prefix
SRC=$WL/src
APT=$WL/apt
JOBS=${WEB_JOBS:-$(nproc)}
mkdir -p "$PREFIX/include" "$PREFIX/lib" "$SRC" "$WL/build" "$WL/stamps"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

SOURCES=(libsdl2 libsdl2-image libsdl2-mixer box2d pugixml sqlite3 zlib fmtlib googletest benchmark)

# --- the source packages -----------------------------------------------------
# The archive's address and suite are read from the machine's own apt sources.
archive_line() {
  local uri="" suite="" signed=""
  if compgen -G "/etc/apt/sources.list.d/*.sources" >/dev/null; then
    # deb822: the first stanza naming the main Debian archive.
    read -r uri suite signed < <(awk '
      /^[[:space:]]*$/ { if (u ~ /debian\/?$/ && u !~ /security/) { print u, s, k; exit } u=""; s=""; k="" ; next }
      /^URIs:/ { u=$2 } /^Suites:/ { s=$2 } /^Signed-By:/ { k=$2 }
      END { if (u ~ /debian\/?$/ && u !~ /security/) print u, s, k }' /etc/apt/sources.list.d/*.sources | head -n1) || true
  fi
  if [[ -z $uri && -f /etc/apt/sources.list ]]; then
    read -r uri suite < <(awk '$1=="deb" { for (i=2;i<=NF;i++) if ($i ~ /^(https?|file):/) { print $i, $(i+1); exit } }' /etc/apt/sources.list) || true
  fi
  [[ -n $uri ]] || { echo "error: no Debian archive found in /etc/apt/sources.list*; cannot fetch the library sources" >&2; exit 1; }
  local opts="" ; [[ -n $signed ]] && opts="[signed-by=$signed] "
  echo "deb-src ${opts}$uri $suite main"
}

fetch_sources() {
  local have=1
  for p in "${SOURCES[@]}"; do compgen -G "$SRC/${p}_*.orig.tar.*" >/dev/null || compgen -G "$SRC/${p}_*.tar.*" >/dev/null || have=0; done
  [[ $have == 1 ]] && return
  mkdir -p "$APT/lists/partial" "$APT/cache/archives/partial" "$APT/sources.list.d"
  archive_line > "$APT/sources.list"
  echo "== fetching library sources from: $(cat "$APT/sources.list")"
  local o=(-o "Dir::Etc::SourceList=$APT/sources.list" -o "Dir::Etc::SourceParts=$APT/sources.list.d"
           -o "Dir::State::Lists=$APT/lists" -o "Dir::Cache=$APT/cache" -o "Debug::NoLocking=1")
  apt-get "${o[@]}" -q update >"$WL/apt-update.log" 2>&1 || { cat "$WL/apt-update.log" >&2; exit 1; }
  (cd "$SRC" && apt-get "${o[@]}" -q source --download-only "${SOURCES[@]}") >"$WL/apt-source.log" 2>&1 \
    || { cat "$WL/apt-source.log" >&2; exit 1; }
}

# Unpacks package $1's upstream tarball into build/web-libs/build/$1 and prints the folder.
unpack() {
  local p=$1 dir=$WL/build/$1
  if [[ ! -d $dir ]]; then
    local tarball
    tarball=$(ls "$SRC/${p}_"*.orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -n1)
    mkdir -p "$dir.tmp" && tar -xf "$tarball" -C "$dir.tmp"
    local inner=("$dir.tmp"/*)
    if [[ ${#inner[@]} == 1 && -d ${inner[0]} ]]; then mv "${inner[0]}" "$dir"; rmdir "$dir.tmp"; else mv "$dir.tmp" "$dir"; fi
  fi
  echo "$dir"
}

cmake_lib() {  # name, source folder, extra cmake args...
  local name=$1 src=$2; shift 2
  [[ -f $WL/stamps/$name ]] && return
  echo "== building $name for the web"
  local b=$WL/build/$name-build
  rm -rf "$b"
  emcmake cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DCMAKE_C_FLAGS="-fexceptions" -DCMAKE_CXX_FLAGS="-fexceptions" "$@" >"$WL/$name.log" 2>&1 \
    && cmake --build "$b" -j "$JOBS" >>"$WL/$name.log" 2>&1 \
    && cmake --install "$b" >>"$WL/$name.log" 2>&1 \
    || { tail -40 "$WL/$name.log" >&2; echo "error: building $name failed (log: $WL/$name.log)" >&2; exit 1; }
  touch "$WL/stamps/$name"
}

fetch_sources

cmake_lib sdl2 "$(unpack libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
cmake_lib sdl2-image "$(unpack libsdl2-image)" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=ON \
  -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
# Its installed config still looks for libpng and libjpeg, which the stb back end does not use.
for f in "$PREFIX"/lib/cmake/SDL2_image/*.cmake; do sed -i '/find_dependency(\(PNG\|JPEG\)/d' "$f"; done
cmake_lib sdl2-mixer "$(unpack libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF
cmake_lib box2d "$(unpack box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
cmake_lib pugixml "$(unpack pugixml)" -DPUGIXML_BUILD_TESTS=OFF
cmake_lib fmt "$(unpack fmtlib)" -DFMT_TEST=OFF -DFMT_DOC=OFF
cmake_lib googletest "$(unpack googletest)" -Dgtest_disable_pthreads=ON
cmake_lib benchmark "$(unpack benchmark)" -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
  -DBENCHMARK_ENABLE_WERROR=OFF -DHAVE_STD_REGEX=ON -DRUN_HAVE_STD_REGEX=1

# zlib: its files compiled directly (Debian's tarball lacks the win32/ folder its CMakeLists needs).
if [[ ! -f $WL/stamps/zlib ]]; then
  echo "== building zlib for the web"
  z=$(unpack zlib); zb=$WL/build/zlib-build; rm -rf "$zb"; mkdir -p "$zb"
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    emcc -O2 -c "$z/$c.c" -o "$zb/$c.o" -DHAVE_UNISTD_H &
  done
  wait
  emar rcs "$PREFIX/lib/libz.a" "$zb"/*.o
  cp "$z/zlib.h" "$z/zconf.h" "$PREFIX/include/"
  touch "$WL/stamps/zlib"
fi

# SQLite: the single-file amalgamation, made by its own configure with the host's tools.
if [[ ! -f $WL/stamps/sqlite ]]; then
  echo "== building sqlite for the web"
  s=$(unpack sqlite3); sb=$WL/build/sqlite-build; rm -rf "$sb"; mkdir -p "$sb"
  (cd "$sb" && "$s/configure" --disable-tcl >"$WL/sqlite.log" 2>&1 && make sqlite3.c >>"$WL/sqlite.log" 2>&1) \
    || { tail -30 "$WL/sqlite.log" >&2; echo "error: making the SQLite amalgamation failed" >&2; exit 1; }
  emcc -O2 -c "$sb/sqlite3.c" -o "$sb/sqlite3.o" -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0
  emar rcs "$PREFIX/lib/libsqlite3.a" "$sb/sqlite3.o"
  cp "$sb/sqlite3.h" "$PREFIX/include/"; [[ -f $sb/sqlite3ext.h ]] && cp "$sb/sqlite3ext.h" "$PREFIX/include/" || true
  touch "$WL/stamps/sqlite"
fi

# Header-only libraries, copied from their Debian -dev packages (never /usr/include itself on the path).
for d in nlohmann spdlog CLI; do
  [[ -d $PREFIX/include/$d ]] || cp -r "/usr/include/$d" "$PREFIX/include/"
done
echo "== web libraries ready in $PREFIX"
