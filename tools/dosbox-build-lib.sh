# shellcheck shell=bash disable=SC2154
# Shell functions for building DOSBox 0.74-3 and the libraries under it from
# Debian's source packages; sourced by tools/build-dosbox-linux, and written
# so that tools/build-dosbox could source it too.
#
# Duplicated, for now: tools/build-dosbox holds its own copies of everything
# from in_copy to build_sound below, the same text, and its own inline
# versions of unpack_sources and copy_licences (with CR LF line ends). It is
# not changed yet because any byte of it changes the Windows build's cache
# key, a 25-minute rebuild; when it next changes for a reason of its own, it
# should source this file and drop its copies (it would then add this file to
# its key_files). Until then, a fix to one copy belongs in the other.
#
# The functions read these variables of their caller (hence SC2154 above):
#   repo     the repository
#   src      the unpacked sources, a folder per source package (unpack_sources)
#   dir      the build's folder, where each library gets its own copy
#   prefix   where the libraries and headers install
#   host     the compilers' triplet: i686-w64-mingw32, x86_64-linux-gnu, ...
# and compile with "$host-gcc", "$host-g++" and "$host-ar". The decoders keep
# the flags of the Windows build, two of which only MinGW heeds and Linux
# ignores: -D_WIN32_WINNT (opusfile) and -DFLAC__NO_DLL (sound/).

# Unpacks each source package whose .dsc is in $1 into $2, as apt-get source
# does, Debian's patch series applied, into a folder by its source package's
# name, whatever its version; of DOSBox only upstream's archive (its Debian
# patches are not fetched: docs/emulator.md).
unpack_sources() {
    local from=$1 to=$2 dsc name archive
    for dsc in "$from"/*.dsc; do
        name=${dsc##*/}
        name=${name%%_*}
        if [[ $name == dosbox ]]; then
            mkdir "$to/dosbox"
            for archive in "$from"/dosbox_*.orig.tar.*; do
                [[ $archive == *.asc ]] || tar xf "$archive" -C "$to/dosbox" --strip-components=1
            done
        else
            (cd "$from" && dpkg-source -q --no-check -x "$dsc" "$to/$name" >/dev/null)
        fi
    done
}

# The decoders' folders, by the name each has in the build.
declare -A decoders=([ogg]=libogg [vorbis]=libvorbis [flac]=flac [mpg123]=mpg123 [opus]=opus
    [opusfile]=opusfile [speexdsp]=speexdsp)

# Runs "$@" in $dir/$1, a library's copy, with its output added to
# $dir/$1.log, which is shown when it fails.
in_copy() {
    local name=$1
    shift
    (cd "$dir/$name" && "$@") >> "$dir/$name.log" 2>&1 || { tail -30 "$dir/$name.log" >&2; exit 1; }
}

# Waits for each background job named, then fails if any of them failed: no
# job is left writing into a work folder that the next run removes.
wait_for() {
    local job failed=0
    for job; do
        wait "$job" || failed=1
    done
    return "$failed"
}

# In build_decoders: $1's configure with its $static options and the rest,
# make, make install.
make_install() {
    in_copy "$1" ./configure "${static[@]}" "${@:2}"
    in_copy "$1" make -s -j"$(nproc)"
    in_copy "$1" make -s install
}

# In build_decoders: $prefix/lib/lib$2.a of C files in $1's copy, named
# before "--", compiled with the flags after it. For a library of a few
# files, whose configure script would take twenty times as long as its
# compiling; the flags are those its configure gives, but warnings.
compile_archive() {
    local copy=$1 library=$2 sources=()
    shift 2
    while [[ $1 != -- ]]; do
        sources+=("$1")
        shift
    done
    shift
    local objects=("${sources[@]##*/}")
    in_copy "$copy" xargs -0 -n1 -P"$(nproc)" "$host-gcc" -O2 "$@" -c < <(printf '%s\0' "${sources[@]}")
    in_copy "$copy" "$host-ar" rcs "$prefix/lib/lib$library.a" "${objects[@]/%.c/.o}"
}

