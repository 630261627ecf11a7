#pragma once

#include <GLES/gl.h>

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

// The window surface: a framebuffer object with a colour and an optional depth renderbuffer.
struct MyEAGLSurface
{
    uint32_t colorFormat = 0;
    uint32_t depthFormat = 0; // 0: no depth buffer
    GLuint framebuffer = 0;
    GLuint colorRenderbuffer = 0;
    GLuint depthRenderbuffer = 0;
    float width = 0.0f;
    float height = 0.0f;
};

// The drawable a surface is made for: the window and its size in points.
struct EAGLLayer
{
    SDL_Window* window = nullptr;
    float boundsWidth = 0.0f;
    float boundsHeight = 0.0f;
};

// The screen the shell opens on: the device's portrait screen.
const int kScreenWidth = 320;
const int kScreenHeight = 480;

bool CreateWindowSurface(const EAGLLayer& layer, uint32_t colorFormat, uint32_t depthFormat, bool retained,
                         MyEAGLSurface* surface);
void DestroySurface(MyEAGLSurface* surface);
void PresentSurface(MyEAGLSurface* surface);

// The shell's window, context and surface.
MyEAGLSurface& GetShellSurface();
bool HasShellContext();
// Releases the surface, the context and the window.
void ReleaseShellWindow();

// Reads the surface's pixels as 8-bit RGBA, rows top to bottom.
bool ReadSurfacePixels(const MyEAGLSurface& surface, std::vector<uint8_t>& pixels, int& width, int& height);
