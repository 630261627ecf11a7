/*
 * Opens a hidden SDL window with an OpenGL ES 1.1 context, in which the engine draws into a
 * framebuffer object (the shell surface) instead of the window itself. PresentSurface reads that
 * framebuffer back as RGBA rows and draws them as one textured quad through a second context on
 * the same window, except under the offscreen video driver, where the frame is only finished. The
 * window, both contexts and the surface are file-wide state: OpenEAGL_TavikCallback must run
 * first, DestroySurface, PresentSurface and ReadSurfacePixels do nothing while there is no engine
 * context, and ReleaseShellWindow frees everything in reverse order.
 */
#include "Classes/WindowSurface.h"

#include "PlatformDependent/Linux/EntryPoints.h"
#include "PlatformDependent/Linux/GLESExtensions.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Null before the window opens and after ReleaseShellWindow.
SDL_Window* _window = nullptr;
// The engine's context; while it is null the surface functions return at once.
SDL_GLContext _context = nullptr;
// The surface the window opens with, handed out by GetShellSurface.
MyEAGLSurface _surface;

// A second context on the window draws the finished surface; the engine's context keeps its state.
struct Presenter
{
    // Created on the first present and kept until ReleaseShellWindow.
    SDL_GLContext context = nullptr;
    GLuint texture = 0;
    // Side of the square power-of-two texture; 0 until the first upload.
    int textureSize = 0;
    // Reused every frame as the read-back buffer, so a frame costs no new allocation once its size
    // is reached.
    std::vector<uint8_t> pixels;
};
Presenter gPresenter;

// Makes the shell's context current and returns the one that was current before.
SDL_GLContext MakeShellContextCurrent()
{
    // Switches only when another context is current, so a call from the shell context costs no
    // switch.
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    if (previous != _context)
        SDL_GL_MakeCurrent(_window, _context);
    return previous;
}

void RestoreContext(SDL_GLContext previous)
{
    // A previous of null is not restored: the shell context then stays current.
    if (previous != _context && previous != nullptr)
        SDL_GL_MakeCurrent(_window, previous);
}

// The smallest power of two not below value: 480 gives 512, 320 gives 512, and anything up to 1
// gives 1.
int NextPowerOfTwo(int value)
{
    int power = 1;
    while (power < value)
        power *= 2;
    return power;
}

// Draws the surface's pixels into the window and shows them.
bool ShowOnWindow(const std::vector<uint8_t>& pixels, int width, int height)
{
    Presenter& p = gPresenter;
    if (p.context == nullptr)
    {
        p.context = SDL_GL_CreateContext(_window);
        if (p.context == nullptr)
            return false;
    }
    if (SDL_GL_MakeCurrent(_window, p.context) != 0)
        return false;
    // For the 320 x 480 screen, size is 512, so the frame fills the texture's top-left 320 x 480
    // corner.
    const int size = NextPowerOfTwo(width > height ? width : height);
    // The texture is reallocated, with undefined contents, only when the frame's size class
    // changes; each frame overwrites just its own corner.
    if (p.texture == 0 || p.textureSize != size)
    {
        if (p.texture == 0)
            glGenTextures(1, &p.texture);
        glBindTexture(GL_TEXTURE_2D, p.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        p.textureSize = size;
    }
    glBindTexture(GL_TEXTURE_2D, p.texture);
    // Rows of width * 4 bytes are always a multiple of 4, so the default unpack alignment needs no
    // change.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    int windowWidth = 0, windowHeight = 0;
    SDL_GL_GetDrawableSize(_window, &windowWidth, &windowHeight);
    // The quad covers the whole drawable, so the frame is stretched to the window whatever its
    // aspect.
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Identity matrices make the quad's positions plain clip coordinates from -1 to 1.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    // Rows arrive top to bottom; texture row 0 is the top of the screen.
    const GLfloat u = static_cast<GLfloat>(width) / static_cast<GLfloat>(size);
    // For 320 x 480 in a 512 texture: u = 0.625, v = 0.9375, so only the filled corner is sampled.
    const GLfloat v = static_cast<GLfloat>(height) / static_cast<GLfloat>(size);
    const GLfloat positions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    // The bottom vertices take t = v, the last uploaded row, and the top ones t = 0, the first:
    // top-to-bottom rows come out upright without a flip.
    const GLfloat texcoords[] = {0, v, u, v, 0, 0, u, 0};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, positions);
    glTexCoordPointer(2, GL_FLOAT, 0, texcoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    SDL_GL_SwapWindow(_window);
    // The engine's context is made current again; the result is whether that switch worked.
    return SDL_GL_MakeCurrent(_window, _context) == 0;
}
} // namespace

MyEAGLSurface& GetShellSurface()
{
    return _surface;
}

bool HasShellContext()
{
    return _context != nullptr;
}

