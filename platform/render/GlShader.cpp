/*
 * Compiles a vertex and a fragment shader and links them into a program. Each failure path deletes
 * the GL objects made so far and returns 0, which GL does not use as a valid id.
 */
#include "platform/render/GlShader.h"

#include <epoxy/gl.h>

namespace wp {

namespace {

GLuint CompileStage(GLenum stage, const char* source, std::string& log) {
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        // The log is cut to fit buf and ends in a null character.
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log = buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned CompileProgram(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error) {
    std::string log;
    GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, log);
    if (!vs) {
        error = std::string(name) + " vertex shader: " + log;
        return 0;
    }
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!fs) {
        // The vertex stage has already compiled, so it must be released here or it would leak.
        glDeleteShader(vs);
        error = std::string(name) + " fragment shader: " + log;
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion; GL frees them when the program goes, so the
    // caller has just one id to manage.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        error = std::string(name) + " program: " + buf;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace wp
