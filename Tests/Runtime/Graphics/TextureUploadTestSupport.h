/*
 * Provides a test fixture that sits between the engine's GL calls and the call recorder. SetUp
 * copies the current GL function table, replaces six entries with static hooks and installs that
 * copy before it creates the device. Each hook first forwards to the recorder's entries through
 * s_Recording, because the hooks are plain function pointers and cannot hold state. It then
 * updates shared static state: the uploaded levels with their pixels, the bound name, the names
 * that received an upload, and the extension string the test sets. All of that state is static, so
 * SetUp clears it for every test and TearDown reinstalls the recorder's table.
 */
#pragma once

#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Tests/Support/RecordingGL.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

// One texture level handed to GL, with a copy of its pixels taken during the call.
struct UploadedLevel
{
    unsigned texture; // bound when the level went up
    // Set by the compressed hook; those entries carry 0 for format and type.
    bool compressed;
    int level;
    int internalFormat;
    int width;
    int height;
    int format;
    int type;
    // For plain uploads this comes from width, height and bytes per pixel; for compressed ones it
    // is the caller's imageSize. It is 0 when no pixels were given.
    int byteSize;
    std::vector<uint8_t> pixels;
};

// A device over the call recorder whose texture uploads keep their pixels, whose extension string
// the test chooses and which knows which texture names have been uploaded.
class TextureUploadTest : public testing::Test
{
protected:
    RecordingGL gl;
    std::unique_ptr<GfxDevice> device;

    // Static so the static hooks can reach it; SetUp clears it so nothing carries over from the
    // previous test.
    static inline std::vector<UploadedLevel> uploads;
    static inline std::string extensions;
    // Names that received an upload and have not been deleted since. IsTexture answers from this
    // set, not from the recorder.
    static inline std::set<GLuint> createdTextures;
    // Follows every glBindTexture call so that each upload can be tagged with the name bound at
    // the time.
    static inline GLuint boundTexture = 0;

    void SetUp() override
    {
        uploads.clear();
        extensions.clear();
        createdTextures.clear();
        boundTexture = 0;
        // Capabilities are reset before the device is made, so each test starts from the GLES
        // defaults.
        gGraphicsCaps.InitGLES();
        // Both copies start from the table in effect now. m_Table gets the hooks and becomes
        // current, while m_Recording stays unchanged so the hooks can forward to it.
        m_Table = GetGLFunctions();
        m_Recording = GetGLFunctions();
        s_Recording = &m_Recording;
        m_Table.glTexImage2D = &TexImage2D;
        m_Table.glCompressedTexImage2D = &CompressedTexImage2D;
        m_Table.glGetString = &GetString;
        m_Table.glIsTexture = &IsTexture;
        m_Table.glBindTexture = &BindTexture;
        m_Table.glDeleteTextures = &DeleteTextures;
        // The hooked table is installed before the device is created, so any GL call the device
        // makes goes through the hooks.
        SetGLFunctions(&m_Table);
        device = std::make_unique<GfxDevice>();
        SetGfxDevice(device.get());
        gl.Clear();
    }

    void TearDown() override
    {
        // The device leaves the global slot before it is destroyed, so the global never points at
        // a freed device.
        SetGfxDevice(nullptr);
        device.reset();
        // The recorder puts the previous table back when it goes.
        SetGLFunctions(&m_Recording);
        s_Recording = nullptr;
    }

private:
    static void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                           GLint border, GLenum format, GLenum type, const GLvoid* pixels)
    {
        s_Recording->glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
        createdTextures.insert(boundTexture);
        // Type decides first, then format: 5-6-5 and unsigned short give 2 bytes, alpha gives 1,
        // RGB gives 3, and anything else gives 4. A 4 x 4 RGB upload therefore copies 48 bytes.
        const int bytesPerPixel = type == GL_UNSIGNED_SHORT_5_6_5 || type == GL_UNSIGNED_SHORT ? 2
                                  : format == GL_ALPHA                                         ? 1
                                  : format == GL_RGB                                           ? 3
                                                                                               : 4;
        // A null pixel pointer records an empty copy and a byte size of 0.
        const size_t size = pixels == nullptr ? 0 : static_cast<size_t>(width) * height * bytesPerPixel;
        const auto* bytes = static_cast<const uint8_t*>(pixels);
        uploads.push_back(UploadedLevel{boundTexture, false, level, internalFormat, width, height, static_cast<int>(format),
                                        static_cast<int>(type), static_cast<int>(size),
                                        std::vector<uint8_t>(bytes, bytes + size)});
    }

    static void CompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                                     GLint border, GLsizei imageSize, const GLvoid* data)
    {
        s_Recording->glCompressedTexImage2D(target, level, internalFormat, width, height, border, imageSize, data);
        createdTextures.insert(boundTexture);
        const auto* bytes = static_cast<const uint8_t*>(data);
        // The copy length is imageSize, or 0 when data is null.
        uploads.push_back(UploadedLevel{boundTexture, true, level, static_cast<int>(internalFormat), width, height, 0, 0, imageSize,
                                        std::vector<uint8_t>(bytes, bytes + (bytes ? imageSize : 0))});
    }

    static const GLubyte* GetString(GLenum name)
    {
        // Only the extension string is replaced; every other query goes through to the recorder.
        return name == GL_EXTENSIONS ? reinterpret_cast<const GLubyte*>(extensions.c_str()) : s_Recording->glGetString(name);
    }

    static GLboolean IsTexture(GLuint texture)
    {
        s_Recording->glIsTexture(texture);
        // The call is still recorded, but the answer comes from createdTextures.
        return createdTextures.count(texture) != 0 ? GL_TRUE : GL_FALSE;
    }

    static void BindTexture(GLenum target, GLuint texture)
    {
        s_Recording->glBindTexture(target, texture);
        boundTexture = texture;
    }

    static void DeleteTextures(GLsizei count, const GLuint* textures)
    {
        s_Recording->glDeleteTextures(count, textures);
        // Each deleted name leaves the set, so a later IsTexture call reports it as absent.
        for (GLsizei i = 0; i < count; ++i)
            createdTextures.erase(textures[i]);
    }

    // m_Table is the installed table, and m_Recording holds the recorder's entries that the hooks
    // forward to and that TearDown reinstalls.
    GLFunctions m_Table{};
    GLFunctions m_Recording{};
    static inline const GLFunctions* s_Recording = nullptr;
};