// Allocates a colour renderbuffer, wraps it in a new framebuffer with an optional depth
// renderbuffer and leaves that framebuffer bound, so the engine's drawing lands in it.
bool CreateWindowSurface(const EAGLLayer& layer, uint32_t colorFormat, uint32_t depthFormat, bool /*retained*/,
                         MyEAGLSurface* surface)
{
    const GLESExtensions& gl = GetGLESExtensions();
    surface->colorFormat = colorFormat;
    surface->depthFormat = depthFormat;
    surface->framebuffer = 0;
    surface->colorRenderbuffer = 0;
    surface->depthRenderbuffer = 0;

    // The drawable is always RGB565 without retained backing, whatever the arguments say.
    const GLsizei width = static_cast<GLsizei>(std::roundf(layer.boundsWidth));
    const GLsizei height = static_cast<GLsizei>(std::roundf(layer.boundsHeight));

    GLint previousRenderbuffer = 0;
    // The caller's renderbuffer binding is put back on every way out.
    glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &previousRenderbuffer);

    gl.glGenRenderbuffersOES(1, &surface->colorRenderbuffer);
    gl.glBindRenderbufferOES(GL_RENDERBUFFER_OES, surface->colorRenderbuffer);
    // Clears stale errors so the check below sees only the storage call's own.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    gl.glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_RGB565_OES, width, height);
    // The window and size are checked after the allocation; on failure no framebuffer exists yet,
    // so only the colour renderbuffer is deleted.
    if (layer.window == nullptr || width <= 0 || height <= 0 || glGetError() != GL_NO_ERROR)
    {
        gl.glDeleteRenderbuffersOES(1, &surface->colorRenderbuffer);
        surface->colorRenderbuffer = 0;
        gl.glBindRenderbufferOES(GL_RENDERBUFFER_OES, static_cast<GLuint>(previousRenderbuffer));
        return false;
    }

    gl.glGenFramebuffersOES(1, &surface->framebuffer);
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, surface->framebuffer);
    gl.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                    surface->colorRenderbuffer);
    // Errors from the depth buffer do not fail the call; they reach only the printout below.
    if (depthFormat != 0)
    {
        gl.glGenRenderbuffersOES(1, &surface->depthRenderbuffer);
        gl.glBindRenderbufferOES(GL_RENDERBUFFER_OES, surface->depthRenderbuffer);
        gl.glRenderbufferStorageOES(GL_RENDERBUFFER_OES, depthFormat, width, height);
        gl.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                        surface->depthRenderbuffer);
    }
    surface->width = static_cast<float>(width);
    surface->height = static_cast<float>(height);

    // A new drawable starts out black.
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | (depthFormat != 0 ? GL_DEPTH_BUFFER_BIT : 0));

    gl.glBindRenderbufferOES(GL_RENDERBUFFER_OES, static_cast<GLuint>(previousRenderbuffer));
    // An error here is printed but the surface is still returned as made.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        std::printf("OpenGLES error 0x%04X in %s\n", error, "CreateWindowSurface");
    return true;
}

// The names belong to the shell context, so it is made current for the deletes; zeroed names let a
// second call do no harm, since GL ignores deleting name 0.
void DestroySurface(MyEAGLSurface* surface)
{
    if (_context == nullptr)
        return;
    const GLESExtensions& gl = GetGLESExtensions();
    SDL_GLContext previous = MakeShellContextCurrent();
    if (surface->depthRenderbuffer != 0)
    {
        gl.glDeleteRenderbuffersOES(1, &surface->depthRenderbuffer);
        surface->depthRenderbuffer = 0;
    }
    gl.glDeleteRenderbuffersOES(1, &surface->colorRenderbuffer);
    surface->colorRenderbuffer = 0;
    gl.glDeleteFramebuffersOES(1, &surface->framebuffer);
    surface->framebuffer = 0;
    RestoreContext(previous);
}

void PresentSurface(MyEAGLSurface* surface)
{
    if (_context == nullptr)
        return;
    SDL_GLContext previous = MakeShellContextCurrent();
    // Reading the error also clears it, so an error the engine left behind is printed once here.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        std::printf("OpenGLES error 0x%04X in %s\n", error, "PresentSurface");
    GetGLESExtensions().glBindRenderbufferOES(GL_RENDERBUFFER_OES, surface->colorRenderbuffer);
    // Nobody sees an offscreen window: nothing is read back or shown (screenshots read the frame
    // themselves), but the frame is still drawn to the end, as a read-back would make it: otherwise
    // the driver's queue of commands grows frame after frame and no frame is ever rasterised.
    const char* driver = SDL_GetCurrentVideoDriver();
    // Under the offscreen driver the function returns after glFinish, before any read-back or
    // swap.
    if (driver != nullptr && std::strcmp(driver, "offscreen") == 0)
    {
        glFinish();
        RestoreContext(previous);
        return;
    }
    int width = 0, height = 0;
    // A failed read skips the show; either failure prints one line and the frame is dropped.
    if (!ReadSurfacePixels(*surface, gPresenter.pixels, width, height) ||
        !ShowOnWindow(gPresenter.pixels, width, height))
        std::printf("Failed to %s. Called from %s\n", "swap renderbuffer", "PresentSurface");
    RestoreContext(previous);
}

