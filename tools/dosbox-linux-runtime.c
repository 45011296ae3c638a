/* What the dosbox binary of tools/build-dosbox-linux links in place of
 * system libraries, so that it starts on any x86-64 Linux with glibc 2.35 or
 * later, with or without X11 and OpenGL (a test on SDL's dummy driver):
 *   - the X11 and OpenGL functions that Linux DOSBox 0.74-3 calls by name,
 *     defined here and looked up as it runs, so that it needs neither
 *     libX11.so.6 nor libGL.so.1 to start (ZOLVAN_X11, ZOLVAN_GL);
 *   - arc4random, which glibc has since 2.36 only (ZOLVAN_GLIBC).
 *
 * SDL 1.2, linked into the binary, loads libX11 itself for its x11 driver and
 * libGL when a window asks for OpenGL. DOSBox calls:
 *   - five Xlib/XKB functions in src/gui/sdl_mapper.cpp, which ask whether the
 *     X server's keyboard is evdev's (the scancode table of the arrow keys and
 *     their kin depends on it). It calls them only once SDL_GetWMInfo has
 *     answered, which only SDL's x11 driver does, after loading libX11: here
 *     they come from that same library (SDL_VIDEO_DRIVER_X11_DYNAMIC, the
 *     soname SDL's configure found);
 *   - the OpenGL 1.1 functions of src/gui/sdlmain.cpp's output=opengl, called
 *     only after SDL_SetVideoMode has made an SDL_OPENGL window, so with libGL
 *     loaded: here they come from SDL_GL_GetProcAddress, as DOSBox's own
 *     pixel-buffer functions (glGenBuffersARB ...) already do.
 *
 * The build puts the X11 functions into a libX11.a and the OpenGL ones into a
 * libGL.a of its own (-DZOLVAN_X11 / -DZOLVAN_GL), found before the system's
 * libraries, so that DOSBox's configure finds "X11" and "GL", defines
 * C_X11_XKB and C_OPENGL, and links these. A function DOSBox calls that is
 * missing here stops the link.
 *
 * The static libstdc++ of Debian 12's GCC 12 was built against glibc 2.36:
 * its random.o, which every program with iostreams pulls in (locale.o,
 * cow-string-inst.o, then std::random_device), calls arc4random, and would
 * import it as arc4random@GLIBC_2.36, which Ubuntu 22.04's glibc 2.35 lacks.
 * The build links ZOLVAN_GLIBC's object as an object, not from an archive,
 * so that this definition, hidden, is the one libstdc++.a's call binds to:
 * the binary imports none and exports none. It answers as glibc's does, from the kernel's
 * random source (getentropy, glibc 2.25), and DOSBox never calls it. */
#include "SDL.h"
#include "SDL_config.h"

#include <stdio.h>
#include <stdlib.h>

#ifdef ZOLVAN_X11
#include <X11/XKBlib.h>
#include <dlfcn.h>

/* The symbol from the libX11 SDL loaded; NULL if there is none. */
static void *x11_symbol(const char *name) {
    static void *library;
    if (!library)
        library = dlopen(SDL_VIDEO_DRIVER_X11_DYNAMIC, RTLD_NOW | RTLD_LOCAL);
    return library ? dlsym(library, name) : NULL;
}

