#!/usr/bin/env bash
# ZBar's library (LGPL-2.1) for Windows x64, as a DLL: it reads QR codes from
# camera frames there (zxing-cpp, which Linux uses, has no source here). Only
# the library and its headers: no video, window toolkit, language bindings,
# image loaders, tools or documents; QR codes the only symbology.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
win_dep_begin zbar zbar 0.23.92-7+deb12u1 e49f0116d235cc50dcfafa1053292ccf8d0d75b21fa9b5afb00e3f0894d3d5e0 || exit 0

# The QR decoder converts a code's bytes to UTF-8 with iconv, which MinGW-w64
# lacks and no Debian source builds for Windows. This header does the same
# over Windows' own code pages (the encodings the decoder asks for: UTF-8,
# Shift JIS, Big5, CP437 and the ISO 8859 parts Windows knows); an encoding
# Windows lacks fails to open, as with an iconv built without it. Its
# functions are static, so they are compiled into the DLL and nothing else
# needs shipping.
mkdir -p "$win_work/iconv"
cat >"$win_work/iconv/iconv.h" <<'EOF'
#ifndef EXAM_WIN_ICONV_H
#define EXAM_WIN_ICONV_H
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

typedef struct exam_iconv *iconv_t;
struct exam_iconv { UINT from; };

static UINT exam_iconv_codepage(const char *name)
{
  if (!_stricmp(name, "UTF-8")) return CP_UTF8;
  if (!_stricmp(name, "SJIS")) return 932;
  if (!_stricmp(name, "BIG-5")) return 950;
  if (!_stricmp(name, "CP437")) return 437;
  if (!_strnicmp(name, "ISO8859-", 8)) {
    int part = atoi(name + 8);
    if (part >= 1 && part <= 9) return 28590 + part;
    if (part == 13) return 28603;
    if (part == 15) return 28605;
  }
  return 0;
}

static iconv_t iconv_open(const char *to, const char *from)
{
  UINT page = exam_iconv_codepage(from);
  if (exam_iconv_codepage(to) != CP_UTF8 || !page || !IsValidCodePage(page)) {
    errno = EINVAL;
    return (iconv_t)-1;
  }
  iconv_t cd = (iconv_t)malloc(sizeof *cd);
  if (!cd) {
    errno = ENOMEM;
    return (iconv_t)-1;
  }
  cd->from = page;
  return cd;
}

static int iconv_close(iconv_t cd)
{
  free(cd);
  return 0;
}

/* Converts the whole input at once (the decoder hands each run of bytes
   over whole): on an invalid sequence or too small an output nothing is
   consumed. */
static size_t iconv(iconv_t cd, char **in, size_t *inleft, char **out, size_t *outleft)
{
  if (!in || !*in || !*inleft) return 0;
  if (*inleft > 0x7fffffff) {
    errno = E2BIG;
    return (size_t)-1;
  }
  int wide = MultiByteToWideChar(cd->from, MB_ERR_INVALID_CHARS, *in, (int)*inleft, NULL, 0);
  if (wide <= 0) {
    errno = EILSEQ;
    return (size_t)-1;
  }
  WCHAR *text = (WCHAR *)malloc(sizeof(WCHAR) * (size_t)wide);
  if (!text) {
    errno = ENOMEM;
    return (size_t)-1;
  }
  MultiByteToWideChar(cd->from, MB_ERR_INVALID_CHARS, *in, (int)*inleft, text, wide);
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text, wide, NULL, 0, NULL, NULL);
  if (bytes <= 0 || (size_t)bytes > *outleft) {
    free(text);
    errno = E2BIG;
    return (size_t)-1;
  }
  WideCharToMultiByte(CP_UTF8, 0, text, wide, *out, bytes, NULL, NULL);
  free(text);
  *in += *inleft;
  *inleft = 0;
  *out += bytes;
  *outleft -= (size_t)bytes;
  return 0;
}
#endif
EOF

cd "$win_src"
autoreconf -fi >/dev/null 2>&1
mkdir -p "$win_work/build"
cd "$win_work/build"
"$win_src/configure" --host="$win_triple" --prefix="$win_stage" \
  CC="$win_cc" CXX="$win_cxx" CPPFLAGS="-I$win_work/iconv" \
  --enable-shared --disable-static --enable-codes=qrcode \
  --disable-video --disable-pthread --disable-doc --disable-nls \
  --without-x --without-xshm --without-xv --without-jpeg \
  --without-imagemagick --without-graphicsmagick --without-gtk --without-gir \
  --without-python --without-qt --without-qt5 --without-java --without-npapi \
  --without-dbus >/dev/null
make -j"$win_jobs" -C zbar >/dev/null
make -C zbar install >/dev/null
make install-includeHEADERS install-zincludeHEADERS install-pkgconfigDATA >/dev/null
# Nothing names the build's folders: libtool's archive goes (CMake needs
# none), pkg-config finds the prefix from its own file, and assertions name
# the sources relative to the tree (lib.sh's prefix map).
rm -f "$win_stage"/lib/*.la
sed -i 's|^prefix=.*|prefix=${pcfiledir}/../..|' "$win_stage/lib/pkgconfig/zbar.pc"
win_dep_finish