// Reads the framebuffer bottom-up as RGBA, flips it to top-down rows and forces alpha to opaque;
// width and height come from the surface, truncated to whole pixels.
bool ReadSurfacePixels(const MyEAGLSurface& surface, std::vector<uint8_t>& pixels, int& width, int& height)
{
    if (_context == nullptr || surface.framebuffer == 0)
        return false;
    const GLESExtensions& gl = GetGLESExtensions();
    GLint previousFramebuffer = 0;
    // The caller's framebuffer binding is saved and put back after the read.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previousFramebuffer);
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, surface.framebuffer);

    width = static_cast<int>(surface.width);
    height = static_cast<int>(surface.height);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(height));
    // Reading leaves the engine's state as it was: its pack alignment, and an error it has pending.
    const GLenum pendingError = glGetError();
    GLint previousAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    // Alignment 1 so the buffer holds exactly width * 4 bytes per row with no padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const bool readFailed = glGetError() != GL_NO_ERROR;
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previousFramebuffer));
    if (pendingError != GL_NO_ERROR)
        std::printf("OpenGLES error 0x%04X in %s\n", pendingError, "ReadSurfacePixels");
    if (readFailed)
        return false;

    pixels.resize(bottomUp.size());
    // GL's row 0 is the bottom, so output row r comes from row height - 1 - r: with height 480,
    // row 0 takes row 479.
    for (int row = 0; row < height; ++row)
    {
        const uint8_t* source = bottomUp.data() + static_cast<size_t>(height - 1 - row) * rowBytes;
        std::copy(source, source + rowBytes, pixels.data() + static_cast<size_t>(row) * rowBytes);
    }
    // Byte 3 of each 4-byte pixel, 3, 7, 11 and on, is the alpha byte.
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255; // the surface has no alpha channel
    return true;
}

// The window starts hidden and is shown only once the context, the extensions and the surface all
// exist; width and height are written only on success.
bool OpenEAGL_TavikCallback(int* width, int* height)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        std::printf("Cannot start the video system: %s\n", SDL_GetError());
        return false;
    }
    const int flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    _window = SDL_CreateWindow("Tavik Player", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth,
                               kScreenHeight, flags);
    if (_window == nullptr)
    {
        std::printf("Cannot create the window: %s\n", SDL_GetError());
        return false;
    }

    // These attributes take effect when the context is created, so they must come before
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    _context = SDL_GL_CreateContext(_window);
    if (_context == nullptr)
        return false;
    if (SDL_GL_MakeCurrent(_window, _context) != 0 || !LoadGLESExtensions())
    {
        SDL_GL_DeleteContext(_context);
        _context = nullptr;
        return false;
    }
    // Interval 0: swaps do not wait for the display's refresh.
    SDL_GL_SetSwapInterval(0);

    const EAGLLayer layer{_window, static_cast<float>(kScreenWidth), static_cast<float>(kScreenHeight)};
    // A 16-bit colour buffer with a 16-bit depth buffer; a failure here returns with the window
    // and context kept, for ReleaseShellWindow to free.
    if (!CreateWindowSurface(layer, GL_RGB565_OES, GL_DEPTH_COMPONENT16_OES, false, &_surface))
        return false;

    glViewport(0, 0, static_cast<GLsizei>(_surface.width), static_cast<GLsizei>(_surface.height));
    SDL_ShowWindow(_window);
    // Without a window manager (a bare X server) nobody gives the new window the keyboard.
    SDL_RaiseWindow(_window);
    SDL_SetWindowInputFocus(_window);
    *width = static_cast<int>(_surface.width);
    *height = static_cast<int>(_surface.height);
    return true;
}

// Frees in reverse order of creation; each step checks and nulls its handle, so a second call, or
// a call after a failed open, frees only what exists.
void ReleaseShellWindow()
{
    DestroySurface(&_surface);
    if (gPresenter.context != nullptr)
    {
        // The presenter's texture belongs to its own context, which must be current to delete it.
        SDL_GL_MakeCurrent(_window, gPresenter.context);
        if (gPresenter.texture != 0)
            glDeleteTextures(1, &gPresenter.texture);
        SDL_GL_DeleteContext(gPresenter.context);
        // Resetting lets a later present create a fresh context and texture.
        gPresenter = Presenter{};
    }
    if (_context != nullptr)
    {
        SDL_GL_MakeCurrent(_window, nullptr);
        SDL_GL_DeleteContext(_context);
        _context = nullptr;
    }
    if (_window != nullptr)
    {
        SDL_DestroyWindow(_window);
        _window = nullptr;
    }
}