# The decoders, static, into $prefix: of each only its library and headers,
# in the smallest configuration that decodes, and nothing a Pentium-class
# processor lacks unless the library checks for it as it runs: the i686
# compiler's own target is the Pentium Pro, without SSE. libogg, libvorbis,
# opusfile and speexdsp's resampler are compiled directly; libFLAC, libopus
# and libmpg123 through their configure scripts, side by side, each being
# one process, with pkg-config seeing $prefix only.
build_decoders() {
    local static=(-q --host="$host" --prefix="$prefix" --disable-shared --enable-static
        --disable-dependency-tracking CFLAGS=-O2) name
    export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
    for name in "${!decoders[@]}"; do
        cp -a "$src/${decoders[$name]}" "$dir/$name"
    done
    mkdir -p "$prefix/lib/pkgconfig" "$prefix/include/ogg" "$prefix/include/vorbis" "$prefix/include/opus" \
        "$prefix/include/speex"
    build_flac &
    local flac=$!
    build_opus &
    local opus=$!
    build_mpg123 &
    local mpg123=$!
    build_small_decoders &
    wait_for "$flac" "$opus" "$mpg123" $!
    # Ogg Opus, without its HTTP part.
    compile_archive opusfile opusfile src/info.c src/internal.c src/opusfile.c src/stream.c -- \
        -D_WIN32_WINNT=0x501 -DOP_HAVE_LRINTF -Iinclude -I"$prefix/include" -I"$prefix/include/opus"
    cp "$dir/opusfile/include/opusfile.h" "$prefix/include/opus/"
}

# libogg, libvorbis (its decoder and vorbisfile) and speexdsp's resampler,
# with the type headers their configure scripts would make.
build_small_decoders() {
    local types=(-e 's/@INCLUDE_[A-Z_]*_H@/1/' -e 's/@INCLUDE_STDINT@/#include <stdint.h>/'
        -e 's/@SIZE\([0-9]*\)@/int\1_t/' -e 's/@USIZE\([0-9]*\)@/uint\1_t/')
    sed "${types[@]}" "$dir/ogg/include/ogg/config_types.h.in" > "$prefix/include/ogg/config_types.h"
    cp "$dir/ogg/include/ogg/ogg.h" "$dir/ogg/include/ogg/os_types.h" "$prefix/include/ogg/"
    compile_archive ogg ogg src/framing.c src/bitwise.c -- -fsigned-char -I"$prefix/include"
    compile_archive vorbis vorbis lib/{mdct,smallft,block,envelope,window,lsp,lpc,analysis,synthesis,psy,info}.c \
        lib/{floor1,floor0,res0,mapping0,registry,codebook,sharedbook,lookup,bitrate}.c -- \
        -fsigned-char -D__NO_MATH_INLINES -DUSE_MEMORY_H -Ilib -Iinclude -I"$prefix/include"
    compile_archive vorbis vorbisfile lib/vorbisfile.c -- -fsigned-char -D__NO_MATH_INLINES -DUSE_MEMORY_H \
        -Ilib -Iinclude -I"$prefix/include"
    cp "$dir/vorbis/include/vorbis/codec.h" "$dir/vorbis/include/vorbis/vorbisfile.h" "$prefix/include/vorbis/"
    # Floating point; SSE where every processor has it, on x64.
    local sse=()
    [[ $host == x86_64-* ]] && sse=(-DUSE_SSE -DUSE_SSE2)
    sed "${types[@]}" "$dir/speexdsp/include/speex/speexdsp_config_types.h.in" \
        > "$prefix/include/speex/speexdsp_config_types.h"
    cp "$dir/speexdsp/include/speex/speex_resampler.h" "$dir/speexdsp/include/speex/speexdsp_types.h" \
        "$prefix/include/speex/"
    compile_archive speexdsp speexdsp libspeexdsp/resample.c -- -DFLOATING_POINT -DVAR_ARRAYS -DEXPORT= \
        "${sse[@]}" -I"$prefix/include/speex" -I"$prefix/include"
}