#define X11_FUNCTION(result, name, parameters, arguments, otherwise) \
    result name parameters { \
        static result(*function) parameters; \
        if (!function) \
            function = (result(*) parameters)x11_symbol(#name); \
        if (!function) \
            otherwise; \
        return function arguments; \
    }
#define X11_VOID_FUNCTION(name, parameters, arguments) \
    void name parameters { \
        static void(*function) parameters; \
        if (!function) \
            function = (void(*) parameters)x11_symbol(#name); \
        if (function) \
            function arguments; \
    }

X11_FUNCTION(XkbDescPtr, XkbGetMap, (Display *display, unsigned int which, unsigned int device),
             (display, which, device), return NULL)
X11_FUNCTION(Status, XkbGetNames, (Display *display, unsigned int which, XkbDescPtr keyboard),
             (display, which, keyboard), return BadImplementation)
X11_FUNCTION(char *, XGetAtomName, (Display *display, Atom atom), (display, atom), return NULL)
X11_VOID_FUNCTION(XkbFreeNames, (XkbDescPtr keyboard, unsigned int which, Bool map), (keyboard, which, map))
X11_VOID_FUNCTION(XkbFreeClientMap, (XkbDescPtr keyboard, unsigned int which, Bool map), (keyboard, which, map))
#endif

#ifdef ZOLVAN_GL
#include <GL/gl.h>

/* The function of the OpenGL library SDL loaded, or an end with a message:
 * DOSBox calls none before it has an OpenGL window. */
static void *gl_symbol(const char *name) {
    void *function = SDL_GL_GetProcAddress(name);
    if (!function) {
        fprintf(stderr, "dosbox: the OpenGL library has no %s\n", name);
        abort();
    }
    return function;
}

#define GL_FUNCTION(result, name, parameters, arguments) \
    result APIENTRY name parameters { \
        static result(APIENTRY *function) parameters; \
        if (!function) \
            function = (result(APIENTRY *) parameters)gl_symbol(#name); \
        return function arguments; \
    }
#define GL_VOID_FUNCTION(name, parameters, arguments) \
    void APIENTRY name parameters { \
        static void(APIENTRY *function) parameters; \
        if (!function) \
            function = (void(APIENTRY *) parameters)gl_symbol(#name); \
        function arguments; \
    }

GL_VOID_FUNCTION(glBegin, (GLenum mode), (mode))
GL_VOID_FUNCTION(glBindTexture, (GLenum target, GLuint texture), (target, texture))
GL_VOID_FUNCTION(glCallList, (GLuint list), (list))
GL_VOID_FUNCTION(glClear, (GLbitfield mask), (mask))
GL_VOID_FUNCTION(glClearColor, (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha),
                 (red, green, blue, alpha))
GL_VOID_FUNCTION(glDeleteLists, (GLuint list, GLsizei range), (list, range))
GL_VOID_FUNCTION(glDeleteTextures, (GLsizei n, const GLuint *textures), (n, textures))
GL_VOID_FUNCTION(glDisable, (GLenum capability), (capability))
GL_VOID_FUNCTION(glEnable, (GLenum capability), (capability))
GL_VOID_FUNCTION(glEnd, (void), ())
GL_VOID_FUNCTION(glEndList, (void), ())
GL_FUNCTION(GLuint, glGenLists, (GLsizei range), (range))
GL_VOID_FUNCTION(glGenTextures, (GLsizei n, GLuint *textures), (n, textures))
GL_VOID_FUNCTION(glGetIntegerv, (GLenum name, GLint *values), (name, values))
GL_FUNCTION(const GLubyte *, glGetString, (GLenum name), (name))
GL_FUNCTION(GLboolean, glIsList, (GLuint list), (list))
GL_VOID_FUNCTION(glLoadIdentity, (void), ())
GL_VOID_FUNCTION(glMatrixMode, (GLenum mode), (mode))
GL_VOID_FUNCTION(glNewList, (GLuint list, GLenum mode), (list, mode))
GL_VOID_FUNCTION(glShadeModel, (GLenum mode), (mode))
GL_VOID_FUNCTION(glTexCoord2f, (GLfloat s, GLfloat t), (s, t))
GL_VOID_FUNCTION(glTexImage2D, (GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height,
                                GLint border, GLenum format, GLenum type, const GLvoid *pixels),
                 (target, level, internal_format, width, height, border, format, type, pixels))
GL_VOID_FUNCTION(glTexParameteri, (GLenum target, GLenum name, GLint value), (target, name, value))
GL_VOID_FUNCTION(glTexSubImage2D, (GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                                   GLenum format, GLenum type, const GLvoid *pixels),
                 (target, level, x, y, width, height, format, type, pixels))
GL_VOID_FUNCTION(glVertex2f, (GLfloat x, GLfloat y), (x, y))
GL_VOID_FUNCTION(glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
#endif

#ifdef ZOLVAN_GLIBC
#include <stdint.h>
#include <unistd.h>

/* Hidden: the binary's own, which no library it loads is handed. */
__attribute__((visibility("hidden"))) uint32_t arc4random(void) {
    uint32_t value;
    /* glibc's arc4random cannot fail either: it ends the program. */
    if (getentropy(&value, sizeof value) != 0)
        abort();
    return value;
}
#endif
