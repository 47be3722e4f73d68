/*
 * Owns an SDL window, its OpenGL context and a share of SDL's video subsystem. Open acquires them
 * in that dependency order reversed, video first and context last, then checks the version and
 * texture limit. Its failure paths after video has started go through Close, which releases
 * whatever exists, so a failed Open leaves nothing half open.
 */
#include "platform/render/GlWindow.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

namespace wp {

GlWindow::~GlWindow() { Close(); }

bool GlWindow::Open(const WindowOptions& o, std::string& error) {
    // Opening again first drops the previous window and context.
    Close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("Cannot start the video system: ") + SDL_GetError();
        return false;
    }
    // Set right after the start succeeds, so that Close balances it exactly once.
    ownsVideo_ = true;
    // SDL applies these attributes when the window and context are created, so they have to come
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen && !o.hidden) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window_) {
        error = std::string("Cannot open a window: ") + SDL_GetError();
        Close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        // The SDL error is copied before Close makes further SDL calls.
        error = std::string("This machine has no OpenGL 3.3 core support (") + SDL_GetError() +
                "); Wildpaw needs OpenGL 3.3 or newer.";
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    int version = epoxy_gl_version();
    // epoxy gives the version as major * 10 + minor: 3.1 arrives as 31 and is refused, then split
    // back into "3.1" for the message. OpenGL ES is refused whatever its number.
    if (version < 33 || epoxy_is_desktop_gl() == 0) {
        error = "This machine offers OpenGL " + std::to_string(version / 10) + "." + std::to_string(version % 10) +
                "; Wildpaw needs OpenGL 3.3 or newer.";
        Close();
        return false;
    }
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    if (maxTexture < 2048) {
        error = "This machine's OpenGL allows textures of only " + std::to_string(maxTexture) +
                " pixels; Wildpaw needs 2048.";
        Close();
        return false;
    }
    // A hidden window does not wait for the display. The call acts on the current context.
    SDL_GL_SetSwapInterval(o.vsync && !o.hidden ? 1 : 0);
    description_ = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + ", OpenGL " +
                   reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return true;
}

void GlWindow::Close() {
    // The context goes before its window and the video system last. Clearing each member makes a
    // second call, such as the destructor's, harmless.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
}

void GlWindow::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void GlWindow::SetSize(int width, int height) {
    if (window_) SDL_SetWindowSize(window_, width, height);
}

void GlWindow::SetFullscreen(bool fullscreen) {
    if (window_) SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void GlWindow::DrawableSize(int& width, int& height) const {
    // Both sizes are 0 when no window is open.
    width = height = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

}  // namespace wp