# libFLAC alone, native FLAC (no Ogg FLAC); its decoder is plain C.
build_flac() {
    in_copy flac ./configure "${static[@]}" --disable-programs --disable-examples --disable-cpplibs \
        --disable-doxygen-docs --disable-ogg --disable-asm-optimizations --disable-stack-smash-protection \
        --disable-fortify-source
    in_copy flac make -s -j"$(nproc)" -C src/libFLAC
    in_copy flac make -s -C src/libFLAC install
    in_copy flac make -s -C include/FLAC install
}

# Plain C: its SSE4.1 and AVX code helps the encoder most. Its configure adds
# _FORTIFY_SOURCE but where it is defined already; MinGW's checked functions
# would need libssp.
build_opus() {
    make_install opus --disable-doc --disable-extra-programs --disable-intrinsics --disable-stack-protector \
        CFLAGS="-O2 -D_FORTIFY_SOURCE=0"
}

# libmpg123 alone, its generic decoder in floating point on both builds: the
# same samples from both, which any Pentium decodes; no network, no
# equalizer, no console messages, no resampling of its own (speexdsp's does).
# Its --disable-8bit does not build in 1.31.2.
build_mpg123() {
    in_copy mpg123 ./configure "${static[@]}" --with-cpu=generic_fpu --disable-modules --disable-network \
        --disable-icy --disable-ntom --disable-downsample --disable-equalizer --disable-messages \
        --with-audio=dummy --with-default-audio=dummy
    in_copy mpg123 make -s -j"$(nproc)" src/libmpg123/libmpg123.la
    in_copy mpg123 cp src/libmpg123/.libs/libmpg123.a "$prefix/lib/"
    in_copy mpg123 cp src/libmpg123/mpg123.h src/libmpg123/fmt123.h "$prefix/include/"
    in_copy mpg123 cp libmpg123.pc "$prefix/lib/pkgconfig/"
}

# Our SDL_sound, every sound/*.cpp, into $prefix as libSDL_sound.a and
# SDL_sound.h, where DOSBox's configure looks. Its own libraries, for
# whatever links it: $sound_libs.
build_sound() {
    mkdir -p "$dir/sound"
    # FLAC__NO_DLL: libFLAC's headers would import it from a DLL otherwise.
    local flags=(-std=c++17 -O2 -Wall -Wextra -DFLAC__NO_DLL -I"$prefix/include" -I"$prefix/include/SDL"
        -I"$prefix/include/opus")
    local sources=("$repo"/sound/*.cpp) objects
    objects=("${sources[@]##*/}")
    in_copy sound xargs -0 -n1 -P"$(nproc)" "$host-g++" "${flags[@]}" -c < <(printf '%s\0' "${sources[@]}")
    in_copy sound "$host-ar" rcs "$prefix/lib/libSDL_sound.a" "${objects[@]/%.cpp/.o}"
    cp "$repo/sound/SDL_sound.h" "$prefix/include/"
    # The C++ library static, as dosbox.exe links it: configure's link test
    # is a C program.
    sound_libs="-lopusfile -lvorbisfile -lvorbis -logg -lspeexdsp"
    sound_libs+=" $(pkg-config --static --libs opus flac libmpg123) -l:libstdc++.a"
}

# The licence texts of DOSBox, SDL, zlib, libpng and the decoders from $src
# into $1, each through sed's $2: 's/$/\r/' for Windows' CR LF, '' for Linux.
copy_licences() {
    local to=$1 ends=$2 licence
    mkdir -p "$to"
    sed "$ends" "$src/dosbox/COPYING" > "$to/DOSBox-COPYING.txt"
    sed "$ends" "$src/libsdl1.2/COPYING" > "$to/SDL-COPYING.txt"
    sed "$ends" "$src/zlib/LICENSE" > "$to/zlib-LICENSE.txt"
    sed "$ends" "$src/libpng1.6/LICENSE" > "$to/libpng-LICENSE.txt"
    # The decoders': the name of each library, then of its licence's file.
    for licence in libogg/COPYING libvorbis/COPYING flac/COPYING.Xiph mpg123/COPYING opus/COPYING \
            opusfile/COPYING speexdsp/COPYING; do
        sed "$ends" "$src/$licence" > "$to/${licence%%/*}-${licence#*/}.txt"
    done
}
